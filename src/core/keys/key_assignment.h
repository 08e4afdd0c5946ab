// The key assignment's rules shared by the key panel and the command line (the write of the keys
// with the macros they bind is writeKeysAndMacros): the rule that keeps a mouse its left button, the message
// for macros that do not fit, and the names a key function is shown by.
#pragma once

#include "core/keys/key_catalogue.h"
#include "core/profiles/profile_records.h"

#include <string>
#include <string_view>
#include <vector>

namespace v38 {

class CZelvixUSBDevice;

// Whether giving key `position` the function leaves some key of the list on the left button (or the
// list had none to lose).
bool keepsLeftButton(const std::vector<KeyAssignmentRecord>& keys, int position, const KeyFunction& function);
// Whether key `position` holds the left button and no other key does.
bool holdsOnlyLeftButton(const std::vector<KeyAssignmentRecord>& keys, int position);

// The message for a refused macro image: the text id and the number it is formatted with. result is
// writeMacros' (not 0); capacity the device's macro memory in bytes.
struct KeyWriteMessage {
    std::string_view textId;
    int number = 0;
    bool hasNumber = false;
};
KeyWriteMessage macroWriteMessage(int result, int capacity);

// The names a key function is shown by, as text ids in order (for example a modifier's and a key's,
// or a list item's). A macro binding gives the macro group's id and its index in macroIndex.
struct KeyFunctionName {
    std::vector<std::string_view> ids;
    int macroIndex = -1;
    bool isDefault = false;
};
KeyFunctionName keyFunctionName(KeyCode code, KeyCode defaultCode);

// The code of an assignment record, and its default's.
inline KeyCode assignedCode(const KeyAssignmentRecord& key) {
    return {key.assigned[0], key.assigned[1], key.assigned[2]};
}
inline KeyCode defaultCode(const KeyAssignmentRecord& key) {
    return {key.defaults[0], key.defaults[1], key.defaults[2]};
}

} // namespace v38
