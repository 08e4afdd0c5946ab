/*
 * Keeps the palette window's colour choices in a JSON file, using jsoncpp and the project's
 * loadJsonFile and writeJsonFile. load reads the user's copy, or the default copy when the user's
 * is missing or does not parse. It pulls out the selected indices and user slots with lookups that
 * accept any JSON type. Each save reads the user's copy again and changes only its own members in
 * place, so the other members survive. Colours travel as eight hexadecimal digits through
 * colourText and colourOfText.
 */
#include "core/lighting/colour_option_file.h"

#include "core/profiles/json_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace v38 {

namespace {

constexpr const char* kRoot = "coloroptioninfo";
constexpr const char* kPresets = "palletDialogcoloroption";
constexpr const char* kPresetSelected = "palletDialogcoloroption_selectitem";
constexpr const char* kSlots = "palletDialogcollectcoloroption";
constexpr const char* kSlotSelected = "palletDialogcollectcoloroption_selectitem";

// A member of an object, or null (never throws on other types).
const Json::Value& member(const Json::Value& value, const char* key) {
    // A function-local static, so the returned reference stays valid for every caller.
    static const Json::Value null;
    if (!value.isObject())
        return null;
    // find looks the member up without adding it.
    const Json::Value* found = value.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : null;
}

// Only integral values from 0 to 19 are accepted; for example 20, -1 or the string "3" give
// nullopt.
std::optional<int> index(const Json::Value& value) {
    if (!value.isIntegral())
        return std::nullopt;
    const int64_t n = value.asInt64();
    if (n < 0 || n >= kPaletteColourCount)
        return std::nullopt;
    return static_cast<int>(n);
}

// The user's copy as an object with the "coloroptioninfo" object in it.
Json::Value& rootOf(Json::Value& document) {
    // A document or root that is not an object is replaced by an empty object, so the saves below
    // can index into it.
    if (!document.isObject())
        document = Json::Value(Json::objectValue);
    Json::Value& root = document[kRoot];
    if (!root.isObject())
        root = Json::Value(Json::objectValue);
    return root;
}

Json::Value& listOf(Json::Value& root, const char* key) {
    // operator[] creates the member when it is absent; a non-array value is replaced.
    Json::Value& list = root[key];
    if (!list.isArray())
        list = Json::Value(Json::arrayValue);
    return list;
}

} // namespace

ColourOptionFile::ColourOptionFile(std::string userPath, std::string defaultPath)
    : userPath_(std::move(userPath)), defaultPath_(std::move(defaultPath)) {}

std::string ColourOptionFile::colourText(uint32_t argb) {
    char text[16];
    // Upper-case and zero-padded to eight digits; for example 0x1 gives "00000001".
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(argb));
    return text;
}

std::optional<uint32_t> ColourOptionFile::colourOfText(const std::string& text) {
    // At most eight digits, so shifting four bits per digit always fits in 32 bits; "FFF" reads as
    // 0x00000FFF.
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

Json::Value ColourOptionFile::readUserCopy() {
    Json::Value document;
    const JsonFileStatus status = loadJsonFile(userPath_, document);
    if (status == JsonFileStatus::Parsed)
        return document;
    // Only a file that exists but does not parse is moved aside; a rename failure is caught in
    // error and ignored.
    if (status != JsonFileStatus::Missing) {
        // Kept for the person to look at; the defaults take its place.
        std::error_code error;
        std::filesystem::rename(userPath_, userPath_ + ".bad", error);
    }
    // A null value tells load to fall back to the default copy.
    return Json::Value();
}

ColourOptions ColourOptionFile::load() {
    Json::Value document = readUserCopy();
    // The default copy is written out as the user's copy, so later loads and saves work on it.
    if (document.isNull()) {
        loadJsonFile(defaultPath_, document);
        writeJsonFile(userPath_, document);
    }
    ColourOptions options;
    const Json::Value& root = member(document, kRoot);
    options.selectedPreset = index(member(root, kPresetSelected));
    options.selectedSlot = index(member(root, kSlotSelected));
    const Json::Value& userSlots = member(root, kSlots);
    if (!userSlots.isArray())
        return options;
    // Reads at most 20 slots. Missing or colourless entries keep their defaults: not present,
    // colour 0xFFFFFFFF.
    for (Json::ArrayIndex i = 0; i < userSlots.size() && i < kPaletteColourCount; ++i) {
        const Json::Value& colour = member(userSlots[i], "color");
        if (!colour.isString())
            continue;
        ColourSlot& slot = options.userSlots[i];
        slot.present = true;
        const Json::Value& userData = member(userSlots[i], "UserData");
        // UserData is kept to its first 64 characters.
        slot.userData = userData.isString() ? userData.asString().substr(0, 64) : std::string();
        // Only slots marked "1" take their colour; any other slot keeps 0xFFFFFFFF even when its
        // colour text reads.
        if (slot.userData == "1") {
            if (std::optional<uint32_t> value = colourOfText(colour.asString()))
                slot.colour = *value;
            else
                slot.userData.clear(); // a slot whose colour cannot be read holds none
        }
    }
    return options;
}

// Sets "color" on all 20 items and leaves any other members of an item as read. selected is
// written as given; load ignores it later if it is out of range.
bool ColourOptionFile::savePresets(const std::array<uint32_t, kPaletteColourCount>& colours, int selected) {
    Json::Value document = readUserCopy();
    Json::Value& root = rootOf(document);
    Json::Value& list = listOf(root, kPresets);
    for (int i = 0; i < kPaletteColourCount; ++i) {
        // Indexing an array past its end grows it with null items, which the check below turns
        // into objects.
        Json::Value& item = list[static_cast<Json::ArrayIndex>(i)];
        if (!item.isObject())
            item = Json::Value(Json::objectValue);
        item["color"] = colourText(colours[static_cast<size_t>(i)]);
    }
    root[kPresetSelected] = selected;
    return writeJsonFile(userPath_, document);
}

// Writes "color" and "UserData" for all 20 slots, including ones that were not present when
// loaded.
bool ColourOptionFile::saveSlots(const std::array<ColourSlot, kPaletteColourCount>& userSlots, int selected) {
    Json::Value document = readUserCopy();
    Json::Value& root = rootOf(document);
    Json::Value& list = listOf(root, kSlots);
    for (int i = 0; i < kPaletteColourCount; ++i) {
        Json::Value& item = list[static_cast<Json::ArrayIndex>(i)];
        if (!item.isObject())
            item = Json::Value(Json::objectValue);
        item["color"] = colourText(userSlots[static_cast<size_t>(i)].colour);
        item["UserData"] = userSlots[static_cast<size_t>(i)].userData;
    }
    root[kSlotSelected] = selected;
    return writeJsonFile(userPath_, document);
}

} // namespace v38
