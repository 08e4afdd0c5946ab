/*
 * Profile name rules: case-insensitive clash checks, cutting to kMaxNameLength bytes on a
 * character boundary, display cleanup and a ".json" suffix test.
 */
#include "core/profiles/profile_names.h"

#include "core/platform/text_utils.h"

namespace v38 {

// except skips one index, such as the profile being renamed; -1 checks every entry.
bool nameTaken(const std::vector<ProfileListEntry>& entries, const std::string& name, int except) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (static_cast<int>(i) != except && equalsIgnoringCase(entries[i].name, name))
            return true;
    return false;
}

std::string cutUtf8(std::string text, size_t max) {
    if (text.size() <= max)
        return text;
    size_t end = max;
    // Backs off over UTF-8 continuation bytes so that no character is split: a two-byte character
    // at bytes 254 and 255 with max 255 leaves 254 bytes.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

std::string displayName(std::string_view raw) {
    std::string name = sanitizeUtf8(raw);
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return cutUtf8(std::move(name), ProfileList::kMaxNameLength);
}

bool acceptableName(const std::string& name) {
    return name.size() <= ProfileList::kMaxNameLength && isValidUtf8(name) && displayName(name) == name;
}

// Requires a title before ".json", so ".json" alone is false.
bool endsWithJson(const std::string& name) {
    return name.size() > 5 && equalsIgnoringCase(std::string_view(name).substr(name.size() - 5), ".json");
}

} // namespace v38
