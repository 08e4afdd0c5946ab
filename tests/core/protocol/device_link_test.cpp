/*
 * Tests DeviceLink against a scripted HID backend that records each 64-byte report written and
 * replays queued or responder-made answers. Each test opens a cable or receiver route, runs link
 * calls, then checks the written reports, the result codes and the captured debug trace. The
 * fixture replaces the process debug sink for the length of each test and restores it afterwards.
 * Several tests run a second thread, so trace capture is guarded by a mutex.
 */
#include "core/protocol/device_link.h"

#include "core/platform/debug_log.h"
#include "core/protocol/window_thread_check.h"
#include "fakes/scripted_hid_backend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace v38 {
namespace {

using test::makeAnswer;
using test::Report;
using test::ScriptedHidBackend;

// Fixture that owns a fresh backend and link per test and collects every debug line the link
// emits.
class DeviceLinkTest : public ::testing::Test {
protected:
    // Lines may arrive from a worker thread (see the lighting and close tests), so each append
    // takes traceMutex.
    void SetUp() override {
        previousSink = setDebugSink([this](std::string_view line) {
            std::lock_guard lock(traceMutex);
            trace.emplace_back(line);
        });
    }
    // Puts back whatever sink was active before SetUp so later tests and other code see their own
    // sink again.
    void TearDown() override { setDebugSink(std::move(previousSink)); }

    // Opens the route of the mode as the device list does: channel, open flag, mode.
    void openRoute(int mode) {
        ASSERT_TRUE(link.openRoute(mode == 2 ? LinkRoute::Receiver : LinkRoute::Cable,
                                   ScriptedHidBackend::kPath, mode));
    }

    // Returns a copy under the lock so callers can inspect lines while another thread may still be
    // tracing.
    std::vector<std::string> traceLines() {
        std::lock_guard lock(traceMutex);
        return trace;
    }

    // Bytes count up from 1 and wrap past 255 as uint8_t, so a 512-byte image repeats with period
    // 256 and each chunk's position can be traced by value.
    static std::vector<uint8_t> sequence(size_t count) {
        std::vector<uint8_t> bytes(count);
        std::iota(bytes.begin(), bytes.end(), uint8_t{1});
        return bytes;
    }

    // Declared before link so it is constructed first and can be handed to the link's constructor.
    std::shared_ptr<ScriptedHidBackend> backend = std::make_shared<ScriptedHidBackend>();
    DeviceLink link{backend};
    // Holds the sink that was active before SetUp, for TearDown to restore.
    DebugSink previousSink;
    std::mutex traceMutex;
    std::vector<std::string> trace;
};

// A closed link defaults to the receiver's 24-byte chunk but reports receiverMode false; the data
// block accepts 1..512 only up to 512, and a refused size leaves the old one in place.
TEST_F(DeviceLinkTest, StartsClosedWithReceiverChunkAndFullBlock) {
    EXPECT_FALSE(link.isOpen());
    EXPECT_FALSE(link.receiverMode());
    EXPECT_EQ(link.chunkSize(), 24);
    EXPECT_EQ(link.dataBlockSize(), 512);
    EXPECT_FALSE(link.setDataBlockSize(513));
    EXPECT_EQ(link.dataBlockSize(), 512);
    EXPECT_TRUE(link.setDataBlockSize(512));
    EXPECT_TRUE(link.setDataBlockSize(300));
    EXPECT_EQ(link.dataBlockSize(), 300);
}

// got is primed with 99 to prove a closed link resets it to 0 rather than leaving it untouched.
TEST_F(DeviceLinkTest, ClosedLinkSendsNothingAndTracesNothing) {
    uint8_t request[64] = {4, 0, 0, 1};
    uint8_t answer[64];
    size_t got = 99;
    EXPECT_EQ(link.transact(request, sizeof request, answer, sizeof answer, got), 0);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(link.beginSequence(), 0);
    EXPECT_EQ(backend->writeCount(), 0u);
    EXPECT_TRUE(traceLines().empty());
}

// Mode 1 opens the cable route, so requests go out as fixed 64-byte reports.
TEST_F(DeviceLinkTest, RequestIsZeroFilledOrCutToSixtyFourBytes) {
    ASSERT_NO_FATAL_FAILURE(openRoute(1));
    uint8_t answer[64];
    size_t got = 0;
    const uint8_t shortRequest[5] = {4, 1, 0, 1, 7};
    // A 5-byte request is padded with zeros to 64 bytes; the default echo responder makes it
    // match, giving 1.
    EXPECT_EQ(link.transact(shortRequest, sizeof shortRequest, answer, sizeof answer, got), 1);
    std::vector<uint8_t> longRequest(80, 0x11);
    longRequest[3] = 2;
    EXPECT_EQ(link.transact(longRequest.data(), longRequest.size(), answer, sizeof answer, got), 1);

    std::vector<Report> sent = backend->written();
    ASSERT_EQ(sent.size(), 2u);
    Report expectedShort(64, 0);
    std::copy(std::begin(shortRequest), std::end(shortRequest), expectedShort.begin());
    EXPECT_EQ(sent[0], expectedShort);
    // An 80-byte request is cut to its first 64 bytes; bytes 64..79 never reach the device.
    EXPECT_EQ(sent[1], Report(longRequest.begin(), longRequest.begin() + 64));
}

// beginSequence writes command 0x01 with an empty payload; the checksum in bytes 1-2 is the sum of
// bytes 3..63, here 1, so the request reads 04 01 00 01 followed by zeros.
TEST_F(DeviceLinkTest, TraceShowsRequestAndAnswerInGroupsOfFour) {
    ASSERT_NO_FATAL_FAILURE(openRoute(1));
    EXPECT_EQ(link.beginSequence(), 1);
    std::vector<std::string> lines = traceLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "命令");
    EXPECT_EQ(lines[1], "04 01 00 01   00 00 00 00   00 00 00 00   00 00 00 00  00 00 00 00  00 00 00 00  "
                        "00 00 00 00  00 00 00 00");
    EXPECT_EQ(lines[2].size(), lines[1].size());
    EXPECT_EQ(lines[3], "返回");
    EXPECT_EQ(lines[4].substr(0, 11), "04 01 00 01"); // the answer carries its checksum
}

