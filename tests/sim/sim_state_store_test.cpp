/*
 * Checks that SimStateStore keeps the simulated firmware memory of each product in a folder from
 * one run to the next. A store opened on a folder is attached to a fresh simulation, and writes
 * made through command sequences are saved to a per-product file that a later store on the same
 * folder loads back. The helpers build sealed 64-byte requests and hand them straight to a
 * firmware model on the cable route. The cases cover when a save happens, files that are set aside
 * as .bad or left alone, folders that are refused, and a save that fails and is then tried again.
 */
#include "sim/sim_state_store.h"

#include "core/platform/file_io.h"
#include "core/platform/temp_folder.h"
#include "sim/firmware_state.h"
#include "sim/keyboard_firmware.h"
#include "sim/mouse_firmware.h"
#include "sim/simulation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace v38::sim {
namespace {

// Byte 0 is 4, byte 3 is the command, byte 4 is the data length and bytes 5 and 6 hold the offset
// low byte first (33 gives 0x21, 0x00). Data starts at byte 8, and seal completes the packet.
std::array<uint8_t, 64> request(uint8_t code, std::vector<uint8_t> data = {}, uint16_t offset = 0) {
    std::array<uint8_t, 64> packet{};
    packet[0] = 4;
    packet[3] = code;
    packet[4] = static_cast<uint8_t>(data.size());
    packet[5] = static_cast<uint8_t>(offset & 0xFF);
    packet[6] = static_cast<uint8_t>(offset >> 8);
    std::copy(data.begin(), data.end(), packet.begin() + 8);
    FirmwareModel::seal(packet);
    return packet;
}

void send(FirmwareModel& firmware, uint8_t code, std::vector<uint8_t> data = {}, uint16_t offset = 0) {
    std::array<uint8_t, 64> packet = request(code, std::move(data), offset);
    // An ASSERT failure inside this void helper only returns from the helper, and the calling test
    // goes on.
    ASSERT_EQ(firmware.handleCommand(packet.data(), Route::Cable)[7], kAnswerOk);
}

// Stands for one program run: a fresh simulation of the default identities with a store attached,
// collecting every warning. It attaches only if open succeeded, and otherwise reports the error.
struct SimRun {
    std::shared_ptr<VirtualHidBackend> backend = makeSimulation(defaultSimulationIdentities());
    std::vector<std::string> warnings;
    std::unique_ptr<SimStateStore> store;

