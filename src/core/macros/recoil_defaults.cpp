#include "core/macros/recoil_defaults.h"

#include "core/profiles/json_file.h"

#include <array>

namespace v38 {

namespace {

// Per slot: the pull-down of the first and the last bullet, the sideways drift at its widest, its
// direction, and the pause between shots. The pull eases off linearly; the drift grows and falls
// back in a gentle arc over the 30 bullets.
struct RecoilCurve {
    int firstPull;
    int lastPull;
    int drift;
    bool driftLeft;
    int pause;
};

constexpr std::array<RecoilCurve, kRecoilPatternCount> kDefaultRecoilCurves = {{
    {6, 3, 0, false, 90},  // straight down
    {8, 4, 3, true, 100},  // down, curving gently left
    {7, 3, 3, false, 110}, // down, curving gently right
    {12, 6, 2, true, 150}, // heavy, slow, a slight left pull
}};

} // namespace

RecoilBullet defaultRecoilBullet(int slot, int bullet) {
    const RecoilCurve& c = kDefaultRecoilCurves[static_cast<size_t>(slot)];
    int last = kRecoilBulletCount - 1;
    RecoilBullet b;
    b.up = false;
    b.y = c.firstPull + (c.lastPull - c.firstPull) * bullet / last;
    // Widest at the middle bullet: 4 * t * (1 - t) scaled to the drift, in integers.
    b.x = c.drift * 4 * bullet * (last - bullet) / (last * last);
    b.left = c.driftLeft;
    b.pause = c.pause;
    return b;
}

Json::Value makeDefaultRecoilPattern(int slot) {
    if (slot < 0 || slot >= kRecoilPatternCount)
        return Json::Value();
    Json::Value document(Json::objectValue);
    Json::Value& events = document["Events"];
    events = Json::Value(Json::arrayValue);
    for (int bullet = 0; bullet < kRecoilBulletCount; ++bullet)
        for (const MacroEvent& step : recoilBulletSteps(defaultRecoilBullet(slot, bullet)))
            events.append(macroEventToJsonNumericDelay(step));
    return document;
}

bool writeDefaultRecoilPatterns(const std::string& folder) {
    for (int slot = 0; slot < kRecoilPatternCount; ++slot)
        if (!writeJsonFile(folder + recoilPatternFileName(slot), makeDefaultRecoilPattern(slot)))
            return false;
    return true;
}

} // namespace v38