// When the write fails the link must return -1 before reading, so an answer queued beforehand is
// still waiting afterwards.
TEST_F(DeviceLinkTest, WriteFailureIsMinusOneWithoutARead) {
    ASSERT_NO_FATAL_FAILURE(openRoute(1));
    backend->setWriteFails(true);
    backend->pushInput(makeAnswer(1)); // would match, must not be read
    EXPECT_EQ(link.beginSequence(), -1);
    backend->setWriteFails(false);
    EXPECT_EQ(link.beginSequence(), 1); // the queued answer was left for this one
}

// An empty responder means no answer arrives; after its reads time out the link returns 0 and
// clears busy so the next call works.
TEST_F(DeviceLinkTest, SilentDeviceTimesOutAfterTwoReadsAndTheLinkStaysUsable) {
    ASSERT_NO_FATAL_FAILURE(openRoute(1));
    backend->setResponder([](const Report&) { return std::vector<Report>{}; });
    EXPECT_EQ(link.beginSequence(), 0);
    // On the cable route the write is given a 1000 ms time-out.
    EXPECT_EQ(backend->lastWriteTimeoutMs(), 1000u);
    EXPECT_FALSE(link.busy());
    backend->setResponder(&ScriptedHidBackend::echo);
    EXPECT_EQ(link.beginSequence(), 1);
}

TEST_F(DeviceLinkTest, StaleAnswerIsAbsorbedBySecondRead) {
    ASSERT_NO_FATAL_FAILURE(openRoute(1));
    // The first answer carries command 0x12 and does not match; the second echoes the request's
    // command byte (written[3]) with data 0xAB and is taken.
    backend->setResponder([](const Report& written) {
        return std::vector<Report>{makeAnswer(0x12), makeAnswer(written[3], 0, {0xAB})};
    });
    uint8_t dest[1] = {};
    EXPECT_EQ(link.readSettings(dest, 1, 0), 1);
    EXPECT_EQ(dest[0], 0xAB);
}

// Another packet's status and data are never passed off as this request's answer.
TEST_F(DeviceLinkTest, AnswersThatNeverMatchAreNoAnswer) {
    // Both answers use command 0xAA, which matches no request, so the link reports kLinkNoAnswer
    // and leaves dest untouched.
    ASSERT_NO_FATAL_FAILURE(openRoute(1));
    // Wired: 0xAA is just another non-matching answer.
    backend->setResponder([](const Report&) {
        return std::vector<Report>{makeAnswer(0xAA), makeAnswer(0xAA, 0, {0x42})};
    });
    EXPECT_EQ(link.beginSequence(), kLinkNoAnswer);
    uint8_t dest[1] = {0x5A};
    EXPECT_EQ(link.readSettings(dest, 1, 0), kLinkNoAnswer);
    EXPECT_EQ(dest[0], 0x5A);
}

