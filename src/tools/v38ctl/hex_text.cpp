/*
 * Converts between text and bytes for the tool's commands. parseHexBytes reads pairs of hex
 * digits, which may be grouped in words with an optional 0x prefix. parseNumber reads a decimal or
 * 0x number up to a given maximum. formatHexDump writes 16 bytes per line, each line led by its
 * offset.
 */
#include "tools/v38ctl/hex_text.h"

#include "core/platform/text_utils.h"

#include <cctype>
#include <cstdio>

namespace v38::ctl {

bool parseHexBytes(std::string_view text, std::vector<uint8_t>& bytes) {
    bytes.clear();
    // Holds the first digit of a byte still waiting for its second, or -1 when no byte is open.
    int high = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (high >= 0)
                return false; // a byte split by white space
            continue;
        }
        // A 0x prefix opens a word and is followed by a digit; "0x0x" or a lone "0x" is no byte.
        bool wordStart = i == 0 || std::isspace(static_cast<unsigned char>(text[i - 1]));
        // Digits pair up across a word, so both "0x1f2a" and "1f 2a" yield the bytes 1f and 2a,
        // while "1 f" fails.
        if (wordStart && c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            if (i + 2 >= text.size() || hexDigitValue(text[i + 2]) < 0)
                return false;
            // Skips the '0' here and the 'x' through the loop's own increment.
            ++i;
            continue;
        }
        int value = hexDigitValue(c);
        if (value < 0)
            return false;
        if (high < 0) {
            high = value;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | value));
            high = -1;
        }
    }
    // An odd number of digits leaves a byte open and fails. On any failure bytes holds only the
    // pairs read so far.
    return high < 0;
}

bool parseNumber(std::string_view text, uint32_t maximum, uint32_t& value) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // At most 10 digits are accepted. The per-digit check against maximum keeps result far from
    // overflowing 64 bits.
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t result = 0;
    for (char c : text) {
        int digit = hexDigitValue(c);
        if (digit < 0 || digit >= base)
            return false;
        result = result * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        // With maximum 255, "0x100" fails at its third digit, when result reaches 256.
        if (result > maximum)
            return false;
    }
    value = static_cast<uint32_t>(result);
    return true;
}

std::string formatHexDump(const uint8_t* bytes, size_t count) {
    std::string text;
    char piece[32];
    for (size_t line = 0; line < count; line += 16) {
        // The offset is four hex digits, so the second line starts "  0010:".
        std::snprintf(piece, sizeof piece, "  %04zx:", line);
        text += piece;
        for (size_t i = line; i < count && i < line + 16; ++i) {
            std::snprintf(piece, sizeof piece, " %02x", bytes[i]);
            text += piece;
        }
        text += '\n';
    }
    return text;
}

} // namespace v38::ctl
