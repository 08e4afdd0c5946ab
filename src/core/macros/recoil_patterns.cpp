/*
 * Manages the recoil pattern files: one JSON document per slot, whose Events array holds six steps
 * per bullet. loadPattern is the single gate. It reads a file up to a size cap, cuts the text at
 * the first NUL byte, parses it, and returns null unless recoilPatternSteps accepts the result.
 * Readers turn steps back into RecoilBullet values by fixed offsets. Writers either patch one
 * bullet's six steps or copy a default file, and encodeImage packs every slot into a macro blob.
 */
#include "core/macros/recoil_patterns.h"

#include "core/macros/macro_blob.h"
#include "core/platform/file_io.h"
#include "core/profiles/json_fields.h"
#include "core/profiles/json_file.h"

#include <algorithm>

namespace v38 {

namespace {

bool validSlot(int slot) {
    return slot >= 0 && slot < kRecoilPatternCount;
}

} // namespace

std::string recoilPatternFileName(int slot) {
    return "ShootData_" + std::to_string(slot) + ".Shoot";
}

std::vector<MacroEvent> recoilBulletSteps(const RecoilBullet& b) {
    // Each value is clamped to what its step field holds: x and y to 0..255, the pause to
    // 0..kMaxStepDelay.
    auto x = static_cast<uint8_t>(std::clamp(b.x, 0, 255));
    auto y = static_cast<uint8_t>(std::clamp(b.y, 0, 255));
    auto pause = static_cast<uint16_t>(std::clamp(b.pause, 0, kMaxStepDelay));
    // Each bullet is a press and release of button 1, a horizontal move, a vertical move carrying
    // the pause, then two zero-distance moves; bulletOfSteps reads offsets 2 and 3, so this order
    // must hold.
    return {
        {kStepMouseButton, 1, true, 10},     {kStepMouseButton, 1, false, 0},
        {kStepHorizontalMove, x, b.left, 5}, {kStepVerticalMove, y, b.up, pause},
        {kStepHorizontalMove, 0, b.left, 0}, {kStepVerticalMove, 0, b.up, 0},
    };
}

bool recoilPatternSteps(const Json::Value& document, std::vector<MacroEvent>& steps) {
    steps.clear();
    if (!document.isObject())
        return false;
    const Json::Value& events = jsonMember(document, "Events");
    // A missing Events member is accepted as zero steps; any other non-array is rejected, as is a
    // list longer than kRecoilBulletCount * kRecoilStepsPerBullet.
    if (!events.isNull() && !events.isArray())
        return false;
    if (events.size() > kRecoilBulletCount * kRecoilStepsPerBullet)
        return false;
    for (const Json::Value& element : events) {
        MacroEvent event;
        // An element that does not parse becomes a zero step in its place, so later steps keep
        // their offsets.
        if (!macroEventFromJson(element, event))
            event = {};
        steps.push_back(event);
    }
    return true;
}

void RecoilPatterns::setFolders(const std::string& dataFolder, const std::string& defaultFolder) {
    folder_ = dataFolder;
    defaultFolder_ = defaultFolder;
}

std::string RecoilPatterns::patternPath(int slot) const {
    return folder_ + recoilPatternFileName(slot);
}

Json::Value RecoilPatterns::loadPattern(const std::string& path) const {
    std::string bytes;
    if (readFileCapped(path, kMaxRecoilFileSize, bytes) != FileReadStatus::Ok)
        return Json::Value();
    Json::Value document;
    std::vector<MacroEvent> steps;
    // The parsed steps serve only as a check; the document itself is returned.
    if (!parseJsonText(bytes.substr(0, bytes.find('\0')), document) || !recoilPatternSteps(document, steps))
        return Json::Value();
    return document;
}

int RecoilPatterns::initPatterns() {
    int result = kRecoilDone;
    for (int slot = 0; slot < kRecoilPatternCount; ++slot) {
        // A usable pattern is kept; otherwise a file that exists but cannot be used is set aside,
        // and the slot is refilled from the default folder.
        if (!loadPattern(patternPath(slot)).isNull())
            continue;
        if (fileExists(patternPath(slot)))
            setFileAside(patternPath(slot));
        // A failing slot does not stop the others; the code of the last failure is returned.
        if (int r = resetPattern(slot); r != kRecoilDone)
            result = r;
    }
    return result;
}

namespace {

RecoilBullet bulletOfSteps(const std::vector<MacroEvent>& steps, int bullet) {
    RecoilBullet out;
    size_t base = static_cast<size_t>(bullet) * kRecoilStepsPerBullet;
    // A short pattern leaves defaults for whatever is missing: with 8 steps, bullet 1 (base 6)
    // gets neither x nor y, since 8 is not below 8.
    if (base + 2 < steps.size()) {
        out.x = steps[base + 2].button;
        out.left = steps[base + 2].down;
    }
    if (base + 3 < steps.size()) {
        out.y = steps[base + 3].button;
        out.up = steps[base + 3].down;
        out.pause = steps[base + 3].delay;
    }
    return out;
}

} // namespace

int RecoilPatterns::readBullet(int slot, int bullet, RecoilBullet& out) const {
    out = {};
    if (!validSlot(slot) || bullet < 0 || bullet >= kRecoilBulletCount)
        return kRecoilBadSlot;
    std::vector<MacroEvent> steps;
    // The result is ignored on purpose: an unusable file loads as null, which yields no steps, so
    // the bullet comes back with default values.
    recoilPatternSteps(loadPattern(patternPath(slot)), steps);
    out = bulletOfSteps(steps, bullet);
    return kRecoilDone;
}

int RecoilPatterns::readPattern(int slot, std::vector<RecoilBullet>& bullets) const {
    bullets.assign(kRecoilBulletCount, RecoilBullet{});
    if (!validSlot(slot))
        return kRecoilBadSlot;
    std::vector<MacroEvent> steps;
    recoilPatternSteps(loadPattern(patternPath(slot)), steps);
    for (int b = 0; b < kRecoilBulletCount; ++b)
        bullets[static_cast<size_t>(b)] = bulletOfSteps(steps, b);
    return kRecoilDone;
}

int RecoilPatterns::writeBullet(int slot, int bullet, const RecoilBullet& value) {
    if (!validSlot(slot) || bullet < 0 || bullet >= kRecoilBulletCount)
        return kRecoilBadSlot;
    Json::Value document = loadPattern(patternPath(slot));
    if (document.isNull()) {
        // Writing into nothing would leave every other bullet null: start from the default, and keep
        // an unusable file aside rather than overwrite it.
        if (fileExists(patternPath(slot)))
            setFileAside(patternPath(slot));
        document = loadPattern(defaultFolder_ + recoilPatternFileName(slot));
        if (document.isNull())
            document = Json::Value(Json::objectValue);
    }
    Json::Value& events = jsonMakeArray(document["Events"]);
    std::vector<MacroEvent> steps = recoilBulletSteps(value);
    size_t base = static_cast<size_t>(bullet) * kRecoilStepsPerBullet;
    // Bullets before this one that the file lacks become zero steps rather than nulls.
    for (Json::ArrayIndex i = events.size(); i < base; ++i)
        events[i] = macroEventToJsonNumericDelay({});
    // Assigning past the end of a JSON array grows it, so writing the last bullet extends a short
    // file.
    for (size_t i = 0; i < steps.size(); ++i)
        events[static_cast<Json::ArrayIndex>(base + i)] = macroEventToJsonNumericDelay(steps[i]);
    return writeJsonFile(patternPath(slot), document) ? kRecoilDone : kRecoilWriteFailed;
}

int RecoilPatterns::resetPattern(int slot) {
    if (!validSlot(slot))
        return kRecoilBadSlot;
    std::string bytes;
    std::string source = defaultFolder_ + recoilPatternFileName(slot);
    // The default must both parse as a pattern and read again as raw bytes; those bytes are copied
    // unchanged rather than re-serialized.
    if (loadPattern(source).isNull() ||
        readFileCapped(source, kMaxRecoilFileSize, bytes) != FileReadStatus::Ok)
        return kRecoilNoDefault;
    return writeFileAtomically(patternPath(slot), bytes) ? kRecoilDone : kRecoilWriteFailed;
}

int RecoilPatterns::importPattern(int slot, const std::string& path) {
    if (!validSlot(slot))
        return kRecoilBadSlot;
    Json::Value document = loadPattern(path);
    if (document.isNull())
        return kRecoilBadFile;
    return writeJsonFile(patternPath(slot), document) ? kRecoilDone : kRecoilWriteFailed;
}

int RecoilPatterns::exportPattern(int slot, const std::string& path) const {
    if (!validSlot(slot))
        return kRecoilBadSlot;
    Json::Value document = loadPattern(patternPath(slot));
    // A missing or unusable pattern is exported as an empty object instead of failing.
    if (document.isNull())
        document = Json::Value(Json::objectValue);
    return writeJsonToUserFile(path, document) ? kRecoilDone : kRecoilWriteFailed;
}

int RecoilPatterns::encodeImage(std::vector<uint8_t>& image) const {
    std::vector<std::vector<MacroEvent>> patterns(kRecoilPatternCount);
    for (int slot = 0; slot < kRecoilPatternCount; ++slot)
        recoilPatternSteps(loadPattern(patternPath(slot)), patterns[static_cast<size_t>(slot)]);
    // An unusable slot contributes an empty step list; any nonzero result from encodeMacroBlob is
    // reported as too large.
    return encodeMacroBlob(patterns, {}, image) == 0 ? kRecoilDone : kRecoilTooLarge;
}

} // namespace v38
