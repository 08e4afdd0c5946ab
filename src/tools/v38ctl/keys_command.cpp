/*
 * Answers the keys subcommand. list walks the key catalogue and prints each entry's code bytes,
 * group and name id. describe turns six hex digits into a three-byte code, asks the key panel
 * logic how it would show that code, and prints the group, the controls that group shows and a
 * display name. Both paths write only to the given streams and report usage problems with exit
 * status 2.
 */
#include "tools/v38ctl/keys_command.h"

#include "core/keys/key_catalogue.h"
#include "core/keys/key_code_view.h"
#include "core/platform/text_utils.h"

#include <cstdio>

namespace v38::ctl {

namespace {

constexpr const char* kUsage = "usage: v38ctl keys list|describe TTPPQQ\n";

// Two lower-case hex digits plus the terminator fill the three-byte buffer exactly, so 10 gives
// "0a" and 255 gives "ff".
std::string hexByte(uint8_t value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", value);
    return text;
}

// Accepts exactly six characters, read as three byte pairs in the order type, p1, p2, so "0a1b2c"
// yields {0x0a, 0x1b, 0x2c}. code is left untouched when false is returned.
bool parseCode(const std::string& text, KeyCode& code) {
    if (text.size() != 6)
        return false;
    uint8_t bytes[3];
    for (size_t i = 0; i < 3; ++i) {
        int hi = hexDigitValue(text[2 * i]);
        int lo = hexDigitValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    code = {bytes[0], bytes[1], bytes[2]};
    return true;
}

// Looks the item up in its group's list and gives "none" for a negative index or one at or past
// the list size.
std::string_view itemName(int group, int item) {
    KeyListView list = keyListOfGroup(group);
    return item >= 0 && static_cast<size_t>(item) < list.size ? list.items[item].nameId
                                                              : std::string_view("none");
}

void describe(KeyCode code, std::ostream& out) {
    // Without a key there is no default code, and every macro index counts as present.
    KeyPanelValues v = showKeyCode(code, KeyCode{0xFF, 0xFF, 0xFF}, 256);
    // A negative group means the panel has no group for this code, so the raw bytes become the
    // name: code 01 02 03 prints "name device function 010203".
    if (v.group < 0) {
        out << "group none\ncontrols hidden\nname device function " << hexByte(code.type) << hexByte(code.p1)
            << hexByte(code.p2) << '\n';
        return;
    }
    out << "group " << v.group << ' ' << kFunctionGroupNames[static_cast<size_t>(v.group)] << '\n';
    // The group's own name is the default, and the keyboard, macro and item cases replace it.
    std::string_view name = kFunctionGroupNames[static_cast<size_t>(v.group)];
    out << "controls";
    switch (v.group) {
    case kGroupSwing:
    case kGroupWheel:
        out << " direction=" << v.direction << " count=" << v.count << " delay=" << v.delay
            << " speed=" << v.speed;
        break;
    case kGroupFire:
        out << " interval=" << v.interval << " count=" << v.count;
        break;
    case kGroupKeyboard:
        out << " modifier=" << v.modifierOption << " usage=" << hexByte(v.usage);
        // An unknown key takes precedence over empty key text, and empty text ends up printed as
        // "none".
        name = v.unknownKey     ? std::string_view("unknown")
               : v.keyTextEmpty ? std::string_view("")
                                : v.keyNameId;
        if (name.empty())
            name = "none";
        break;
    case kGroupMacro:
        out << " macro=" << v.macroItem << " end=" << v.endCondition;
        if (v.repeatShown)
            out << " repeat=" << v.repeatCount;
        name = kMacroEndConditions[static_cast<size_t>(v.endCondition)];
        break;
    default:
        out << " item=" << v.item;
        name = itemName(v.group, v.item);
        break;
    }
    out << "\nname " << name << '\n';
}

} // namespace

int runKeysCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && args[0] == "list") {
        for (const CatalogueEntry& e : keyCatalogue())
            out << hexByte(e.code.type) << ' ' << hexByte(e.code.p1) << ' ' << hexByte(e.code.p2) << ' '
                << e.group << ' ' << e.nameId << '\n';
        return 0;
    }
    if (args.size() == 2 && args[0] == "describe") {
        KeyCode code;
        if (!parseCode(args[1], code)) {
            err << "v38ctl keys: \"" << args[1] << "\" is not six hexadecimal digits\n";
            return 2;
        }
        describe(code, out);
        return 0;
    }
    err << kUsage;
    return 2;
}

} // namespace v38::ctl
