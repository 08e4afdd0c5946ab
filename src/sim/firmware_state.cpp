/*
 * Serializes a FirmwareSnapshot into one flat byte string and parses it back. encodeFirmwareState
 * writes the header, then every region and the extra state back to back, then a CRC-32 of
 * everything written so far. decodeFirmwareState checks, in order, the cap, the magic, the
 * version, the region count, every declared size, the total length and the checksum, before it
 * copies any byte out. Both directions share the compile-time CRC table and the little-endian
 * helpers put32 and get32. Decoding fills a local snapshot and moves it into the caller's only on
 * success, so a failed decode leaves the caller's snapshot as it was.
 */
#include "sim/firmware_state.h"

#include <array>
#include <cstring>

namespace v38::sim {

namespace {

// Layout, little-endian:
//   0   8  magic "V38SIMST"
//   8   2  version
//   10  1  device kind code
//   11  1  region count (kMemoryRegionCount)
//   12  4  size of each region, in MemoryRegion order
//   ..  4  size of the extra state
//   ..     region bytes in order, then the extra state
//   ..  4  CRC-32 of everything before it
constexpr char kMagic[8] = {'V', '3', '8', 'S', 'I', 'M', 'S', 'T'};
// The fixed 12 bytes are magic 8, version 2, kind 1 and count 1; after them come one 4-byte size
// per region and one for the extra state.
constexpr size_t kHeaderSize = 12 + 4 * kMemoryRegionCount + 4;
constexpr size_t kTrailerSize = 4;

// Builds the table for the reflected CRC-32 polynomial 0xEDB88320, one entry per byte value. Entry
// n is n shifted right eight times, xoring in the polynomial whenever the bit shifted out is 1.
constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

// Starts at all ones, folds each byte through the table low bits first, and inverts at the end. An
// empty input therefore gives 0xFFFFFFFF ^ 0xFFFFFFFF = 0.
uint32_t crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes)
        c = kCrcTable[(c ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Appends the least significant byte first, so 0x12345678 becomes 78 56 34 12.
void put32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// Does no bounds check, so every caller first makes sure at + 4 lies within bytes.
uint32_t get32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

} // namespace

std::string encodeFirmwareState(const FirmwareSnapshot& snapshot) {
    std::string out(kMagic, sizeof kMagic);
    out.push_back(static_cast<char>(kFirmwareStateVersion & 0xFF));
    out.push_back(static_cast<char>(kFirmwareStateVersion >> 8));
    out.push_back(static_cast<char>(snapshot.kindCode));
    out.push_back(static_cast<char>(kMemoryRegionCount));
    // total is only a reserve hint; the header is already partly in out when reserve runs, so it
    // only spares regrowth while the bodies are appended.
    size_t total = kHeaderSize + snapshot.extra.size() + kTrailerSize;
    for (const std::vector<uint8_t>& region : snapshot.regions) {
        put32(out, static_cast<uint32_t>(region.size()));
        total += region.size();
    }
    put32(out, static_cast<uint32_t>(snapshot.extra.size()));
    out.reserve(total);
    for (const std::vector<uint8_t>& region : snapshot.regions)
        out.append(reinterpret_cast<const char*>(region.data()), region.size());
    out.append(reinterpret_cast<const char*>(snapshot.extra.data()), snapshot.extra.size());
    // The checksum covers everything in out at this point, header and bodies. It is appended last
    // so that decode finds it in the final four bytes.
    put32(out, crc32(out));
    return out;
}

bool decodeFirmwareState(std::string_view bytes, FirmwareSnapshot& snapshot, std::string& error) {
    if (bytes.size() > kMaxFirmwareStateBytes) {
        error = "larger than " + std::to_string(kMaxFirmwareStateBytes / 1024) + " KiB";
        return false;
    }
    // The length test comes first so that the memcmp and every later fixed-offset header read stay
    // inside bytes.
    if (bytes.size() < kHeaderSize + kTrailerSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a virtual device state file";
        return false;
    }
    uint16_t version =
        static_cast<uint16_t>(static_cast<uint8_t>(bytes[8]) | static_cast<uint8_t>(bytes[9]) << 8);
    if (version != kFirmwareStateVersion) {
        error = "state file version " + std::to_string(version) + " is not supported (this program writes " +
                std::to_string(kFirmwareStateVersion) + ")";
        return false;
    }
    if (static_cast<uint8_t>(bytes[11]) != kMemoryRegionCount) {
        error = "it holds " + std::to_string(static_cast<uint8_t>(bytes[11])) + " memory regions, not " +
                std::to_string(kMemoryRegionCount);
        return false;
    }
    // Sizes are summed in 64 bits and each is below the file cap, so the sum cannot wrap.
    uint64_t expected = kHeaderSize + kTrailerSize;
    std::array<size_t, kMemoryRegionCount + 1> sizes{};
    // The last index, kMemoryRegionCount, is the extra-state size, which also has its own, smaller
    // cap.
    for (size_t i = 0; i <= kMemoryRegionCount; ++i) {
        sizes[i] = get32(bytes, 12 + 4 * i);
        if (sizes[i] > kMaxFirmwareStateBytes ||
            (i == kMemoryRegionCount && sizes[i] > kMaxFirmwareExtraBytes)) {
            error = "a size in its header is out of range";
            return false;
        }
        expected += sizes[i];
    }
    // Exact equality rejects both a short file and trailing bytes. Once it holds, every body slice
    // copied below lies inside bytes.
    if (expected != bytes.size()) {
        error = "it is " + std::to_string(bytes.size()) + " bytes long, its header says " +
                std::to_string(expected) + " (cut short or padded)";
        return false;
    }
    size_t body = bytes.size() - kTrailerSize;
    // The checksum is checked before anything is copied, so a damaged file yields no partial
    // snapshot.
    if (crc32(bytes.substr(0, body)) != get32(bytes, body)) {
        error = "its checksum does not match (the file is damaged)";
        return false;
    }
    FirmwareSnapshot decoded;
    decoded.kindCode = static_cast<uint8_t>(bytes[10]);
    size_t at = kHeaderSize;
    for (size_t i = 0; i <= kMemoryRegionCount; ++i) {
        // The loop's last pass fills extra; the earlier passes fill the regions in header order.
        std::vector<uint8_t>& target = i < kMemoryRegionCount ? decoded.regions[i] : decoded.extra;
        const auto* begin = reinterpret_cast<const uint8_t*>(bytes.data() + at);
        target.assign(begin, begin + sizes[i]);
        at += sizes[i];
    }
    snapshot = std::move(decoded);
    return true;
}

} // namespace v38::sim
