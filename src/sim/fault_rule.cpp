/*
 * Maps fault kinds to their command-line names and reads and writes fault rules in the
 * "CMD[:PACKET]=KIND[xCOUNT]" form. parseFaultSpec trims the text and splits it at the first '='.
 * It reads the command and optional packet number through parseNumber, peels an optional trailing
 * count off the action, and looks the kind up in kKindNames. faultKindName and formatFaultSpec use
 * that same table, so names stay in step both ways. formatFaultSpec leaves out a count equal to
 * the default the parser would choose, so a parsed rule formats to text that parses back to it.
 */
#include "sim/fault_rule.h"

#include <array>
#include <utility>

namespace v38::sim {

namespace {

// One entry per FaultKind; the array size must match the entry count, and this order is the order
// the names are listed in parseFaultSpec's error message.
constexpr std::array<std::pair<FaultKind, const char*>, 10> kKindNames = {{
    {FaultKind::NoAnswer, "no-answer"},
    {FaultKind::StaleAnswerFirst, "stale"},
    {FaultKind::StatusFF, "status-ff"},
    {FaultKind::StatusFE, "status-fe"},
    {FaultKind::Unreachable, "unreachable"},
    {FaultKind::WriteFailure, "write-fail"},
    {FaultKind::UnplugDuringTransfer, "unplug"},
    {FaultKind::ForeignAnswers, "foreign"},
    {FaultKind::ShortAnswer, "short"},
    {FaultKind::CorruptAnswer, "corrupt"},
}};

// Only spaces and tabs are stripped; any other whitespace stays and makes the number or name parse
// fail later.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Unsigned number up to limit; decimal, or hexadecimal after 0x when hexAllowed.
bool parseNumber(std::string_view text, bool hexAllowed, uint32_t limit, uint32_t& value) {
    // "0x1F" switches to base 16 and reads "1F" as 31. A bare "0x" is not longer than 2, so it
    // stays decimal and then fails on the 'x'.
    unsigned base = 10;
    if (hexAllowed && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // At most 10 digits. Checking the limit after every digit keeps the 64-bit accumulator far
    // from overflow; with limit 0xFF, "256" fails at its last digit.
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t number = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        number = number * base + digit;
        if (number > limit)
            return false;
    }
    // value is written only on success, so a failed parse leaves the caller's variable as it was.
    value = static_cast<uint32_t>(number);
    return true;
}

} // namespace

// Linear search over ten entries; a value missing from the table yields "unknown".
const char* faultKindName(FaultKind kind) {
    for (const auto& [own, name] : kKindNames)
        if (own == kind)
            return name;
    return "unknown";
}

bool faultKindFromName(std::string_view name, FaultKind& kind) {
    for (const auto& [own, text] : kKindNames) {
        if (name == text) {
            kind = own;
            return true;
        }
    }
    return false;
}

// "6:3=status-fe" gives command 6, packet 3, kind StatusFE and remaining 1. The rule is built in a
// local and copied out only at the end, so every early return leaves the caller's rule untouched.
bool parseFaultSpec(std::string_view text, FaultRule& rule, std::string& error) {
    // Bounds both the packet number and the count.
    constexpr uint32_t kMaxCount = 1000000;
    text = trimmed(text);
    // The length cap applies after the outer spaces are trimmed.
    if (text.size() > 64) {
        error = "fault rule too long";
        return false;
    }
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        error = "fault rule \"" + std::string(text) + "\" lacks '=' (expected CMD[:PACKET]=KIND[xCOUNT])";
        return false;
    }
    std::string_view target = trimmed(text.substr(0, equals));
    std::string_view action = trimmed(text.substr(equals + 1));

    FaultRule parsed;
    std::string_view commandText = target;
    bool packetGiven = false;
    // The packet part accepts decimal only, unlike the command.
    if (size_t colon = target.find(':'); colon != std::string_view::npos) {
        commandText = trimmed(target.substr(0, colon));
        std::string_view packetText = trimmed(target.substr(colon + 1));
        if (!parseNumber(packetText, false, kMaxCount, parsed.packet)) {
            error = "bad packet number \"" + std::string(packetText) + "\"";
            return false;
        }
        // ":0" counts as no packet number, so its default count is 0 (no limit) like a rule
        // without a colon.
        packetGiven = parsed.packet != 0;
    }
    uint32_t command = 0;
    if (!parseNumber(commandText, true, 0xFF, command)) {
        error = "bad command code \"" + std::string(commandText) + "\" (0-255, decimal or 0x hex)";
        return false;
    }
    parsed.command = static_cast<uint8_t>(command);

    std::string_view kindText = action;
    parsed.remaining = packetGiven ? 1 : 0;
    // A count is an 'x' followed only by digits; no kind name ends that way.
    if (size_t x = action.rfind('x'); x != std::string_view::npos && x + 1 < action.size()) {
        uint32_t count = 0;
        // When the text after the last 'x' is not a valid count, the whole action stays the kind
        // name and fails as an unknown fault. "3=no-answerx5" gives count 5, and "x0" gives 0,
        // meaning no limit.
        if (parseNumber(trimmed(action.substr(x + 1)), false, kMaxCount, count)) {
            parsed.remaining = count;
            kindText = trimmed(action.substr(0, x));
        }
    }
    if (!faultKindFromName(kindText, parsed.kind)) {
        error = "unknown fault \"" + std::string(kindText) + "\" (expected ";
        // Joins every table name with ", " and puts " or " before the last one.
        for (size_t i = 0; i < kKindNames.size(); ++i)
            error += std::string(i == 0                       ? ""
                                 : i + 1 == kKindNames.size() ? " or "
                                                              : ", ") +
                     kKindNames[i].second;
        error += ")";
        return false;
    }
    rule = parsed;
    return true;
}

// The command is always written in decimal, so "0x1A=short" comes back as "26=short".
std::string formatFaultSpec(const FaultRule& rule) {
    std::string text = std::to_string(rule.command);
    if (rule.packet != 0)
        text += ":" + std::to_string(rule.packet);
    text += "=";
    text += faultKindName(rule.kind);
    // With packet 3, a remaining count of 1 is the default and is omitted, while 4 gives "x4".
    // Without a packet, 0 is omitted and 2 gives "x2".
    bool defaultCount = rule.packet != 0 ? rule.remaining == 1 : rule.remaining == 0;
    if (!defaultCount)
        text += "x" + std::to_string(rule.remaining);
    return text;
}

} // namespace v38::sim
