/*
 * Keeps a data folder's macro list and its per-macro step files. Operations that change the list
 * take a FolderLock, load the list document and rebuild entries from its MacroInfo array. They
 * then change the entries and write MacroInfo back into the same document. Step files are named
 * after each entry's identifier, which macroFilePath finds by index and checks before use. Every
 * operation reports a MacroResult code.
 */
#include "core/macros/macro_store.h"

#include "core/platform/data_folders.h"
#include "core/platform/debug_log.h"
#include "core/platform/file_io.h"
#include "core/platform/text_utils.h"
#include "core/profiles/json_fields.h"
#include "core/profiles/json_file.h"

#include <algorithm>

namespace v38 {

namespace {

// A hand-edited list may be longer than the panel allows; reading stops well beyond it.
constexpr size_t kMaxListRead = 1000;

// Names compare without regard to letter case, so "Macro_1" clashes with "macro_1".
bool nameTaken(const std::vector<MacroEntry>& entries, const std::string& name) {
    return std::any_of(entries.begin(), entries.end(),
                       [&name](const MacroEntry& e) { return equalsIgnoringCase(e.name, name); });
}

// Rejects names longer than kMaxNameLength bytes, text that is not valid UTF-8, and any control
// byte below 0x20; blank names are checked separately by the callers.
bool validName(const std::string& name) {
    if (name.size() > MacroStore::kMaxNameLength || !isValidUtf8(name))
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

} // namespace

bool MacroStore::loadListDocument(Json::Value& root) const {
    // A list that exists but cannot be used is moved aside before it is rewritten; one that cannot
    // be read at all is never rewritten.
    if (!loadJsonDocumentForRewrite(listPath(), root))
        return false;
    // A readable document that is not an object is replaced by an empty object, so writeList can
    // assign its member.
    if (!root.isObject())
        root = Json::Value(Json::objectValue);
    return true;
}

bool MacroStore::lockFolder(FolderLock& lock) const {
    if (lock.lock(folder_))
        return true;
    // The lock's error goes to the debug log; callers turn the failure into kMacroWriteFailed.
    debugOutput(lock.error());
    return false;
}

std::vector<MacroEntry> MacroStore::entriesOf(const Json::Value& root) const {
    std::vector<MacroEntry> entries;
    const Json::Value& info = jsonMember(root, "MacroInfo");
    size_t count = std::min(jsonArraySize(info), kMaxListRead);
    for (size_t i = 0; i < count; ++i) {
        const Json::Value& item = jsonElement(info, i);
        // Each element contributes only its MacroName and Guid text, and writeList rebuilds items
        // from these two fields alone, so any other field in an element is dropped on the next
        // write.
        entries.push_back({jsonText(jsonMember(item, "MacroName")), jsonText(jsonMember(item, "Guid"))});
    }
    return entries;
}

std::vector<MacroEntry> MacroStore::readList() const {
    return entriesOf(loadJsonFile(listPath()));
}

bool MacroStore::writeList(Json::Value& root, const std::vector<MacroEntry>& entries) const {
    Json::Value info(Json::arrayValue);
    for (const MacroEntry& e : entries) {
        Json::Value item(Json::objectValue);
        item["MacroName"] = e.name;
        item["Guid"] = e.guid;
        info.append(item);
    }
    // Only MacroInfo is replaced; the other members of the loaded root are written back as they
    // were.
    root["MacroInfo"] = info;
    return writeJsonFile(listPath(), root);
}

std::string MacroStore::macroFilePath(int index) const {
    // The list is read afresh rather than taken from a caller, so inside deleteMacro it still
    // shows the entry that is about to be erased.
    std::vector<MacroEntry> entries = readList();
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return {};
    // The identifier becomes a file name: it must not lead out of the folder.
    const std::string& guid = entries[static_cast<size_t>(index)].guid;
    if (!isSafePathComponent(guid))
        return {};
    return folder_ + guid + ".mac";
}

std::string MacroStore::newIdentifier(const std::vector<MacroEntry>& entries) const {
    return makeUniqueTimestampId(
        [&](const std::string& id) {
            // An identifier counts as taken when a .mac file of that name exists or any listed
            // entry already uses it; callers treat an empty result as a write failure.
            return fileExists(folder_ + id + ".mac") ||
                   std::any_of(entries.begin(), entries.end(),
                               [&id](const MacroEntry& e) { return e.guid == id; });
        },
        clock_);
}

int MacroStore::addMacro(std::string& name, const std::string& wanted) {
    name.clear();
    FolderLock lock;
    Json::Value root;
    if (!lockFolder(lock) || !loadListDocument(root))
        return kMacroWriteFailed;
    std::vector<MacroEntry> entries = entriesOf(root);
    // The cap is checked before the name, so a full list refuses even a valid new name.
    if (entries.size() >= kMaxMacros)
        return kMacroRefused;
    std::string candidate = wanted;
    if (!wanted.empty()) {
        if (isBlank(wanted))
            return kMacroBlankName;
        if (!validName(wanted))
            return kMacroInvalidName;
        if (nameTaken(entries, wanted))
            return kMacroRefused;
    }
    if (wanted.empty()) {
        // The loop starts at macro_1 and counts up while the name is taken: with macro_1 and
        // MACRO_2 listed, it ends at macro_3.
        for (int n = 1; candidate.empty() || nameTaken(entries, candidate); ++n)
            candidate = "macro_" + std::to_string(n);
    }
    std::string id = newIdentifier(entries);
    if (id.empty())
        return kMacroWriteFailed;
    // Only the list gains the entry; until saveSteps writes the .mac file, loadSteps reads the
    // macro as having no steps.
    entries.push_back({candidate, id});
    if (!writeList(root, entries))
        return kMacroWriteFailed;
    // name is set only after the list is written, so it stays empty on every failure.
    name = candidate;
    return kMacroDone;
}

int MacroStore::renameMacro(int index, const std::string& name) {
    FolderLock lock;
    Json::Value root;
    if (!lockFolder(lock) || !loadListDocument(root))
        return kMacroWriteFailed;
    std::vector<MacroEntry> entries = entriesOf(root);
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return kMacroBadIndex;
    if (isBlank(name))
        return kMacroBlankName;
    if (!validName(name))
        return kMacroInvalidName;
    // Because the renamed entry is compared too, a rename that changes only letter case is
    // refused.
    if (nameTaken(entries, name))
        return kMacroRefused;
    entries[static_cast<size_t>(index)].name = name;
    return writeList(root, entries) ? kMacroDone : kMacroWriteFailed;
}

int MacroStore::deleteMacro(int index, const std::function<bool(int)>& repair) {
    FolderLock lock;
    Json::Value root;
    if (!lockFolder(lock) || !loadListDocument(root))
        return kMacroWriteFailed;
    std::vector<MacroEntry> entries = entriesOf(root);
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return kMacroBadIndex;
    // The path is resolved before the list changes, while index still names this macro.
    std::string path = macroFilePath(index);
    // Bindings first: should the list change first and the repair then fail, keys would point at
    // the wrong macros.
    if (repair && !repair(index))
        return kMacroRepairFailed;
    entries.erase(entries.begin() + index);
    if (!writeList(root, entries))
        return kMacroWriteFailed;
    // An unusable identifier leaves the path empty: the entry is still removed, but no file is
    // deleted.
    if (!path.empty())
        removeFile(path);
    return kMacroDone;
}

int MacroStore::importMacro(const std::string& path, std::string& name, size_t& skipped) {
    name.clear();
    skipped = 0;
    if (path.empty())
        return kMacroBadFile;
    FolderLock lock;
    Json::Value root;
    if (!lockFolder(lock) || !loadListDocument(root))
        return kMacroWriteFailed;
    std::vector<MacroEntry> entries = entriesOf(root);
    if (entries.size() >= kMaxMacros)
        return kMacroRefused;
    MacroDocument document;
    if (readMacroFile(path, document) != kMacroFileOk)
        return kMacroBadFile;
    // The source's file title is the suggested name; a title that is invalid or blank falls back
    // to "macro".
    std::string candidate = fileTitle(path);
    if (!validName(candidate) || isBlank(candidate))
        candidate = "macro";
    // With "macro" and "2" already listed, the loop tries "2", finds it taken, and settles on "3".
    for (int k = 2; nameTaken(entries, candidate); ++k)
        candidate = std::to_string(k);
    std::string id = newIdentifier(entries);
    if (id.empty())
        return kMacroWriteFailed;
    document.guid = id;
    document.name = candidate;
    // The macro file first: a list entry without its file would only read as empty, but a file
    // written after the list could fail and leave a name without steps.
    if (!writeJsonFile(folder_ + id + ".mac", macroDocumentJson(document)))
        return kMacroWriteFailed;
    entries.push_back({candidate, id});
    if (!writeList(root, entries)) {
        // The file just written is removed again, so a failed list write leaves the folder without
        // an orphaned file.
        removeFile(folder_ + id + ".mac");
        return kMacroWriteFailed;
    }
    name = candidate;
    skipped = document.skipped;
    return kMacroDone;
}

int MacroStore::exportMacro(int index, const std::string& path) const {
    std::vector<MacroEntry> entries = readList();
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return kMacroBadIndex;
    MacroDocument document;
    if (int result = loadSteps(index, document); result != kMacroDone)
        return result;
    // The export carries the identifier and name from the list, not whatever the stored file held.
    document.guid = entries[static_cast<size_t>(index)].guid;
    document.name = entries[static_cast<size_t>(index)].name;
    return writeJsonToUserFile(path, macroDocumentJson(document)) ? kMacroDone : kMacroWriteFailed;
}

int MacroStore::loadSteps(int index, MacroDocument& document) const {
    // document is reset first, so every failure return leaves it empty.
    document = {};
    std::vector<MacroEntry> entries = readList();
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return kMacroBadIndex;
    std::string path = macroFilePath(index);
    if (path.empty())
        return kMacroBadGuid;
    // A missing or unusable file reads as a macro without steps.
    if (readMacroFile(path, document) != kMacroFileOk)
        document = {};
    return kMacroDone;
}

int MacroStore::saveSteps(int index, const std::vector<MacroEvent>& steps) {
    FolderLock lock;
    if (!lockFolder(lock))
        return kMacroWriteFailed;
    std::vector<MacroEntry> entries = readList();
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return kMacroBadIndex;
    std::string path = macroFilePath(index);
    if (path.empty())
        return kMacroBadGuid;
    MacroDocument previous;
    if (int status = readMacroFile(path, previous); status != kMacroFileOk && status != kMacroFileMissing)
        setFileAside(path); // what the user had is kept, not overwritten
    MacroDocument document;
    document.guid = entries[static_cast<size_t>(index)].guid;
    document.name = entries[static_cast<size_t>(index)].name;
    // Steps beyond kMaxMacroSteps are cut off without an error being reported.
    document.events.assign(steps.begin(),
                           steps.begin() + static_cast<long>(std::min(steps.size(), kMaxMacroSteps)));
    return writeJsonFile(path, macroDocumentJson(document)) ? kMacroDone : kMacroWriteFailed;
}

int MacroStore::loadMacrosForImage(const std::vector<int>& indices,
                                   std::vector<std::vector<MacroEvent>>& macros) const {
    macros.clear();
    // The loop stops at the first index that fails and returns its code; macros then holds only
    // the steps of the earlier macros.
    for (int index : indices) {
        MacroDocument document;
        if (int result = loadSteps(index, document); result != kMacroDone)
            return result;
        macros.push_back(std::move(document.events));
    }
    return kMacroDone;
}

} // namespace v38
