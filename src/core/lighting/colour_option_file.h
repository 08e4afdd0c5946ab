// "color_option_info.config": the palette window's chosen preset and its user colour slots, kept per
// user. Colours are 8 upper-case hexadecimal digits (alpha first). Members the window does not know are
// written back as read. A file that does not parse is moved aside ("name.bad") before the default copy
// replaces it; values out of range are ignored, never trusted.
#pragma once

#include <json/json.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace v38 {

constexpr const char* kColourOptionFileName = "color_option_info.config";
constexpr int kPaletteColourCount = 20;

struct ColourSlot {
    bool present = false; // the file has the slot with a "color"
    uint32_t colour = 0xFFFFFFFF;
    std::string userData; // "1" when the slot holds a colour the person picked
};

struct ColourOptions {
    std::optional<int> selectedPreset;
    std::optional<int> selectedSlot;
    std::array<ColourSlot, kPaletteColourCount> userSlots{};
};

class ColourOptionFile {
public:
    ColourOptionFile(std::string userPath, std::string defaultPath);

    // Reads the user's copy; when it is missing or unreadable, the default copy is read and written
    // whole to the user's path.
    ColourOptions load();
    // Each reads the user's copy again, changes its members and writes it back; false when the write
    // failed (the old file is then intact).
    bool savePresets(const std::array<uint32_t, kPaletteColourCount>& colours, int selected);
    bool saveSlots(const std::array<ColourSlot, kPaletteColourCount>& userSlots, int selected);

    static std::string colourText(uint32_t argb);
    // nullopt for text that is not 1-8 hexadecimal digits.
    static std::optional<uint32_t> colourOfText(const std::string& text);

private:
    Json::Value readUserCopy();

    std::string userPath_;
    std::string defaultPath_;
};

} // namespace v38