TEST_F(DeviceLinkTest, ShortOrCorruptAnswerIsABadAnswer) {
    ASSERT_NO_FATAL_FAILURE(openRoute(1));
    struct Case {
        const char* name;
        std::function<void(Report&)> damage;
    };
    // Each damage is applied to an otherwise valid answer: empty, truncated to 8 or 63 bytes, one
    // data bit flipped, or the checksum's high byte flipped.
    const std::vector<Case> cases = {
        {"empty", [](Report& a) { a.clear(); }},
        {"status only", [](Report& a) { a.resize(8); }},
        {"one byte short", [](Report& a) { a.resize(63); }},
        {"data byte flipped", [](Report& a) { a[20] ^= 0x01; }},
        {"checksum high byte", [](Report& a) { a[2] ^= 0x80; }},
    };
    for (const Case& c : cases) {
        backend->setResponder([&c](const Report& written) {
            Report answer = makeAnswer(written[3], 0, {0x42});
            c.damage(answer);
            // A good copy follows the damaged one; the link must still report kLinkBadAnswer
            // rather than move on to it.
            return std::vector<Report>{answer, makeAnswer(written[3], 0, {0x42})};
        });
        uint8_t dest[1] = {0x5A};
        EXPECT_EQ(link.readSettings(dest, 1, 0), kLinkBadAnswer) << c.name;
        EXPECT_EQ(dest[0], 0x5A) << c.name;
        // The good copy queued behind the damaged one belongs to no later request.
        backend->setResponder([](const Report&) { return std::vector<Report>{}; });
        backend->clearInputs();
    }
}

// Mode 2 opens the receiver route, where an answer of 0xAA means the device behind the receiver
// cannot be reached, reported as -101.
TEST_F(DeviceLinkTest, ReceiverAnsweringAaMeansUnreachable) {
    ASSERT_NO_FATAL_FAILURE(openRoute(2));
    backend->setResponder([](const Report&) { return std::vector<Report>{makeAnswer(0xAA)}; });
    EXPECT_EQ(link.beginSequence(), -101);
    uint8_t dest[10] = {};
    EXPECT_EQ(link.readSettings(dest, 10, 0), -101);
    // Each call writes exactly one report even though readSettings wants 10 bytes, so the -101
    // ends the transfer after its first packet.
    EXPECT_EQ(backend->writeCount(), 2u);
}

// A matching answer's status byte decides the result: 0xFF gives -102, 0xFE gives -103, and 0x00
// or 0x01 both count as success (1).
TEST_F(DeviceLinkTest, StatusBytesMapToRefusalCodes) {
    ASSERT_NO_FATAL_FAILURE(openRoute(1));
    // status is copied into the lambda capture by name because structured bindings cannot be
    // captured directly before C++20.
    for (auto [status, expected] : {std::pair{0xFF, -102}, {0xFE, -103}, {0x00, 1}, {0x01, 1}}) {
        backend->setResponder([status = status](const Report& written) {
            return std::vector<Report>{makeAnswer(written[3], static_cast<uint8_t>(status))};
        });
        EXPECT_EQ(link.handLightingToHost(), expected) << "status " << status;
    }
}

// setMode(1) alone switches the chunk to 56 bytes without opening anything; opening the receiver
// route then forces 24-byte chunks and receiver mode.
TEST_F(DeviceLinkTest, ModeSelectsChunkSizeRouteAndTimeout) {
    link.setMode(1);
    EXPECT_EQ(link.chunkSize(), 56);
    EXPECT_FALSE(link.receiverMode());
    // Only the receiver channel is opened here, so the cable chunk set earlier must not survive
    // the route change.
    ASSERT_NO_FATAL_FAILURE(openRoute(2)); // only the receiver channel is open
    EXPECT_EQ(link.chunkSize(), 24);
    EXPECT_TRUE(link.receiverMode());
    EXPECT_EQ(link.beginSequence(), 1);
    // Receiver writes get a 5000 ms time-out, against 1000 ms on the cable route.
    EXPECT_EQ(backend->lastWriteTimeoutMs(), 5000u);
}

