// The mouse's four recoil patterns: "ShootData_<slot>.Shoot" in the device data folder, each 30
// bullets of six steps (click, release, horizontal move, vertical move with the bullet's pause, two
// zero moves). Every edit is written at once; a missing file is taken from DefaultData.
#pragma once

#include "core/macros/macro_event.h"

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

namespace v38 {

constexpr int kRecoilPatternCount = 4;
constexpr int kRecoilBulletCount = 30;
constexpr int kRecoilStepsPerBullet = 6;
constexpr size_t kMaxRecoilFileSize = 1024 * 1024;

struct RecoilBullet {
    bool left = false; // horizontal direction: left, else right
    int x = 0;         // horizontal distance, 0..255
    bool up = false;   // vertical direction: up, else down
    int y = 0;         // vertical distance, 0..255
    int pause = 0;     // 0..65535 ms
    bool operator==(const RecoilBullet&) const = default;
};

enum RecoilResult : int {
    kRecoilDone = 1,
    kRecoilBadSlot = -2,
    kRecoilWriteFailed = -1,
    kRecoilNoDefault = -3, // the default pattern is missing or not a pattern; nothing was changed
    kRecoilBadFile = -4,   // an import source that is not a pattern
    kRecoilTooLarge = -5,  // the image would not fit the 16-bit size field
};

// "ShootData_" + slot + ".Shoot".
std::string recoilPatternFileName(int slot);
// The six steps of one bullet, distances and pause clamped to their fields.
std::vector<MacroEvent> recoilBulletSteps(const RecoilBullet& bullet);
// The steps of a pattern document ("Events"), each element read as a step (nulls and invalid ones
// as zero steps, so bullet positions hold); false when it is not a pattern document.
bool recoilPatternSteps(const Json::Value& document, std::vector<MacroEvent>& steps);

class RecoilPatterns {
public:
    // Both folders end in '/'.
    void setFolders(const std::string& dataFolder, const std::string& defaultFolder);
    std::string patternPath(int slot) const;

    // Replaces every pattern file that is missing or unusable by its default.
    int initPatterns();
    // Bullet 0..29 of slot 0..3; missing values read as 0, right and down.
    int readBullet(int slot, int bullet, RecoilBullet& out) const;
    // All 30 bullets of slot from one read of its file, as readBullet gives each.
    int readPattern(int slot, std::vector<RecoilBullet>& bullets) const;
    // Writes the bullet's six steps, keeping the file's other members and bullets. A file that is
    // missing or unusable is first replaced by its default, so the other bullets never become nulls.
    int writeBullet(int slot, int bullet, const RecoilBullet& bullet_);
    // Copies the default over the pattern; a missing default leaves the pattern as it is.
    int resetPattern(int slot);
    // The pattern from path, when it is a pattern document of bounded size.
    int importPattern(int slot, const std::string& path);
    int exportPattern(int slot, const std::string& path) const;
    // The image command 23 sends: the macro image layout with the four patterns as its records.
    int encodeImage(std::vector<uint8_t>& image) const;

private:
    Json::Value loadPattern(const std::string& path) const;

    std::string folder_;
    std::string defaultFolder_;
};

} // namespace v38
