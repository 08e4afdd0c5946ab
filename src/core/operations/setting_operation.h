// One change a front end can make to a device: its name, the kind it belongs to, its arguments with
// their ranges, and the device steps that carry it out. The panels, v38ctl and any later front end
// run the same entry with the same values, so a change leaves the same profile and device memory
// whoever asked for it.
#pragma once

#include "core/devices/device_abilities.h"
#include "core/devices/device_kinds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace v38 {

class CZelvixUSBDevice;

// Results of an operation beyond the device's own codes.
constexpr int kOperationDone = 1;
constexpr int kOperationUnknown = -500;     // no entry of that name for the kind
constexpr int kOperationBadArgument = -501; // a value missing or outside its range
constexpr int kOperationWrongDevice = -502; // the device object is not of the entry's kind

enum class ArgumentType : uint8_t {
    Number,  // low .. high
    Colour,  // 0xRRGGBB
    KeyCode, // 0xTTPPQQ
    Text,    // OperationValues::text, 1 .. high bytes
};

struct OperationArgument {
    const char* name;
    ArgumentType type;
    int64_t low;
    int64_t high;
    bool optional = false; // may be left out: what the profile holds stays
};

constexpr size_t kMaxOperationArguments = 12;

// The values of one call, by the entry's argument order.
struct OperationValues {
    std::array<std::optional<int64_t>, kMaxOperationArguments> values{};
    std::string text;

    bool given(size_t index) const { return index < values.size() && values[index].has_value(); }
    int64_t at(size_t index) const { return given(index) ? *values[index] : 0; }
    OperationValues& set(size_t index, int64_t value) {
        values.at(index) = value;
        return *this;
    }
};

// What the steps did: each device write in the order it ran, the first refusal's code, and a short
// note on a value the device adjusted (the mouse's DPI rounded to its step).
struct OperationOutcome {
    int result = kOperationDone;
    std::vector<ProfileApplyStep> steps;
    int refusal = 0; // the device's own code for the refusal, where it says more than result
    std::string note;

    bool done() const { return result == kOperationDone; }
};

using OperationStep = int (*)(CZelvixUSBDevice& device, const OperationValues& values,
                              OperationOutcome& outcome);

struct SettingOperation {
    const char* name; // the word of "v38ctl set KIND NAME"
    DeviceKindIndex kind;
    std::span<const OperationArgument> arguments;
    OperationStep run;
};

} // namespace v38
