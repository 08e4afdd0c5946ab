// Injected faults give the result codes the link documents, and leave device memory as a real device
// would.
#include "sim/fault_rule.h"
#include "sim_link_fixture.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace v38::sim {
namespace {

using FaultInjection = SimLinkTest;

// Builds a FaultRule aimed at one command. A packet of 0 hits any request of that command, while a
// packet of n hits the n-th request counted since the rule was added. The remaining count is how
// many times the rule fires; 0 keeps it firing until clearFaults, as
// PacketRulesCountPerCommandSinceAdded shows.
FaultRule rule(uint8_t command, uint32_t packet, FaultKind kind, uint32_t remaining = 1) {
    FaultRule fault;
    fault.command = command;
    fault.packet = packet;
    fault.kind = kind;
    fault.remaining = remaining;
    return fault;
}

// Each row gives a fault kind, the identity it is tried on, the code readSettings must return and
// how many answers the device sends for the request. WriteFailure sends none. The stale and
// foreign kinds send two, yet only the stale case still succeeds.
TEST_F(FaultInjection, EachKindGivesItsResultCode) {
    struct Case {
        FaultKind kind;
        Identity identity;
        int expected;
        size_t answersPerRequest;
    };
    const Case cases[] = {
        {FaultKind::StatusFF, Identity::Mouse, kLinkRefused, 1},
        {FaultKind::StatusFE, Identity::Mouse, kLinkError, 1},
        {FaultKind::WriteFailure, Identity::Mouse, kLinkWriteFailed, 0},
        {FaultKind::Unreachable, Identity::MouseReceiver, kLinkUnreachable, 1},
        {FaultKind::StaleAnswerFirst, Identity::Mouse, kLinkOk, 2},
        {FaultKind::StaleAnswerFirst, Identity::MouseReceiver, kLinkOk, 2},
        {FaultKind::ForeignAnswers, Identity::Mouse, kLinkNoAnswer, 2},
        {FaultKind::ForeignAnswers, Identity::MouseReceiver, kLinkNoAnswer, 2},
        {FaultKind::ShortAnswer, Identity::Mouse, kLinkBadAnswer, 1},
        {FaultKind::CorruptAnswer, Identity::MouseReceiver, kLinkBadAnswer, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(faultKindName(c.kind));
        SCOPED_TRACE(identityName(c.identity));
        // Each case starts from an empty wire log and a freshly opened link, so nothing is left
        // over from the previous case.
        backend->wireLog().clear();
        DeviceLink link(backend);
        ASSERT_TRUE(openLink(link, c.identity));
        // Packet 0 with the default count of 1 hits the very next settings read and then drops
        // out.
        backend->addFault(rule(kCmdReadSettings, 0, c.kind));
        uint8_t data[16];
        // The 0xEE fill shows whether the link wrote anything into the buffer.
        std::memset(data, 0xEE, sizeof data);
        EXPECT_EQ(link.readSettings(data, sizeof data, 0), c.expected);
        EXPECT_EQ(answers(c.identity), c.answersPerRequest);
        EXPECT_TRUE(backend->faults().empty()); // used up
        // On success the buffer must equal the device's settings memory. On any failure the first
        // byte must still hold the fill.
        if (c.expected == kLinkOk) {
            EXPECT_EQ(std::vector<uint8_t>(data, data + sizeof data),
                      memory(c.identity, MemoryRegion::Settings, 0, sizeof data));
        } else {
            EXPECT_EQ(data[0], 0xEE); // nothing of another packet or a broken one is passed on
        }
        // The next exchange is clean.
        EXPECT_EQ(link.readSettings(data, sizeof data, 0), kLinkOk);
    }
}

// The lost answer costs the wired time-out once; the link reports a failed read.
TEST_F(FaultInjection, NoAnswerTimesOutAsAFailedRead) {
    DeviceLink link(backend);
    ASSERT_TRUE(openLink(link, Identity::Keyboard));
    // The device info read loses its answer once. The link must report kLinkFailed after a single
    // request and a single time-out, without retrying.
    backend->addFault(rule(kCmdReadDeviceInfo, 0, FaultKind::NoAnswer));
    uint8_t info[kDeviceInfoSize];
    std::memset(info, 0xEE, sizeof info);
    EXPECT_EQ(link.readDeviceInfo(info), kLinkFailed);
    EXPECT_EQ(info[0], 0xEE); // untouched on failure
    EXPECT_EQ(requests(Identity::Keyboard, kCmdReadDeviceInfo).size(), 1u);
    EXPECT_EQ(answers(Identity::Keyboard), 0u);
    EXPECT_EQ(link.readDeviceInfo(info), kLinkOk);
}

// Foreign answers on every read: no packet of the write counts as answered, though the device took
// the first one.
TEST_F(FaultInjection, ForeignAnswersOnEveryReadNeverPassForSuccess) {
    DeviceLink link(backend);
    ASSERT_TRUE(openLink(link, Identity::Keyboard));
    FaultRule fault;
    std::string error;
    // A count of 0 keeps the foreign fault on command 6 in force for every attempt until
    // clearFaults.
    ASSERT_TRUE(parseFaultSpec("6=foreign x0", fault, error)) << error;
    backend->addFault(fault);
    std::vector<uint8_t> written = recordPattern(100, 3, 0);
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_EQ(link.writeSettings(written.data(), written.size(), 0), kLinkNoAnswer);
    // Each of the three attempts stops after its first packet, so the device sees three requests
    // in total.
    EXPECT_EQ(requests(Identity::Keyboard, kCmdWriteSettings).size(), 3u); // stopped at the first packet
    backend->clearFaults();
    // Once the fault is cleared the same data is written in full, which proves the earlier
    // failures left nothing that blocks a later write.
    EXPECT_EQ(link.writeSettings(written.data(), written.size(), 0), kLinkOk);
    EXPECT_EQ(memory(Identity::Keyboard, MemoryRegion::Settings, 0, 100), written);
}

// Commands under different locks (settings and information reads under the command lock, key colours
// under the lighting lock) share one link from three threads; every exchange must get its own answer. With
// the bus latency, an exchange that let go of the link between its write and its read would lose its answer
// to another thread's read.
TEST_F(FaultInjection, ThreadsSharingALinkEachGetTheirOwnAnswers) {
    // 300 µs of latency widens the gap between each write and its answer. A lock released inside
    // that gap would let another thread's read take the answer.
    backend->setLatency(std::chrono::microseconds(300));
    DeviceLink link(backend);
    ASSERT_TRUE(openLink(link, Identity::Keyboard));
    const std::vector<uint8_t> settings = memory(Identity::Keyboard, MemoryRegion::Settings, 0, 40);
    const std::vector<uint8_t> colours = pattern(120, 11);
    constexpr int kRounds = 40;
    // The counter is atomic because all three threads increment it.
    std::atomic<int> failures{0};
    auto count = [&failures](bool ok) {
        if (!ok)
            ++failures;
    };
    std::thread reader([&] {
        for (int i = 0; i < kRounds; ++i) {
            uint8_t data[40] = {};
            // The settings snapshot stays valid throughout, because no thread writes settings. A
            // round counts as passing only if the code is kLinkOk and the bytes match.
            count(link.readSettings(data, sizeof data, 0) == kLinkOk &&
                  std::vector<uint8_t>(data, data + sizeof data) == settings);
        }
    });
    std::thread lighting([&] {
        for (int i = 0; i < kRounds; ++i)
            count(link.writeKeyColours(colours.data(), colours.size(), 0, 0) == kLinkOk);
    });
    std::thread info([&] {
        for (int i = 0; i < kRounds; ++i) {
            uint8_t block[kDeviceInfoSize] = {};
            count(link.readDeviceInfo(block) == kLinkOk &&
                  std::vector<uint8_t>(block, block + kDeviceInfoSize) ==
                      memory(Identity::Keyboard, MemoryRegion::Info, 0, kDeviceInfoSize));
        }
    });
    // All three threads are joined before the checks, so the failure count and memory are final.
    reader.join();
    lighting.join();
    info.join();
    EXPECT_EQ(failures.load(), 0);
    // The colour writes must land intact even while the other threads use the same link.
    EXPECT_EQ(memory(Identity::Keyboard, MemoryRegion::KeyColours, 0, 120), colours);
}

TEST_F(FaultInjection, ErrorInTheThirdPacketKeepsTheFirstTwo) {
    DeviceLink link(backend);
    ASSERT_TRUE(openLink(link, Identity::Keyboard));
    std::vector<uint8_t> before = memory(Identity::Keyboard, MemoryRegion::Settings, 0, 150);
    std::vector<uint8_t> written = recordPattern(150, 40, 0);
    FaultRule fault;
    std::string error;
    // Packet 3 of command 6 is the third write packet. Packets carry at most 56 bytes, so the 150
    // bytes go out as 56, 56 and 38.
    ASSERT_TRUE(parseFaultSpec("6:3=status-fe", fault, error));
    backend->addFault(fault);

    EXPECT_EQ(link.writeSettings(written.data(), written.size(), 0), kLinkError);
    std::vector<uint8_t> after = memory(Identity::Keyboard, MemoryRegion::Settings, 0, 150);
    // The first two packets, 112 bytes, were written before the error. The remaining 38 bytes keep
    // their old values.
    EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 112),
              std::vector<uint8_t>(written.begin(), written.begin() + 112));
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + 112, after.end()),
              std::vector<uint8_t>(before.begin() + 112, before.end()));
    EXPECT_EQ(requests(Identity::Keyboard, kCmdWriteSettings).size(), 3u);
}

