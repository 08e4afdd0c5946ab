/*
 * Reads a colour component from an edit's text. It trims spaces and tabs, accepts one leading sign
 * and reads decimal digits. Empty text, any other character, or a minus sign give 0, and values
 * above 255 give 255.
 */
#include "core/lighting/colour_component.h"

namespace v38 {

uint8_t colourComponentFromText(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return 0;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        // Saturate instead of overflowing on long input.
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Capping at 256 keeps value * 10 + 9 far from unsigned overflow while still marking
        // "above 255"; for example "99999" stays at 256 and returns 255.
        if (value > 255)
            value = 256;
    }
    if (negative)
        return 0;
    return static_cast<uint8_t>(value > 255 ? 255 : value);
}

} // namespace v38