// 100 bytes at 0x80: the last packet carries the previous packet's bytes after its own.
TEST_F(DeviceLinkTest, ChunkedWriteKeepsStaleTailAndChecksumsIt) {
    struct Route {
        int mode;
        std::vector<size_t> lengths;
    };
    // Each route reuses the same link; clearWritten resets the record so packet counts start from
    // zero for each route.
    for (const Route& route : {Route{1, {56, 44}}, Route{2, {24, 24, 24, 24, 4}}}) {
        backend->clearWritten();
        ASSERT_NO_FATAL_FAILURE(openRoute(route.mode));
        std::vector<uint8_t> source = sequence(100);
        ASSERT_EQ(link.writeSettings(source.data(), source.size(), 0x80), 1);

        std::vector<Report> sent = backend->written();
        ASSERT_EQ(sent.size(), route.lengths.size()) << "mode " << route.mode;
        Report expected(64, 0);
        expected[0] = 4;
        expected[3] = 6;
        size_t position = 0;
        for (size_t i = 0; i < sent.size(); ++i) {
            size_t length = route.lengths[i];
            expected[4] = static_cast<uint8_t>(length);
            // Offset in bytes 5-6 is little-endian and advances by each packet's length, e.g.
            // 0x80, then 0x80 + 56 = 0xB8 on the cable route.
            expected[5] = static_cast<uint8_t>((0x80 + position) & 0xFF);
            expected[6] = static_cast<uint8_t>((0x80 + position) >> 8);
            // expected is never cleared between packets, so its bytes after the current length
            // keep the previous packet's data, just as the link's own buffer does.
            std::copy_n(source.begin() + static_cast<long>(position), length, expected.begin() + 8);
            uint32_t sum = 0;
            // The checksum covers bytes 3..63, stale tail included, and is stored low byte in 1,
            // high byte in 2.
            for (size_t b = 3; b < 64; ++b)
                sum += expected[b];
            expected[1] = static_cast<uint8_t>(sum);
            expected[2] = static_cast<uint8_t>(sum >> 8);
            EXPECT_EQ(sent[i], expected) << "mode " << route.mode << " packet " << i;
            position += length;
        }
    }
}

// Second cable packet: length 44, offset 0x80 + 56 = 0xB8, payload source[56..99] in bytes 8..51,
// and bytes 52..63 still holding source[44..55] from the first packet.
TEST_F(DeviceLinkTest, WiredSecondPacketMatchesTheWorkedExample) {
    ASSERT_NO_FATAL_FAILURE(openRoute(1));
    std::vector<uint8_t> source = sequence(100);
    ASSERT_EQ(link.writeSettings(source.data(), source.size(), 0x80), 1);
    Report second = backend->written().at(1);
    EXPECT_EQ(second[4], 44);
    EXPECT_EQ(second[5], 0xB8);
    EXPECT_EQ(second[6], 0x00);
    EXPECT_EQ(second[8], source[56]);
    EXPECT_EQ(second[8 + 43], source[99]);
    for (size_t i = 44; i < 56; ++i)
        EXPECT_EQ(second[8 + i], source[i]) << "stale byte " << i;
}

// Answers a read command with the requested bytes of a memory image addressed by offset.
std::vector<Report> answerFromMemory(const Report& written, const std::vector<uint8_t>& memory) {
    // Length in byte 4 and little-endian offset in bytes 5-6 pick the slice; positions past the
    // image are answered as 0.
    size_t length = written[4];
    size_t offset = written[5] | written[6] << 8;
    std::vector<uint8_t> data;
    for (size_t i = 0; i < length; ++i)
        data.push_back(offset + i < memory.size() ? memory[offset + i] : 0);
    return {makeAnswer(written[3], 0, data)};
}

