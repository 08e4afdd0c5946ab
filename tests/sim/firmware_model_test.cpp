/*
 * Drives the firmware models directly, with no link in between, by handing them sealed 64-byte
 * request packets or raw output reports. It checks the keyboard models' key and LED tables and how
 * their mode record takes effect codes, the mouse's button functions and stage steps, the status
 * an answer carries for a given request code, length and offset, and which headset LED reports are
 * accepted.
 */
#include "sim/headset_firmware.h"
#include "sim/keyboard_firmware.h"
#include "sim/mouse_firmware.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

namespace v38::sim {
namespace {

// Builds a request packet: 4 in byte 0, the code in byte 3, the length in byte 4 and the offset
// little-endian in bytes 5 and 6, so an offset of 0x0180 becomes 0x80 then 0x01.
// FirmwareModel::seal runs after every field is set.
std::array<uint8_t, 64> request(uint8_t code, uint8_t length, uint16_t offset) {
    std::array<uint8_t, 64> packet{};
    packet[0] = 4;
    packet[3] = code;
    packet[4] = length;
    packet[5] = static_cast<uint8_t>(offset & 0xFF);
    packet[6] = static_cast<uint8_t>(offset >> 8);
    FirmwareModel::seal(packet);
    return packet;
}

// Every key on the board has its own factory function in the key table, and the LED chain covers
// each key exactly once; otherwise the host cannot map key positions to slots.
TEST(KeyboardFirmware, KeyAndLedTablesAreConsistent) {
    struct Case {
        KeyboardModel model;
        size_t slots;
        size_t blanks;
    };
    // The full-size model uses kKeySlots slots, 4 of them blank. The tenkeyless model uses 87
    // slots and has no blanks.
    for (const Case& c : {Case{KeyboardModel::FullSize, KeyboardFirmware::kKeySlots, 4},
                          Case{KeyboardModel::Tenkeyless, 87, 0}}) {
        KeyboardFirmware keyboard(c.model);
        std::vector<uint8_t> info = keyboard.memory(MemoryRegion::Info);
        ASSERT_EQ(info[kInfoKeySlots], c.slots);
        // Each slot takes 3 bytes, so the slot count times 3 must fit within 512 bytes.
        ASSERT_LE(info[kInfoKeySlots] * 3, 512);
        std::vector<uint8_t> keys = keyboard.memory(MemoryRegion::DefaultKeys);
        std::set<std::array<uint8_t, 3>> functions;
        size_t blanks = 0;
        for (size_t slot = 0; slot < c.slots; ++slot) {
            std::array<uint8_t, 3> function = {keys[slot * 3], keys[slot * 3 + 1], keys[slot * 3 + 2]};
            EXPECT_NE(function[0], 0) << slot;
            // {0x20, 0, 0} marks a blank slot and may repeat. Every other function must be unique,
            // and no slot's first byte may be zero.
            if (function == std::array<uint8_t, 3>{0x20, 0, 0})
                ++blanks;
            else
                EXPECT_TRUE(functions.insert(function).second) << "slot " << slot;
        }
        EXPECT_EQ(blanks, c.blanks);
        // Every byte after the last used slot (slots × 3) must be zero.
        EXPECT_TRUE(std::all_of(keys.begin() + static_cast<ptrdiff_t>(c.slots * 3), keys.end(),
                                [](uint8_t b) { return b == 0; }));
        EXPECT_EQ(keyboard.memory(MemoryRegion::ActiveKeys), keys);

        // After sorting, the LED chain must read 0 to slots-1, so it is a permutation that covers
        // each key exactly once.
        std::vector<uint8_t> leds = keyboard.memory(MemoryRegion::LedSlots, 0, c.slots);
        EXPECT_NE(leds[1], 1); // neither order is the identity
        std::sort(leds.begin(), leds.end());
        for (size_t i = 0; i < leds.size(); ++i)
            EXPECT_EQ(leds[i], i);
    }
}

// The record bytes the keyboard keeps for itself are not zero, the effect codes it runs are checked,
// and 0xFE leaves the running effect.
TEST(KeyboardFirmware, ModeRecordWritesCheckTheEffectCode) {
    KeyboardFirmware keyboard;
    std::vector<uint8_t> record = keyboard.memory(MemoryRegion::Settings, 0, 31);
    for (size_t byte : KeyboardFirmware::kKeyboardOwnBytes)
        EXPECT_NE(record[byte], 0) << byte;
    // Sends a 2-byte write at offset 0 with data starting at packet byte 8, so the code lands in
    // record byte 1. The lambda returns the answer's status byte 7.
    auto write = [&](uint8_t code) {
        std::array<uint8_t, 64> packet{};
        packet[0] = 4;
        packet[3] = 0x06;
        packet[4] = 2;
        packet[8] = 0;
        packet[9] = code;
        FirmwareModel::seal(packet);
        return keyboard.handleCommand(packet.data(), Route::Cable)[7];
    };
    EXPECT_EQ(write(0x01), kAnswerOk);
    EXPECT_EQ(keyboard.memory(MemoryRegion::Settings, 1, 1)[0], 0x01);
    EXPECT_EQ(write(0xFE), kAnswerOk);
    EXPECT_EQ(keyboard.memory(MemoryRegion::Settings, 1, 1)[0], 0x01);
    // An effect code the keyboard does not run is refused, and byte 1 keeps the 0x01 from the
    // first write.
    EXPECT_EQ(write(0x7C), kAnswerError);
    EXPECT_EQ(keyboard.memory(MemoryRegion::Settings, 1, 1)[0], 0x01);
}

TEST(MouseFirmware, ButtonsAndStagesAreConsistent) {
    MouseFirmware mouse;
    std::vector<uint8_t> keys = mouse.memory(MemoryRegion::DefaultKeys);
    std::set<std::array<uint8_t, 3>> functions;
    // All 11 button slots must carry different 3-byte functions.
    for (size_t slot = 0; slot < 11; ++slot)
        EXPECT_TRUE(functions.insert({keys[slot * 3], keys[slot * 3 + 1], keys[slot * 3 + 2]}).second);
    EXPECT_EQ(functions.count({0x10, 1, 0}), 1u); // left button
    // Stage steps stay within the slider range the information block announces.
    std::vector<uint8_t> info = mouse.memory(MemoryRegion::Info);
    // The maximum step is stored little-endian in two bytes.
    int maxStep = info[kInfoMaxStep] | info[kInfoMaxStep + 1] << 8;
    std::vector<uint8_t> record = mouse.memory(MemoryRegion::Settings, 0, 71);
    for (int s = 0; s < 5; ++s) {
        // The five stages are 9-byte blocks starting at record byte 14, each with its step in
        // bytes 2 and 3. Stage 4's step, for example, sits at bytes 52 and 53, inside the 71 bytes
        // read.
        int step = record[14 + 9 * s + 2] | record[14 + 9 * s + 3] << 8;
        EXPECT_GT(step, 0);
        EXPECT_LE(step, maxStep);
    }
}

// The answer repeats the request's code, length and offset low byte and puts the status in byte 7.
// Sealing a copy again must change nothing.
TEST(FirmwareModel, AnswersCarryTheirOwnChecksumAndTheRequestAddress) {
    MouseFirmware mouse;
    auto answer = mouse.handleCommand(request(0x05, 10, 0x80).data(), Route::Cable);
    EXPECT_EQ(answer[3], 0x05);
    EXPECT_EQ(answer[4], 10);
    EXPECT_EQ(answer[5], 0x80);
    EXPECT_EQ(answer[7], kAnswerOk);
    auto copy = answer;
    FirmwareModel::seal(copy);
    EXPECT_EQ(copy, answer);

    struct Case {
        uint8_t code;
        uint8_t length;
        uint16_t offset;
        uint8_t status;
    };
    // For code 0x05 the limit is 1024: 56 bytes at 968 end exactly there and pass, while 56 bytes
    // at 969 overrun. A length of 57 is refused even at offset 0, and a zero length at offset 1024
    // passes. Codes 0x1B and 0x42 are refused outright, while code 0x17 reaches up to 8192.
    const Case cases[] = {
        {0x05, 56, 1024 - 56, kAnswerOk}, {0x05, 56, 1024 - 55, kAnswerError},
        {0x06, 57, 0, kAnswerError},      {0x05, 0, 1024, kAnswerOk},
        {0x05, 1, 0xFFFF, kAnswerError},  {0x1B, 4, 0, kAnswerRefused},
        {0x42, 0, 0, kAnswerRefused},     {0x09, 8, 512, kAnswerError},
        {0x17, 56, 8192 - 56, kAnswerOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int(c.code) << " offset " << c.offset);
        EXPECT_EQ(mouse.handleCommand(request(c.code, c.length, c.offset).data(), Route::Cable)[7], c.status);
    }
}

TEST(HeadsetFirmware, LedReportsOutsideTheProtocolAreIgnored) {
    HeadsetFirmware headset;
    const std::vector<std::vector<uint8_t>> ignored = {
        {0xFF, 0x33, 0xAA, 0, 9, 9, 9, 9, 9, 9, 9}, // unknown bank
        {0xFF, 0x22, 0xB0, 0, 9, 9, 9, 9, 9, 9, 9}, // unknown selector
        {0xFE, 0x22, 0xAA, 0, 9, 9, 9, 9, 9, 9, 9}, // another report
        {0xFF, 0x22, 0xAA, 0, 9},                   // too short
    };
    // None of these reports may be accepted, and none of them may change any byte of LedOutput.
    for (const auto& report : ignored)
        EXPECT_FALSE(headset.handleOutputReport(report.data(), report.size()));
    std::vector<uint8_t> leds = headset.memory(MemoryRegion::LedOutput);
    EXPECT_TRUE(std::all_of(leds.begin(), leds.end(), [](uint8_t b) { return b == 0; }));

    // Selector 0xAC on report 0xFF 0x22 fills the blue channel of bank 0. Bytes 4 to 10 go to LEDs
    // 0 to 6, so LED 0 gets 10 and LED 6 gets 70.
    std::vector<uint8_t> blue = {0xFF, 0x22, 0xAC, 0, 10, 20, 30, 40, 50, 60, 70, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(headset.handleOutputReport(blue.data(), blue.size()));
    EXPECT_EQ(headset.ledColour(0, 0), (std::array<uint8_t, 3>{0, 0, 10}));
    EXPECT_EQ(headset.ledColour(0, 6), (std::array<uint8_t, 3>{0, 0, 70}));
    EXPECT_EQ(headset.ledColour(0, 7), (std::array<uint8_t, 3>{0, 0, 0}));
}

} // namespace
} // namespace v38::sim
