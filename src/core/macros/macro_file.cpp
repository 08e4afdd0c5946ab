/*
 * Reads and writes the JSON form of a macro file. readMacroFile bounds the read by size and passes
 * the bytes to parseMacroText, which bounds the step count before building any step.
 * macroDocumentJson writes the same fields back. Both readers clear the document first, and every
 * failure returns before any field is set, so a failed read leaves it empty.
 */
#include "core/macros/macro_file.h"

#include "core/platform/file_io.h"
#include "core/profiles/json_fields.h"
#include "core/profiles/json_file.h"

namespace v38 {

int parseMacroText(std::string_view text, MacroDocument& document) {
    document = {};
    if (text.size() > kMaxMacroFileSize)
        return kMacroFileTooLarge;
    // Anything after an embedded NUL byte is ignored.
    text = text.substr(0, text.find('\0'));
    Json::Value root;
    if (!parseJsonText(text, root) || !root.isObject())
        return kMacroFileNotMacro;
    const Json::Value& events = jsonMember(root, "Events");
    // A file without "Events" is a macro with no steps.
    if (!events.isNull() && !events.isArray())
        return kMacroFileNotMacro;
    // The limit applies to the raw array, so invalid elements count toward it as well.
    if (events.size() > kMaxMacroSteps)
        return kMacroFileTooManySteps;
    document.guid = jsonText(jsonMember(root, "Guid"));
    document.name = jsonText(jsonMember(root, "MacroName"));
    document.events.reserve(events.size());
    for (const Json::Value& element : events) {
        MacroEvent event;
        // A bad element is counted in skipped and does not stop the read.
        if (macroEventFromJson(element, event))
            document.events.push_back(event);
        else
            ++document.skipped;
    }
    return kMacroFileOk;
}

int readMacroFile(const std::string& path, MacroDocument& document) {
    document = {};
    std::string bytes;
    switch (readFileCapped(path, kMaxMacroFileSize, bytes)) {
    case FileReadStatus::Ok:
        return parseMacroText(bytes, document);
    case FileReadStatus::Missing:
        return kMacroFileMissing;
    case FileReadStatus::TooLarge:
        return kMacroFileTooLarge;
    default:
        return kMacroFileNotMacro;
    }
}

Json::Value macroDocumentJson(const MacroDocument& document) {
    Json::Value root(Json::objectValue);
    // An empty macro is written without an "Events" key, which the reader takes as no steps.
    if (!document.events.empty()) {
        Json::Value& events = root["Events"];
        events = Json::Value(Json::arrayValue);
        for (const MacroEvent& event : document.events)
            events.append(macroEventToJson(event));
    }
    root["Guid"] = document.guid;
    root["MacroName"] = document.name;
    root["Version"] = kMacroFileVersion;
    return root;
}

} // namespace v38