// Each read is split into chunk-sized packets with increasing offsets, and the answers are copied
// to dest in that order with nothing written past the end.
TEST_F(DeviceLinkTest, ChunkedReadsGatherInDeviceOrder) {
    const std::vector<uint8_t> memory = sequence(512);
    backend->setResponder([&memory](const Report& written) { return answerFromMemory(written, memory); });
    struct Case {
        const char* name;
        int mode;
        std::function<int(DeviceLink&, uint8_t*)> run;
        std::vector<size_t> lengths;
    };
    // Info is 34 bytes (one cable packet, or 24 + 10 by receiver); the key table follows the
    // 300-byte data block as 5 × 56 + 20; the LED slot read is 100 bytes as 56 + 44.
    const std::vector<Case> cases = {
        {"info wired", 1, [](DeviceLink& l, uint8_t* d) { return l.readDeviceInfo(d); }, {34}},
        {"info receiver", 2, [](DeviceLink& l, uint8_t* d) { return l.readDeviceInfo(d); }, {24, 10}},
        {"key table 300 wired",
         1,
         [](DeviceLink& l, uint8_t* d) { return l.readKeyTable(d); },
         {56, 56, 56, 56, 56, 20}},
        {"led slots 300 wired", 1, [](DeviceLink& l, uint8_t* d) { return l.readLedSlotTable(d); }, {56, 44}},
    };
    // Set once before the loop so both table reads see a 300-byte block.
    link.setDataBlockSize(300);
    for (const Case& c : cases) {
        backend->clearWritten();
        ASSERT_NO_FATAL_FAILURE(openRoute(c.mode));
        std::vector<uint8_t> dest(512, 0xEE);
        ASSERT_EQ(c.run(link, dest.data()), 1) << c.name;
        std::vector<Report> sent = backend->written();
        ASSERT_EQ(sent.size(), c.lengths.size()) << c.name;
        size_t position = 0;
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i][4], c.lengths[i]) << c.name;
            EXPECT_EQ(sent[i][5] | sent[i][6] << 8, static_cast<int>(position)) << c.name;
            position += c.lengths[i];
        }
        EXPECT_TRUE(std::equal(dest.begin(), dest.begin() + static_cast<long>(position), memory.begin()))
            << c.name;
        // dest starts as 0xEE, so a byte past the transfer still holding 0xEE shows the link
        // copied nothing extra.
        EXPECT_EQ(dest[position], 0xEE) << c.name << ": wrote past the transfer";
    }
}

// The receiver splits 34 info bytes into two packets; the second answers with status 0xFF, so the
// result is -102 and dest must keep every 0x5A byte.
TEST_F(DeviceLinkTest, InfoBlockIsCopiedOnlyWhenEveryPacketSucceeded) {
    ASSERT_NO_FATAL_FAILURE(openRoute(2));
    int packets = 0;
    backend->setResponder([&packets](const Report& written) {
        return std::vector<Report>{makeAnswer(written[3], ++packets == 2 ? 0xFF : 0, {1, 2, 3})};
    });
    uint8_t dest[34];
    std::fill(std::begin(dest), std::end(dest), 0x5A);
    EXPECT_EQ(link.readDeviceInfo(dest), -102);
    for (uint8_t b : dest)
        EXPECT_EQ(b, 0x5A);
}

// Only page 0 is accepted; any other page returns -201 before any write.
TEST_F(DeviceLinkTest, KeyTableHasOnlyPageZero) {
    ASSERT_NO_FATAL_FAILURE(openRoute(1));
    std::vector<uint8_t> table(512, 7);
    EXPECT_EQ(link.writeKeyTable(table.data(), 1), -201);
    EXPECT_EQ(backend->writeCount(), 0u);
    EXPECT_EQ(link.writeKeyTable(table.data(), 0), 1);
    // 512 bytes at 56 per packet is 9 × 56 = 504 plus 8, so 10 writes.
    EXPECT_EQ(backend->writeCount(), 10u); // 512 bytes in 56-byte packets
}

// readShortBlock sends one command 0x1A packet with the length and offset in bytes 4..6 and copies
// exactly that many bytes.
TEST_F(DeviceLinkTest, ShortReadIsOnePacketWithLengthAndOffset) {
    ASSERT_NO_FATAL_FAILURE(openRoute(1));
    const std::vector<uint8_t> memory = {0x55, 0x01, 0x00, 0x00, 0x02, 0x03, 0x77};
    backend->setResponder([&memory](const Report& written) { return answerFromMemory(written, memory); });
    uint8_t dest[8] = {};
    ASSERT_EQ(link.readShortBlock(dest, 6, 0), 1);
    std::vector<Report> sent = backend->written();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][3], 0x1A);
    EXPECT_EQ(sent[0][4], 6);
    EXPECT_EQ(sent[0][5], 0);
    EXPECT_EQ(sent[0][6], 0);
    EXPECT_TRUE(std::equal(dest, dest + 6, memory.begin()));
    EXPECT_EQ(dest[6], 0);
}

