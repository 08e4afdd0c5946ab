// The macro file ("<Guid>.mac"): its steps, identifier and name, read bounded and step by step.
#pragma once

#include "core/macros/macro_event.h"

#include <json/json.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace v38 {

// A macro holds at most this many steps (the recorder's limit); files are read up to this size.
constexpr size_t kMaxMacroSteps = 4000;
constexpr size_t kMaxMacroFileSize = 4 * 1024 * 1024;
constexpr int kMacroFileVersion = 64;

struct MacroDocument {
    std::string guid;
    std::string name;
    std::vector<MacroEvent> events;
    size_t skipped = 0; // elements of "Events" that are not steps
};

enum MacroFileResult : int {
    kMacroFileOk = 1,
    kMacroFileMissing = 0,
    kMacroFileTooLarge = -1,
    kMacroFileNotMacro = -2, // not JSON, not an object, or "Events" not an array
    kMacroFileTooManySteps = -3,
};

// Reads a macro document from text: every valid step in order, invalid ones skipped and counted.
int parseMacroText(std::string_view text, MacroDocument& document);
// The same from a file.
int readMacroFile(const std::string& path, MacroDocument& document);
// The stored form: "Events" (absent when empty), "Guid", "MacroName", "Version" 64.
Json::Value macroDocumentJson(const MacroDocument& document);

} // namespace v38
