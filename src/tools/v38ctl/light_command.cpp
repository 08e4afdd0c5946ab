/*
 * Answers the light subcommand by driving a device kind's lighting logic on a manual clock, with
 * no device attached. effects builds the lighting for a kind and prints the number and name of
 * each effect its engine offers. frames first parses an effect number and options into a light
 * setting. It then builds the lighting with a seeded random source, loads an optional programme
 * and area list from JSON files, applies the setting, and prints one line of LED colours per
 * computed frame. Usage and file errors go to err as one line with exit status 2.
 */
#include "tools/v38ctl/light_command.h"

#include "core/devices/device_kinds.h"
#include "core/lighting/device_lighting.h"
#include "core/lighting/frame_run.h"
#include "core/lighting/light_lists.h"
#include "core/platform/text_utils.h"
#include "core/profiles/json_file.h"

#include <charconv>
#include <cstdio>

namespace v38::ctl {

namespace {

constexpr const char* kUsage =
    "usage: v38ctl light effects KIND | frames KIND EFFECT [--light B] [--speed S] [--fx D] [--multi 0|1] "
    "[--rgb RRGGBB] [--count N] [--seed N] [--programme FILE] [--area FILE]\n";

bool kindOf(const std::string& name, DeviceKindIndex& kind) {
    if (name == "keyboard")
        kind = kKindIndexKeyboard;
    else if (name == "mouse")
        kind = kKindIndexMouse;
    else if (name == "mousepad")
        kind = kKindIndexMousePad;
    else if (name == "headset")
        kind = kKindIndexHeadset;
    else
        return false;
    return true;
}

// Succeeds only when from_chars consumes the whole text and the value lies in [low, high], so
// "12x", "" and "-1" against a low of 0 all fail.
bool number(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// Reads the same three hex pairs as a key code, so "ff8000" gives red 255, green 128 and blue 0.
// rgb is unchanged on failure.
bool colour(const std::string& text, Rgb& rgb) {
    if (text.size() != 6)
        return false;
    uint8_t bytes[3];
    for (size_t i = 0; i < 3; ++i) {
        int hi = hexDigitValue(text[2 * i]), lo = hexDigitValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    rgb = {bytes[0], bytes[1], bytes[2]};
    return true;
}

int listEffects(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    DeviceKindIndex kind;
    if (args.size() != 2 || !kindOf(args[1], kind)) {
        err << "v38ctl: light effects takes one KIND: keyboard, mouse, mousepad or headset\n";
        return 2;
    }
    ManualClock clock;
    // The lighting is sized by the kind's light count, and the effect list comes from the engine
    // it wraps, reached through withEngine.
    DeviceLighting lighting(kind, deviceKind(kind).lightCount, clock);
    lighting.withEngine([&](LightingEngine&, EffectSet& effects, LightLoop&) {
        for (const EffectName& effect : effects.effectNames())
            out << effect.number << ' ' << effect.name << '\n';
        return 0;
    });
    return 0;
}

struct FrameOptions {
    LightSetting setting;
    // These are the defaults when no option is given: ten frames and seed 1.
    int64_t count = 10;
    int64_t seed = 1;
    std::string programme;
    std::string area;
};

bool parseFrameOptions(const std::vector<std::string>& args, FrameOptions& o, std::ostream& err) {
    int64_t effect = 0;
    if (!number(args[2], 0, 255, effect)) {
        err << "v38ctl: EFFECT must be a number from 0 to 255\n";
        return false;
    }
    // The effect number becomes the setting's selected item. Brightness 4, speed 2 and full red
    // are starting values that options may override.
    o.setting.selectItem = static_cast<uint8_t>(effect);
    o.setting.light = 4;
    o.setting.speed = 2;
    o.setting.red = 0xFF;
    // Options are read as name/value pairs starting at the word after EFFECT. A name given twice
    // keeps its last value, and a trailing name without a value is an error.
    for (size_t i = 3; i < args.size(); i += 2) {
        const std::string& name = args[i];
        if (i + 1 >= args.size()) {
            err << "v38ctl: " << name << " needs a value\n";
            return false;
        }
        const std::string& value = args[i + 1];
        int64_t n = 0;
        // Brightness and speed are taken as a profile stores them (one byte); the engine bounds them.
        auto byteOption = [&](uint8_t& field, int64_t high) {
            if (!number(value, 0, high, n)) {
                err << "v38ctl: " << name << " takes a number from 0 to " << high << '\n';
                return false;
            }
            field = static_cast<uint8_t>(n);
            return true;
        };
        bool ok = true;
        if (name == "--light")
            ok = byteOption(o.setting.light, 255);
        else if (name == "--speed")
            ok = byteOption(o.setting.speed, 255);
        else if (name == "--fx")
            ok = byteOption(o.setting.fx, 255);
        else if (name == "--multi")
            ok = byteOption(o.setting.multiColor, 1);
        else if (name == "--rgb") {
            Rgb rgb;
            if (!colour(value, rgb)) {
                err << "v38ctl: --rgb takes six hexadecimal digits RRGGBB\n";
                return false;
            }
            o.setting.red = rgb.red;
            o.setting.green = rgb.green;
            o.setting.blue = rgb.blue;
        } else if (name == "--count") {
            if (!number(value, 1, 1'000'000, o.count)) {
                err << "v38ctl: --count takes a number from 1 to 1000000\n";
                return false;
            }
        } else if (name == "--seed") {
            // The seed range matches uint32_t, to which printFrames casts it.
            if (!number(value, 0, 0xFFFFFFFFLL, o.seed)) {
                err << "v38ctl: --seed takes a number from 0 to 4294967295\n";
                return false;
            }
        } else if (name == "--programme") {
            o.programme = value;
        } else if (name == "--area") {
            o.area = value;
        } else {
            err << "v38ctl: unknown light frames option: " << name << '\n';
            return false;
        }
        if (!ok)
            return false;
    }
    return true;
}

bool loadDocument(const std::string& path, Json::Value& document, std::ostream& err) {
    if (loadJsonFile(path, document) != JsonFileStatus::Parsed || !document.isObject()) {
        err << "v38ctl: cannot read a JSON object from " << path << '\n';
        return false;
    }
    return true;
}

int printFrames(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    DeviceKindIndex kind;
    if (args.size() < 3 || !kindOf(args[1], kind)) {
        err << "v38ctl: light frames takes KIND (keyboard, mouse, mousepad or headset) and EFFECT\n";
        return 2;
    }
    FrameOptions options;
    if (!parseFrameOptions(args, options, err))
        return 2;
    ManualClock clock;
    // The random source is seeded from --seed, so effects that draw random values follow that
    // seed.
    DeviceLighting lighting(kind, deviceKind(kind).lightCount, clock,
                            std::make_unique<SeededRandom>(static_cast<uint32_t>(options.seed)));
    Json::Value document;
    if (!options.programme.empty()) {
        if (!loadDocument(options.programme, document, err))
            return 2;
        // The programme and the area list are loaded before the setting is applied, and one
        // document variable is reused for both files.
        lighting.loadProgramme(lightProgrammeFromJson(document));
    }
    if (!options.area.empty()) {
        if (!loadDocument(options.area, document, err))
            return 2;
        lighting.loadAreaList(areaListFromJson(document));
    }
    lighting.applyLightInfo(options.setting, true);
    std::string line;
    runLightFrames(lighting, clock, static_cast<int>(options.count),
                   [&](int64_t ms, const LedFrame& frame, int count) {
                       // line is reassigned for each frame, starting with the frame's time in
                       // milliseconds, so no text carries over between frames.
                       line = std::to_string(ms);
                       // Each LED token is a space, eight hex digits and the terminator, ten bytes
                       // in all. Red 255, green 0, blue 16 and intensity 128 give " ff001080".
                       char token[10];
                       for (int i = 0; i < count; ++i) {
                           const LedColour& led = frame[static_cast<size_t>(i)];
                           std::snprintf(token, sizeof token, " %02x%02x%02x%02x", led.red, led.green,
                                         led.blue, led.intensity);
                           line += token;
                       }
                       line += '\n';
                       out << line;
                   });
    return 0;
}

} // namespace

// Dispatches on the first word. Anything else, including no words at all, prints the usage and
// returns 2.
int runLightCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty() && args[0] == "effects")
        return listEffects(args, out, err);
    if (!args.empty() && args[0] == "frames")
        return printFrames(args, out, err);
    err << kUsage;
    return 2;
}

} // namespace v38::ctl