// On the cable route ReceiverQuery returns true with no write at all.
TEST_F(DeviceLinkTest, ReceiverQueryAsksOnlyThroughTheReceiver) {
    ASSERT_NO_FATAL_FAILURE(openRoute(1));
    EXPECT_TRUE(link.ReceiverQuery());
    EXPECT_EQ(backend->writeCount(), 0u);

    ASSERT_NO_FATAL_FAILURE(openRoute(2));
    struct Case {
        uint8_t byte8;
        uint8_t status;
        bool reachable;
    };
    // Through the receiver the device counts as reachable only when byte 8 is 0xFF and the status
    // is 0; a 0 byte or a refusal status makes it unreachable.
    for (Case c :
         {Case{0xFF, 0, true}, Case{0x00, 0, false}, Case{0xFF, 0xFE, false}, Case{0xFF, 0xFF, false}}) {
        backend->setResponder([c](const Report& written) {
            Report answer = makeAnswer(written[3], c.status);
            answer[8] = c.byte8;
            test::sealAnswer(answer);
            return std::vector<Report>{answer};
        });
        EXPECT_EQ(link.ReceiverQuery(), c.reachable) << int(c.byte8) << "/" << int(c.status);
    }
}

// With 24-byte receiver packets the third answer's 0xFE status ends the write at -103 after three
// writes, leaving the last two packets unsent.
TEST_F(DeviceLinkTest, RefusalInThirdPacketStopsTheWriteThere) {
    ASSERT_NO_FATAL_FAILURE(openRoute(2));
    int packets = 0;
    backend->setResponder([&packets](const Report& written) {
        return std::vector<Report>{makeAnswer(written[3], ++packets == 3 ? 0xFE : 0)};
    });
    std::vector<uint8_t> source = sequence(100);
    EXPECT_EQ(link.writeSettings(source.data(), source.size(), 0), -103);
    EXPECT_EQ(backend->writeCount(), 3u);
}

// A zero-length transfer writes nothing and returns 1, even with a null source.
TEST_F(DeviceLinkTest, EmptyTransferSendsNothingAndSucceeds) {
    ASSERT_NO_FATAL_FAILURE(openRoute(1));
    EXPECT_EQ(link.writeMacroImage(nullptr, 0), 1);
    EXPECT_EQ(backend->writeCount(), 0u);
}

// A transfer whose last byte would lie past offset 0xFFFF returns 0 and sends no packet.
TEST_F(DeviceLinkTest, TransfersThatWouldWrapTheSixteenBitOffsetSendNothing) {
    ASSERT_NO_FATAL_FAILURE(openRoute(1));
    std::vector<uint8_t> image(0x10001, 1);
    EXPECT_EQ(link.writeRecoilImage(image.data(), image.size()), 0);
    // Two bytes at 0xFFFF would need offset 0x10000, which does not fit bytes 5-6, whereas one
    // byte at 0xFFFF does.
    EXPECT_EQ(link.writeSettings(image.data(), 2, 0xFFFF), 0);
    EXPECT_EQ(link.writeKeyColours(image.data(), 10, 200, 512), 0);
    EXPECT_EQ(backend->writeCount(), 0u);
    EXPECT_EQ(link.writeSettings(image.data(), 1, 0xFFFF), 1); // the last byte is addressable
}

// The recoil image always uses 56-byte packets, even on the receiver: 120 bytes go out as 56 + 56
// + 8.
TEST_F(DeviceLinkTest, RecoilImageUsesFiftySixBytePacketsWithoutTheCommandLock) {
    ASSERT_NO_FATAL_FAILURE(openRoute(2));
    std::vector<uint8_t> image = sequence(120);
    // The test holds the command lock on its own thread; if command 0x17 tried to take it the call
    // would block.
    std::lock_guard held(link.commandLock()); // would deadlock if command 23 took it
    EXPECT_EQ(link.writeRecoilImage(image.data(), image.size()), 1);
    std::vector<Report> sent = backend->written();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0][4], 56);
    EXPECT_EQ(sent[2][4], 8);
    EXPECT_EQ(sent[0][3], 0x17);
}