TEST_F(FaultInjection, PacketRulesCountPerCommandSinceAdded) {
    DeviceLink link(backend);
    ASSERT_TRUE(openLink(link, Identity::Keyboard));
    uint8_t data[8] = {};
    ASSERT_EQ(link.readSettings(data, sizeof data, 0), kLinkOk); // before the rule: not counted
    // Packet 2 with a count of 2 hits the second and third settings reads after this point. The
    // read before the rule and the device info read do not advance the count.
    backend->addFault(rule(kCmdReadSettings, 2, FaultKind::StatusFF, 2));
    EXPECT_EQ(link.readDeviceInfo(nullptr), kLinkOk); // another command: not counted
    EXPECT_EQ(link.readSettings(data, sizeof data, 0), kLinkOk);
    EXPECT_EQ(link.readSettings(data, sizeof data, 0), kLinkRefused);
    EXPECT_EQ(link.readSettings(data, sizeof data, 0), kLinkRefused);
    EXPECT_EQ(link.readSettings(data, sizeof data, 0), kLinkOk);
    EXPECT_TRUE(backend->faults().empty());

    // Packet 0 with a count of 0 hits every settings read until the faults are cleared.
    backend->addFault(rule(kCmdReadSettings, 0, FaultKind::StatusFE, 0));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(link.readSettings(data, sizeof data, 0), kLinkError);
    backend->clearFaults();
    EXPECT_EQ(link.readSettings(data, sizeof data, 0), kLinkOk);
}

