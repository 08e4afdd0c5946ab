// The mouse's key table, macro image and recoil image writes.
#include "core/devices/mouse/zelvix_mouse_device.h"

#include "core/devices/key_macro_write.h"
#include "core/keys/key_assignment.h"
#include "core/macros/macro_bindings.h"
#include "core/macros/macro_blob.h"
#include "core/macros/macro_store.h"
#include "core/macros/recoil_patterns.h"

#include <algorithm>
#include <cstring>

namespace v38 {

namespace {
// Upper bound for the key table; slot count times three bytes must not exceed it.
constexpr size_t kMaxKeyTableBytes = 512;
} // namespace

std::vector<CZelvixMouseDevice::ApplyStep> CZelvixMouseDevice::applyKeyAssignment() {
    // The combined write's results become the two reported steps; the macro step counts as done
    // only on 0.
    const KeysAndMacrosWrite write = writeKeysAndMacros(*this);
    std::vector<ApplyStep> steps;
    steps.push_back({"macros", write.macros, write.macros == 0});
    // A skipped key table is still reported as its own failed step with result 0, so the caller
    // sees the keys were left unwritten.
    if (!write.keysWritten)
        steps.push_back({"key-table", 0, false, true});
    else
        steps.push_back({"key-table", write.keys, write.keys == kMouseDone});
    return steps;
}

// Key table and macros.

int CZelvixMouseDevice::setKeyAssignment(int position, const KeyFunction& function) {
    if (position < 0 || static_cast<size_t>(position) >= keyList_.size())
        return kKeyRefused;
    // Checked before any byte changes, so a refused function leaves keyList_ and the profile as
    // they were.
    if (!keepsLeftButton(keyList_, position, function))
        return kKeyOnlyLeftButton;
    KeyAssignmentRecord& key = keyList_[static_cast<size_t>(position)];
    key.assigned[0] = function.type;
    key.assigned[1] = function.p1;
    key.assigned[2] = function.p2;
    // Only the profile's key list changes here; nothing reaches the mouse until
    // writeKeyTableFromProfile.
    profile_.writeKeyList(keyList_);
    return 1;
}

int CZelvixMouseDevice::setKeyDefault(int position) {
    if (position < 0 || static_cast<size_t>(position) >= keyList_.size())
        return kKeyRefused;
    const KeyAssignmentRecord& key = keyList_[static_cast<size_t>(position)];
    // The defaults go through the same check as a new function, so restoring a default can be
    // refused too.
    if (!keepsLeftButton(keyList_, position, {key.defaults[0], key.defaults[1], key.defaults[2]}))
        return kKeyOnlyLeftButton;
    KeyAssignmentRecord& changed = keyList_[static_cast<size_t>(position)];
    std::memcpy(changed.assigned, changed.defaults, 3);
    changed.position = changed.defaultPosition;
    profile_.writeKeyList(keyList_);
    return 1;
}

void CZelvixMouseDevice::revertKeyAssignments() {
    // savedKeys_ is replaced after each successful writeKeyTableFromProfile; the revert changes
    // the profile only, not the mouse.
    keyList_ = savedKeys_;
    profile_.writeKeyList(keyList_);
}

void CZelvixMouseDevice::selectKey(int position) {
    // Out-of-range positions are ignored and the previous selection stays.
    if (position >= 0 && static_cast<size_t>(position) < keyList_.size())
        selectedKey_ = position;
}

int CZelvixMouseDevice::macroCount() const {
    const std::string folder = dataFolder();
    // Without a data folder the macro count is 0.
    if (folder.empty())
        return 0;
    MacroStore store;
    store.setFolder(folder);
    return static_cast<int>(store.readList().size());
}

std::vector<int> CZelvixMouseDevice::collectUsedMacros() {
    // Only positions with a key slot count, since writeKeyTable writes no others.
    const auto hasSlot = [this](size_t p) { return layout_.keySlots.count(static_cast<int>(p)) != 0; };
    return v38::collectUsedMacros(keyList_, macroCount(), hasSlot);
}

void CZelvixMouseDevice::repairMacroBindings() {
    loadNameLists();
    const int count = static_cast<int>(macroNames_.size());
    bool changed = false;
    for (KeyAssignmentRecord& key : keyList_) {
        // An index at or past the name list's size binds no macro: with 3 names, index 3 is reset
        // to the key's defaults.
        if (bindsMacro(key) && key.assigned[1] >= count) {
            std::memcpy(key.assigned, key.defaults, 3);
            key.position = key.defaultPosition;
            changed = true;
        }
    }
    // The profile is written and saved only when some key changed.
    if (changed) {
        profile_.writeKeyList(keyList_);
        saveProfile();
    }
}

int CZelvixMouseDevice::refreshInfoBlock() {
    std::array<uint8_t, 34> info{};
    const int result = commandLink().readDeviceInfo(info.data());
    // A failed read returns the link's result and leaves the stored block as it was.
    if (result != kLinkOk)
        return result;
    // The key slot count must be the one the maps were built from.
    if (!layout_.infoRead || info[5] != layout_.keySlotCount ||
        info[5] * 3 > static_cast<int>(kMaxKeyTableBytes))
        return kMouseLayoutChanged;
    // The new block is kept only after byte 5 matched the layout's slot count and the table fits:
    // 170 slots (510 bytes) pass, 171 (513) do not.
    layout_.info = info;
    return kLinkOk;
}

int CZelvixMouseDevice::writeKeyTable(int slot, const KeyFunctionList& keys) {
    DeviceLink& link = commandLink();
    if (!link.isOpen() || !reachable())
        return kMouseNotReachable;
    if (!layout_.infoRead)
        return kMouseNoLayout;
    // The block is read again before each write, so a mouse whose slot count changed gets
    // kMouseLayoutChanged instead of a table built for the old layout.
    int result = refreshInfoBlock();
    if (result != kLinkOk)
        return result;
    // Keys the list does not reach keep their defaults.
    std::vector<uint8_t> image = layout_.defaultKeyTable;
    // Each listed position is copied into its slot's three bytes; slots past the list's end keep
    // their default bytes, and positions without a slot are dropped.
    for (const auto& [position, keySlot] : layout_.keySlots) {
        if (static_cast<size_t>(position) >= keys.size())
            continue;
        std::memcpy(image.data() + 3 * static_cast<size_t>(keySlot),
                    keys[static_cast<size_t>(position)].data(), 3);
    }
    result = guarded([&] { return link.beginSequence(); });
    if (result == kLinkOk)
        result = guarded([&] { return link.writeKeyTable(image.data(), slot); });
    // endSequence is still sent after a failed begin or write, except when the mouse was reported
    // unreachable.
    const int end =
        result == kMouseNotReachable ? kMouseNotReachable : guarded([&] { return link.endSequence(); });
    if (result != kLinkOk)
        return result;
    // A write failure wins over the end's result; success is kMouseDone, not kLinkOk.
    return end == kLinkOk ? kMouseDone : end;
}

int CZelvixMouseDevice::writeKeyTableFromProfile(int slot) {
    const auto hasSlot = [this](size_t p) { return layout_.keySlots.count(static_cast<int>(p)) != 0; };
    // Only the renumbered copy is written; keyList_ keeps its own numbering and is what savedKeys_
    // takes on success.
    const std::vector<KeyAssignmentRecord> renumbered =
        renumberMacroBindings(keyList_, macroCount(), hasSlot);
    KeyFunctionList functions;
    for (const KeyAssignmentRecord& key : renumbered)
        functions.push_back({key.assigned[0], key.assigned[1], key.assigned[2]});
    const int result = writeKeyTable(slot, functions);
    if (result == kMouseDone)
        savedKeys_ = keyList_;
    return result;
}

int CZelvixMouseDevice::writeMacros(const std::vector<int>& macros) {
    DeviceLink& link = commandLink();
    if (link.isOpen()) {
        if (!reachable())
            return kLinkUnreachable;
        // On an open link the layout is checked first; on a closed link the image is still built,
        // so a size refusal can be reported before kLinkWriteFailed.
        if (int result = refreshInfoBlock(); result != kLinkOk)
            return result;
    }
    const std::string folder = dataFolder();
    // No folder or no macros returns 0, the same value as a completed write.
    if (folder.empty() || macros.empty())
        return 0;
    MacroStore store;
    store.setFolder(folder);
    if (store.readList().empty())
        return 0;
    std::vector<std::vector<MacroEvent>> steps;
    if (store.loadMacrosForImage(macros, steps) != kMacroDone)
        return kLinkWriteFailed; // the image could not be built
    std::vector<uint8_t> image;
    // The mouse plays macros of any length that fit its memory.
    if (size_t refused = encodeMacroBlob(steps, {layout_.macroCapacity(), 0}, image); refused != 0)
        return static_cast<int>(std::min<size_t>(refused, 0x7FFFFFFF));
    if (!link.isOpen())
        return kLinkWriteFailed;
    int result = guarded([&] { return link.beginSequence(); });
    if (result == kLinkOk)
        result = guarded([&] { return link.writeMacroImage(image.data(), image.size()); });
    const int end =
        result == kMouseNotReachable ? kMouseNotReachable : guarded([&] { return link.endSequence(); });
    if (result == kLinkOk)
        result = end;
    // Success is 0; otherwise a positive link result becomes -1 and unreachable becomes
    // kLinkUnreachable, so a failure is never 0 nor positive like a size refusal.
    if (result == kLinkOk)
        return 0;
    // Never 0: the caller must not bind keys to macros the mouse does not hold.
    return result == kMouseNotReachable ? kLinkUnreachable : (result > 0 ? -1 : result);
}

// Recoil patterns.

int CZelvixMouseDevice::writeRecoilPatterns() {
    DeviceLink& link = commandLink();
    if (!link.isOpen() || !reachable())
        return kMouseNotReachable;
    // Here the block is read straight into the layout with no slot count comparison.
    if (int result = link.readDeviceInfo(layout_.info.data()); result != kLinkOk)
        return result;
    RecoilPatterns patterns;
    patterns.setFolders(dataFolder(), defaultDataFolder());
    patterns.initPatterns();
    std::vector<uint8_t> image;
    // A failed encoding and an image above kMaxMacroBlobSize both give kMouseImageTooLarge.
    if (patterns.encodeImage(image) != kRecoilDone || image.size() > kMaxMacroBlobSize)
        return kMouseImageTooLarge;
    int result = guarded([&] { return link.beginSequence(); });
    if (result == kLinkOk)
        result = guarded([&] { return link.writeRecoilImage(image.data(), image.size()); });
    const int end =
        result == kMouseNotReachable ? kMouseNotReachable : guarded([&] { return link.endSequence(); });
    if (result != kLinkOk)
        return result;
    return end == kLinkOk ? kMouseDone : end;
}

} // namespace v38