// While readSettings is held inside the backend on another thread, a lighting frame is not sent
// and does not wait; it still returns 1.
TEST_F(DeviceLinkTest, LightingFrameIsDroppedWhileAnotherTransactionRunsAndHasNoTrace) {
    ASSERT_NO_FATAL_FAILURE(openRoute(1));
    std::mutex gate;
    std::condition_variable changed;
    bool inside = false;
    bool release = false;
    backend->setResponder([&](const Report& written) {
        if (written[3] == kCmdReadSettings) {
            std::unique_lock lock(gate);
            inside = true;
            changed.notify_all();
            // The responder parks the read thread here until the main thread sets release, keeping
            // the transaction open.
            changed.wait(lock, [&] { return release; });
        }
        return ScriptedHidBackend::echo(written);
    });
    std::thread other([&] {
        uint8_t dest[4];
        EXPECT_EQ(link.readSettings(dest, 4, 0), 1);
    });
    {
        std::unique_lock lock(gate);
        changed.wait(lock, [&] { return inside; });
    }
    size_t before = backend->writeCount();
    std::vector<uint8_t> frame = sequence(90);
    // The 90-byte frame would be 56 + 34, so nothing is written but one drop line is traced per
    // packet.
    EXPECT_EQ(link.sendLightingFrame(frame.data(), frame.size()), 1);
    EXPECT_EQ(backend->writeCount(), before);
    {
        std::lock_guard lock(gate);
        release = true;
        changed.notify_all();
    }
    other.join();

    std::vector<std::string> lines = traceLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "放弃灯光数据"), 2); // two packets of 56 + 34

    // Cleared so the next check sees only lines from the second frame.
    trace.clear();
    EXPECT_EQ(link.sendLightingFrame(frame.data(), frame.size()), 1);
    EXPECT_EQ(backend->writeCount(), before + 2);
    EXPECT_TRUE(traceLines().empty());
}

// The receiver route's 5000 ms time-out would hold the read far longer than the 4 s limit below,
// so a quick return shows the close cut the wait short.
TEST_F(DeviceLinkTest, CloseFromAnotherThreadReleasesABlockedTransaction) {
    ASSERT_NO_FATAL_FAILURE(openRoute(2)); // 5000 ms time-out: the close must end it long before
    backend->setResponder([](const Report&) { return std::vector<Report>{}; });
    std::atomic<int> result{99};
    std::thread waiting([&] { result = link.beginSequence(); });
    while (backend->writeCount() == 0)
        std::this_thread::yield();
    auto started = std::chrono::steady_clock::now();
    // Closing the channel from this thread ends the blocked read, and the transaction reports 0 as
    // for a time-out.
    link.receiverChannel().close();
    waiting.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}

} // namespace
} // namespace v38

namespace v38 {
namespace {

// Every exchange checks its thread: on the window's the breach is counted and reported, elsewhere (and
// where a test plays the device's worker) it is not. The link still does what it was asked.
TEST_F(DeviceLinkTest, AnExchangeOnTheWindowsThreadIsReported) {
    // Every answer echoes the request's command byte so each beginSequence returns kLinkOk
    // whatever thread runs it.
    ASSERT_NO_FATAL_FAILURE(openRoute(1));
    backend->setResponder([](const Report& written) { return std::vector<Report>{makeAnswer(written[3])}; });
    std::vector<std::string> reported;
    WindowThreadIoHandler previous =
        setWindowThreadIoHandler([&](std::string_view what) { reported.emplace_back(what); });
    // Marks the test's own thread as the window thread, so the next exchange here counts as a
    // breach.
    markWindowThread();
    const int before = windowThreadDeviceIoCount();

    // Only this first call is counted and reported; the guarded call, the worker thread's call and
    // the call after clearing the mark are not.
    EXPECT_EQ(link.beginSequence(), kLinkOk);
    {
        AllowDeviceIoOnWindowThread allowed;
        EXPECT_EQ(link.beginSequence(), kLinkOk);
    }
    std::thread worker([&] { EXPECT_EQ(link.beginSequence(), kLinkOk); });
    worker.join();

    clearWindowThreadMark();
    EXPECT_EQ(link.beginSequence(), kLinkOk);
    setWindowThreadIoHandler(std::move(previous));
    // Four exchanges in all reached the backend, but the count rose by just one and the handler
    // saw one message naming command 0x01.
    EXPECT_EQ(windowThreadDeviceIoCount(), before + 1);
    EXPECT_EQ(reported, std::vector<std::string>{"command 0x01"});
    EXPECT_EQ(backend->writeCount(), 4u);
}

} // namespace
} // namespace v38