TEST_F(FaultInjection, UnplugDuringTransferFailsTheReadAndRemovesTheDevice) {
    DeviceLink link(backend);
    ASSERT_TRUE(openLink(link, Identity::MouseReceiver));
    // The rule unplugs the receiver at the second write packet.
    backend->addFault(rule(kCmdWriteSettings, 2, FaultKind::UnplugDuringTransfer));
    // Writes through the receiver land in the mouse's memory, so it is the mouse's settings that
    // are compared.
    std::vector<uint8_t> before = memory(Identity::Mouse, MemoryRegion::Settings, 0x200, 72);
    std::vector<uint8_t> written = pattern(72, 90);

    EXPECT_EQ(link.writeSettings(written.data(), written.size(), 0x200), kLinkFailed);
    EXPECT_FALSE(backend->isPlugged(Identity::MouseReceiver));
    std::vector<uint8_t> after = memory(Identity::Mouse, MemoryRegion::Settings, 0x200, 72);
    // Of the 72 bytes, only the first 24 land and the rest keep their old values. That shows the
    // first packet reached the mouse before the unplug.
    EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 24),
              std::vector<uint8_t>(written.begin(), written.begin() + 24));
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + 24, after.end()),
              std::vector<uint8_t>(before.begin() + 24, before.end()));
    // With the receiver gone, the next write fails at the write itself.
    EXPECT_EQ(link.writeSettings(written.data(), written.size(), 0x200), kLinkWriteFailed);

    std::vector<std::string> paths;
    ASSERT_TRUE(backend->listPaths(paths));
    // After the unplug the receiver's command path is gone from the listing, while the mouse's own
    // path remains.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), commandPath(Identity::MouseReceiver)), 0);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), commandPath(Identity::Mouse)), 1);
}

} // namespace
} // namespace v38::sim