    explicit SimRun(const std::string& folder) {
        std::string error;
        store = SimStateStore::open(
            folder, [this](const std::string& message) { warnings.push_back(message); }, error);
        if (store)
            store->attach(*backend);
        EXPECT_TRUE(store) << error;
    }
    FirmwareModel& keyboard() { return *backend->firmware(Identity::Keyboard); }
    // The mouse state in these tests lives in the receiver's firmware model.
    FirmwareModel& mouse() { return *backend->firmware(Identity::MouseReceiver); }
};

class SimStateStoreTest : public ::testing::Test {
protected:
    test::TempFolder temp;
    std::string folder = temp.path() + "state";
    std::string keyboardFile() { return folder + "/keyboard-v38-k1.simstate"; }
};

TEST_F(SimStateStoreTest, WhatOneRunWroteTheNextRunReads) {
    {
        // The run's scope ends after these writes, and the second run reads the mouse write that
        // was made outside a sequence, which shows it was saved when the first run ended.
        SimRun first(folder); // the folder is created
        send(first.keyboard(), 0x01);
        send(first.keyboard(), 0x06, {2, 0x44, 0x55}, 33); // brightness, speed, direction of slot 1
        send(first.keyboard(), 0x02);
        send(first.mouse(), 0x09, {0x70, 0x04, 0x00}, 3); // outside a sequence: saved at the end
        EXPECT_TRUE(first.warnings.empty());
    }
    SimRun second(folder);
    EXPECT_TRUE(second.warnings.empty());
    EXPECT_EQ(second.keyboard().memory(MemoryRegion::Settings, 33, 3), (std::vector<uint8_t>{2, 0x44, 0x55}));
    EXPECT_EQ(second.mouse().memory(MemoryRegion::ActiveKeys, 3, 3),
              (std::vector<uint8_t>{0x70, 0x04, 0x00}));
    EXPECT_TRUE(fileExists(folder + "/mouse-v38-m1.simstate"));
    // Untouched products get no file.
    EXPECT_FALSE(fileExists(folder + "/headset-v38-h1.simstate"));
}

TEST_F(SimStateStoreTest, ASequenceThatWroteIsSavedAfterItEndsAndOneThatOnlyReadIsNot) {
    SimRun run(folder);
    send(run.keyboard(), 0x01);
    send(run.keyboard(), 0x06, {7}, 0);
    // Codes 1 and 6 alone leave no file. It only appears once code 2 ends the sequence and
    // waitForSaves has returned.
    EXPECT_FALSE(fileExists(keyboardFile())); // not in the middle of a sequence
    send(run.keyboard(), 0x02);
    run.store->waitForSaves();
    ASSERT_TRUE(fileExists(keyboardFile()));
    std::string bytes;
    ASSERT_EQ(readFileCapped(keyboardFile(), kMaxFirmwareStateBytes, bytes), FileReadStatus::Ok);
    FirmwareSnapshot saved;
    std::string error;
    ASSERT_TRUE(decodeFirmwareState(bytes, saved, error)) << error;
    EXPECT_EQ(saved.regions[size_t(MemoryRegion::Settings)][0], 7);

    // With the file removed, a sequence that only sends code 3 leaves no new file, because it did
    // not write.
    ASSERT_TRUE(removeFile(keyboardFile()));
    send(run.keyboard(), 0x01);
    send(run.keyboard(), 0x03, std::vector<uint8_t>(16), 0);
    send(run.keyboard(), 0x02);
    run.store->waitForSaves();
    EXPECT_FALSE(fileExists(keyboardFile()));
}

TEST_F(SimStateStoreTest, AFileThatCannotBeUsedIsSetAsideAndTheDeviceStartsFromTheFactory) {
    std::string good;
    {
        SimRun run(folder);
        send(run.keyboard(), 0x01);
        send(run.keyboard(), 0x06, {4}, 0);
        send(run.keyboard(), 0x02);
        run.store->waitForSaves();
        ASSERT_EQ(readFileCapped(keyboardFile(), kMaxFirmwareStateBytes, good), FileReadStatus::Ok);
    }
    // A default KeyboardFirmware gives the factory settings that every refused file must fall back
    // to.
    const std::vector<uint8_t> factory = KeyboardFirmware().memory(MemoryRegion::Settings);
    struct Case {
        const char* what;
        std::string bytes;
    };
    for (const Case& c :
         {Case{"empty", ""}, Case{"short", good.substr(0, 100)}, Case{"garbage", "hello\n"},
          Case{"huge", std::string(kMaxFirmwareStateBytes + 10, '\0')},
          Case{"mouse state under the keyboard's name", encodeFirmwareState(MouseFirmware().snapshot())}}) {
        test::writeText(keyboardFile(), c.bytes);
        SimRun run(folder);
        // For each case there is one warning naming the file as refused, the keyboard starts from
        // the factory settings, and the bad bytes are moved to the .bad file unchanged.
        ASSERT_EQ(run.warnings.size(), 1u) << c.what;
        EXPECT_NE(run.warnings[0].find("keyboard-v38-k1.simstate: refused: "), std::string::npos)
            << run.warnings[0];
        EXPECT_EQ(run.keyboard().memory(MemoryRegion::Settings), factory) << c.what;
        EXPECT_EQ(test::readText(keyboardFile() + ".bad"), c.bytes) << c.what;
    }
}

TEST_F(SimStateStoreTest, AnUnreadableFileIsLeftAlone) {
    // A folder at the file's path makes the file unreadable. The store warns once, saveAll still
    // reports success, and the folder is left in place.
    ASSERT_TRUE(std::filesystem::create_directories(keyboardFile()));
    SimRun run(folder);
    ASSERT_EQ(run.warnings.size(), 1u);
    EXPECT_NE(run.warnings[0].find("cannot read it"), std::string::npos) << run.warnings[0];
    send(run.keyboard(), 0x01);
    send(run.keyboard(), 0x06, {4}, 0);
    send(run.keyboard(), 0x02);
    EXPECT_TRUE(run.store->saveAll());
    EXPECT_TRUE(std::filesystem::is_directory(keyboardFile()));
}

TEST_F(SimStateStoreTest, AFolderThatCannotHoldTheStateIsRefused) {
    // Cases in turn: a plain file used as the folder, a subfolder under that file, an empty path
    // and a folder without write permission. The last one is skipped when running as root.
    test::writeText(temp.file("plain"), "x");
    std::string error;
    EXPECT_FALSE(SimStateStore::open(temp.file("plain"), nullptr, error));
    EXPECT_EQ(error, temp.file("plain") + ": not a folder");
    EXPECT_FALSE(SimStateStore::open(temp.file("plain") + "/sub", nullptr, error));
    EXPECT_NE(error.find("cannot create the folder"), std::string::npos) << error;
    EXPECT_FALSE(SimStateStore::open("", nullptr, error));
    if (::geteuid() != 0) { // root writes anywhere
        std::string locked = temp.file("locked");
        ASSERT_EQ(::mkdir(locked.c_str(), 0500), 0);
        EXPECT_FALSE(SimStateStore::open(locked, nullptr, error));
        EXPECT_EQ(error, locked + ": the folder is not writable");
    }
}

TEST_F(SimStateStoreTest, AFailedSaveIsReportedAndTheNextOneTriesAgain) {
    SimRun run(folder);
    // Every file write fails with ENOSPC until the hook is cleared. It is cleared before saveAll
    // so that the retry can succeed and create the file.
    setFileWriteFaultForTesting([](const std::string&) { return ENOSPC; });
    send(run.keyboard(), 0x01);
    send(run.keyboard(), 0x06, {9}, 0);
    send(run.keyboard(), 0x02);
    run.store->waitForSaves();
    setFileWriteFaultForTesting(nullptr);
    ASSERT_EQ(run.warnings.size(), 1u);
    EXPECT_NE(run.warnings[0].find("cannot save the virtual device state"), std::string::npos)
        << run.warnings[0];
    EXPECT_TRUE(run.store->saveAll());
    EXPECT_TRUE(fileExists(keyboardFile()));
}

} // namespace
} // namespace v38::sim
