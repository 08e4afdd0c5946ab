// MacroStore: the macros of one keyboard or mouse data folder. It owns "macro.config" (the list of
// names and identifiers, whose order is the macro index key bindings use) and one "<Guid>.mac" file
// per saved macro. Every operation re-reads the list and writes it back whole.
#pragma once

#include "core/macros/macro_file.h"
#include "core/platform/folder_lock.h"
#include "core/platform/timestamp_id.h"

#include <functional>
#include <string>
#include <vector>

namespace v38 {

struct MacroEntry {
    std::string name; // "MacroName"
    std::string guid; // "Guid"
    bool operator==(const MacroEntry&) const = default;
};

enum MacroResult : int {
    kMacroDone = 1,
    kMacroRefused = 0,       // the list holds 50 macros, or the name is taken
    kMacroBlankName = 2,     // rename to a blank name
    kMacroWriteFailed = -1,  // a file could not be written; what was written before is as it was
    kMacroBadIndex = -2,     // no macro has the index
    kMacroBadFile = -3,      // an import source that is not a macro, too large or too long
    kMacroBadGuid = -4,      // the list names the macro with an identifier unfit for a file name
    kMacroInvalidName = -5,  // a name with control characters or too long
    kMacroRepairFailed = -6, // the key bindings could not be repaired; nothing was deleted
};

class MacroStore {
public:
    static constexpr int kMaxMacros = 50;
    static constexpr size_t kMaxNameLength = 255;
    static constexpr const char* kListFileName = "macro.config";

    // The device data folder, ending in '/'.
    void setFolder(const std::string& folder) { folder_ = folder; }
    const std::string& folder() const { return folder_; }
    void setClock(WallClock clock) { clock_ = std::move(clock); }

    // The list as "macro.config" holds it (at most kMaxMacros + a margin are read).
    std::vector<MacroEntry> readList() const;
    // Folder + guid + ".mac", or "" when the index or the identifier is unusable.
    std::string macroFilePath(int index) const;

    // Appends "macro_%d" with the lowest free number (letter case ignored), or the wanted name when
    // one is given (refused as rename refuses it). No macro file is made.
    int addMacro(std::string& name, const std::string& wanted = {});
    // 2 for a blank name, 0 when any macro (itself included) has the name without regard to case.
    int renameMacro(int index, const std::string& name);
    // Removes macro index: first repair(index) fixes the key bindings that refer to it (a false
    // result stops everything), then the list is rewritten, then the macro file goes.
    int deleteMacro(int index, const std::function<bool(int)>& repair);
    // Appends the macro file at path, named by its file title (replaced by 2, 3, ... while taken),
    // as a new macro with its own identifier; its valid steps are stored, invalid ones counted in
    // skipped. Refused at 50 macros and for sources that are not macros.
    int importMacro(const std::string& path, std::string& name, size_t& skipped);
    // Writes the macro's saved form to path (an empty macro when it was never saved).
    int exportMacro(int index, const std::string& path) const;

    // The macro's steps; a macro without a file has none.
    int loadSteps(int index, MacroDocument& document) const;
    // Stores steps as the macro's file under its current name. A file there that is not a macro is
    // moved aside first.
    int saveSteps(int index, const std::vector<MacroEvent>& steps);
    // The steps of the listed macros in list order, as the macro image takes them.
    int loadMacrosForImage(const std::vector<int>& indices,
                           std::vector<std::vector<MacroEvent>>& macros) const;

private:
    std::vector<MacroEntry> entriesOf(const Json::Value& root) const;
    bool loadListDocument(Json::Value& root) const;
    bool lockFolder(FolderLock& lock) const;
    bool writeList(Json::Value& root, const std::vector<MacroEntry>& entries) const;
    std::string newIdentifier(const std::vector<MacroEntry>& entries) const;
    std::string listPath() const { return folder_ + kListFileName; }

    std::string folder_;
    WallClock clock_;
};

} // namespace v38
