#include "tools/v38ctl/setting_arguments.h"

#include "core/hid/hid_channel.h"
#include "core/hid/hid_path.h"

#include <charconv>
#include <cstdio>

namespace v38::ctl {
namespace {

int outOfRange(const char* kind, const std::string& setting, const char* range, std::ostream& err) {
    err << "v38ctl set " << kind << ": value out of range for " << setting << " (" << range << ")\n";
    return 2;
}

} // namespace

bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool parseHex(const std::string& text, size_t digits, uint32_t& value) {
    if (text.size() != digits)
        return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
    return ec == std::errc() && ptr == end;
}

std::string hexText(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

std::string findInterface(std::initializer_list<SupportedInterfaceRow> rows, SupportedInterfaceRow& found) {
    found = kRowNone;
    HidChannel scanner;
    if (!scanner.enumerate())
        return {};
    std::string path;
    size_t best = rows.size();
    while (const std::string* candidate = scanner.nextPath()) {
        HidPathFields fields = parseHidPathFields(*candidate);
        HidChannel probe;
        if (!probe.open(*candidate, false, false, true, false))
            continue;
        const int row = findSupportedInterfaceRow(probe.vendorId(), probe.productId(), fields.interfaceNumber,
                                                  fields.collectionNumber, probe.usagePage(), probe.usage());
        size_t rank = 0;
        for (SupportedInterfaceRow wanted : rows) {
            if (rank >= best)
                break;
            if (row == wanted) {
                best = rank;
                path = *candidate;
                found = wanted;
                break;
            }
            ++rank;
        }
        if (best == 0)
            break;
    }
    return path;
}

int parseLightArguments(const std::vector<std::string>& args, const char* kind, const char* usage,
                        LightArguments& parsed, std::ostream& err) {
    const size_t n = args.size();
    if (n < 2 || n % 2 != 0) {
        err << usage;
        return 2;
    }
    if (!parseInt(args[1], parsed.effect) || parsed.effect < 0 || parsed.effect > 255)
        return outOfRange(kind, "light", "EFFECT 0-255", err);
    for (size_t i = 2; i + 1 < n; i += 2) {
        const std::string& option = args[i];
        int value = 0;
        if (option == "--rgb") {
            uint32_t colour = 0;
            if (!parseHex(args[i + 1], 6, colour))
                return outOfRange(kind, option, "RRGGBB", err);
            parsed.rgb = colour;
        } else if (option == "--light" || option == "--speed") {
            if (!parseInt(args[i + 1], value) || value < 0 || value > 4)
                return outOfRange(kind, option, "0-4", err);
            (option == "--light" ? parsed.light : parsed.speed) = static_cast<uint8_t>(value);
        } else if (option == "--fx") {
            if (!parseInt(args[i + 1], value) || value < 0 || value > 255)
                return outOfRange(kind, option, "0-255", err);
            parsed.fx = static_cast<uint8_t>(value);
        } else if (option == "--multi") {
            if (!parseInt(args[i + 1], value) || value < 0 || value > 1)
                return outOfRange(kind, option, "0-1", err);
            parsed.multi = static_cast<uint8_t>(value);
        } else {
            err << "v38ctl set " << kind << ": unknown option \"" << option << "\" for light\n";
            return 2;
        }
    }
    return 0;
}

void applyLightArguments(const LightArguments& arguments, LightSetting& light) {
    light.selectItem = static_cast<uint8_t>(arguments.effect);
    if (arguments.light)
        light.light = *arguments.light;
    if (arguments.speed)
        light.speed = *arguments.speed;
    if (arguments.fx)
        light.fx = *arguments.fx;
    if (arguments.multi)
        light.multiColor = *arguments.multi;
    if (arguments.rgb) {
        light.red = static_cast<uint8_t>(*arguments.rgb >> 16);
        light.green = static_cast<uint8_t>(*arguments.rgb >> 8);
        light.blue = static_cast<uint8_t>(*arguments.rgb);
    }
}

} // namespace v38::ctl
