// What the families' "apply", "show" and "set" commands share: number and hex arguments, the search
// for a family's command interface among the attached HID interfaces, and the "light" setting's
// arguments.
#pragma once

#include "core/devices/supported_interface.h"
#include "core/operations/setting_operation.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace v38::ctl {

bool parseInt(const std::string& text, int& value);
// Exactly digits hexadecimal digits.
bool parseHex(const std::string& text, size_t digits, uint32_t& value);
// Lower-case hexadecimal, zero-padded to digits.
std::string hexText(uint32_t value, int digits);

// The path of the first of rows, in the order given, among the attached HID interfaces; "" (and
// kRowNone) when none is attached.
std::string findInterface(std::initializer_list<SupportedInterfaceRow> rows, SupportedInterfaceRow& found);

// One step of an operation as the kind commands print it: "NAME RESULT" (with " ok" or " failed" when
// withVerdict) or "NAME skipped".
void printStep(const ProfileApplyStep& step, std::ostream& out, bool withVerdict = false);

// "L-H" of a number argument of the operation table.
std::string rangeText(const OperationArgument& argument);

// "light EFFECT [--light B] [--speed S] [--fx D] [--multi 0|1] [--rgb RRGGBB]" into the values of the
// kind's "light" operation, with the ranges of its table entry. args as after "set KIND", args[0]
// being "light". 0 when every argument is valid; otherwise 2 after one line on err ("v38ctl set KIND:
// ...", or usage when the words do not pair up).
int parseLightArguments(const std::vector<std::string>& args, DeviceKindIndex kind, const char* kindWord,
                        const char* usage, OperationValues& values, std::ostream& err);

} // namespace v38::ctl
