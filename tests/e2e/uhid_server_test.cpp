// The uhid server against a stand-in kernel: each uhid device is one end of a packet socket pair
// (one write, one event, as on /dev/uhid); the test plays the kernel on the other ends.
#include "sim/device_layout.h"
#include "sim/firmware_model.h"
#include "sim/simulation.h"
#include "tools/v38-uhid/uhid_server.h"

#include <gtest/gtest.h>

#include <linux/uhid.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace v38::uhid {
namespace {

class UhidServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend_ = sim::makeSimulation({sim::Identity::Keyboard});
        server_ = std::make_unique<UhidServer>(backend_, log_, false);
        std::string error;
        ASSERT_TRUE(server_->start(
            [this] {
                int pair[2];
                if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
                    return -1;
                kernelEnds_.push_back(pair[1]);
                return pair[0];
            },
            error))
            << error;
        stopFd_ = eventfd(0, EFD_CLOEXEC);
        runner_ = std::thread([this] { served_ = server_->run(stopFd_); });
    }

    void TearDown() override {
        uint64_t one = 1;
        if (write(stopFd_, &one, sizeof one) != sizeof one)
            ADD_FAILURE() << "cannot stop the server";
        runner_.join();
        server_->stop();
        EXPECT_EQ(served_, 1);
        for (int fd : kernelEnds_) {
            // Destroyed last: the device is gone from the kernel when the server ends.
            uhid_event event{};
            uint32_t lastType = 0;
            while (next(fd, event, 0))
                lastType = event.type;
            EXPECT_EQ(lastType, static_cast<uint32_t>(UHID_DESTROY));
            close(fd);
        }
        close(stopFd_);
    }

    // The next event the server sent on a device, within timeoutMs.
    static bool next(int fd, uhid_event& event, int timeoutMs) {
        pollfd watch{fd, POLLIN, 0};
        if (poll(&watch, 1, timeoutMs) != 1)
            return false;
        return read(fd, &event, sizeof event) > 0;
    }
    static void send(int fd, const uhid_event& event) {
        ASSERT_EQ(write(fd, &event, sizeof event), static_cast<ssize_t>(sizeof event));
    }
    static uhid_event output(const std::vector<uint8_t>& bytes) {
        uhid_event event{};
        event.type = UHID_OUTPUT;
        event.u.output.rtype = UHID_OUTPUT_REPORT;
        event.u.output.size = static_cast<uint16_t>(bytes.size());
        std::memcpy(event.u.output.data, bytes.data(), bytes.size());
        return event;
    }
    static uhid_event getReport(uint32_t id, uint8_t number, uint8_t type) {
        uhid_event event{};
        event.type = UHID_GET_REPORT;
        event.u.get_report = {id, number, type};
        return event;
    }

    std::ostringstream log_;
    std::shared_ptr<sim::VirtualHidBackend> backend_;
    std::unique_ptr<UhidServer> server_;
    std::vector<int> kernelEnds_;
    int stopFd_ = -1;
    int served_ = -1;
    std::thread runner_;
};

TEST_F(UhidServerTest, CreatesOneDevicePerInterfaceNamedByItsInterfaceNumber) {
    const sim::IdentitySpec& keyboard = sim::identitySpec(sim::Identity::Keyboard);
    ASSERT_EQ(kernelEnds_.size(), keyboard.interfaces.size());
    for (size_t i = 0; i < kernelEnds_.size(); ++i) {
        uhid_event event{};
        ASSERT_TRUE(next(kernelEnds_[i], event, 1000));
        ASSERT_EQ(event.type, static_cast<uint32_t>(UHID_CREATE2));
        const uhid_create2_req& create = event.u.create2;
        EXPECT_EQ(reinterpret_cast<const char*>(create.phys),
                  "v38-uhid/keyboard/input" + std::to_string(keyboard.interfaces[i].number));
        EXPECT_EQ(create.bus, BUS_USB);
        EXPECT_EQ(create.vendor, 0x320Fu);
        EXPECT_EQ(create.product, 0x5055u);
        EXPECT_EQ(std::vector<uint8_t>(create.rd_data, create.rd_data + create.rd_size),
                  keyboard.interfaces[i].descriptor);
    }
}

TEST_F(UhidServerTest, CommandsReachTheFirmwareAndAnswersComeBackAsInput) {
    int command = kernelEnds_[1]; // interface 1: the command collection
    uhid_event event{};
    ASSERT_TRUE(next(command, event, 1000)); // the create

    std::array<uint8_t, 64> request{};
    request[0] = 4;
    request[3] = 3; // information block
    request[4] = 16;
    sim::FirmwareModel::seal(request);
    send(command, output(std::vector<uint8_t>(request.begin(), request.end())));
    ASSERT_TRUE(next(command, event, 2000));
    ASSERT_EQ(event.type, static_cast<uint32_t>(UHID_INPUT2));
    ASSERT_EQ(event.u.input2.size, 64);
    EXPECT_EQ(event.u.input2.data[0], 4);
    EXPECT_EQ(event.u.input2.data[3], 3);
    EXPECT_EQ(event.u.input2.data[7 + sim::kInfoDeviceKind], 1); // a keyboard

    // The answer is what a read of input report 4 returns; an undeclared report is refused.
    send(command, getReport(7, 4, UHID_INPUT_REPORT));
    uhid_event reply{};
    ASSERT_TRUE(next(command, reply, 1000));
    ASSERT_EQ(reply.type, static_cast<uint32_t>(UHID_GET_REPORT_REPLY));
    EXPECT_EQ(reply.u.get_report_reply.id, 7u);
    EXPECT_EQ(reply.u.get_report_reply.err, 0);
    ASSERT_EQ(reply.u.get_report_reply.size, 64);
    EXPECT_EQ(std::memcmp(reply.u.get_report_reply.data, event.u.input2.data, 64), 0);
    send(command, getReport(8, 9, UHID_FEATURE_REPORT));
    ASSERT_TRUE(next(command, reply, 1000));
    EXPECT_EQ(reply.u.get_report_reply.id, 8u);
    EXPECT_EQ(reply.u.get_report_reply.err, EIO);
}

TEST_F(UhidServerTest, UnnumberedReportsTakeTheirZeroBackWhicheverWayTheyCame) {
    int boot = kernelEnds_[0]; // interface 0: boot keyboard without report ids
    uhid_event event{};
    ASSERT_TRUE(next(boot, event, 1000));
    backend_->wireLog().clear();
    send(boot, output({0x02}));       // the kernel's own LED report: no report id byte
    send(boot, output({0x00, 0x01})); // a hidraw write: the 0 in front kept
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (backend_->wireLog().size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::vector<sim::WireRecord> records = backend_->wireLog().snapshot();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].bytes, (std::vector<uint8_t>{0x00, 0x02}));
    EXPECT_EQ(records[1].bytes, (std::vector<uint8_t>{0x00, 0x01}));
    EXPECT_EQ(records[0].interfaceNumber, 0);

    // An input report reaches the kernel without the 0, and a get-report answers the same way.
    send(boot, getReport(1, 0, UHID_INPUT_REPORT));
    uhid_event reply{};
    ASSERT_TRUE(next(boot, reply, 1000));
    EXPECT_EQ(reply.u.get_report_reply.err, 0);
    EXPECT_EQ(reply.u.get_report_reply.size, 8); // 9 declared, counting the id byte
}

} // namespace
} // namespace v38::uhid
