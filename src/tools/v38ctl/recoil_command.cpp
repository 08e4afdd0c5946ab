/*
 * Runs the recoil verbs of the command line against the mouse's recoil patterns. It checks each
 * verb's word count, then turns the 1-based pattern and bullet numbers into 0-based indices. It
 * then opens a RecoilPatterns store over the per-user mouse folder, with the resource folder's
 * defaults, and calls one store method per verb. "save" is handed off before any number or folder
 * is looked at. Output goes to out and messages to err; the result is 0, 1 when the folder or a
 * store call fails, or 2 for a usage error.
 */
#include "tools/v38ctl/recoil_command.h"

#include "tools/v38ctl/mouse_command.h"

#include "core/macros/recoil_patterns.h"
#include "core/platform/data_folders.h"

#include <charconv>
#include <cstdio>

namespace v38::ctl {

namespace {

constexpr const char* kUsage =
    "usage: v38ctl recoil list|show N|set N BULLET X Y PAUSE|reset N|import N FILE|export N FILE|"
    "encode|save\n"
    "       N: pattern 1-4, BULLET: 1-30, X: negative (or -0) left, Y: negative (or -0) up, "
    "PAUSE: milliseconds\n";

// Accepts only an optional '-' and decimal digits that fill the whole text, within min..max. "12a"
// stops before 'a', and "+3" or "" fail at once, so each is refused.
bool parseInt(const std::string& text, int min, int max, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= min && value <= max;
}

std::string reason(int result) {
    switch (result) {
    case kRecoilWriteFailed:
        return "cannot write the pattern file; it is as it was";
    case kRecoilNoDefault:
        return "the default pattern is missing; the pattern is as it was";
    case kRecoilBadFile:
        return "not a recoil pattern file";
    case kRecoilTooLarge:
        return "the patterns are too large for the image";
    default:
        return "failed with result " + std::to_string(result);
    }
}

// Prints the bullet 1-based, with the stored magnitudes given their sign again from the flags. A
// zero distance prints as 0 even when its flag is set, so {left, x 5} gives -5 and {left, x 0}
// gives 0.
void printBullet(int bullet, const RecoilBullet& b, std::ostream& out) {
    out << bullet + 1 << ' ' << (b.left && b.x ? -b.x : b.x) << ' ' << (b.up && b.y ? -b.y : b.y) << ' '
        << b.pause << '\n';
}

} // namespace

int runRecoilCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::string& dataHome, const std::string& resourceFolder) {
    if (args.empty()) {
        err << kUsage;
        return 2;
    }
    const std::string& verb = args[0];
    size_t n = args.size();
    // Only the word count is checked here, per verb: list, encode and save take no more words,
    // show and reset take N, import and export take N FILE, and set takes five words.
    bool shapeOk = ((verb == "list" || verb == "encode" || verb == "save") && n == 1) ||
                   ((verb == "show" || verb == "reset") && n == 2) ||
                   ((verb == "import" || verb == "export") && n == 3) || (verb == "set" && n == 6);
    if (!shapeOk) {
        err << kUsage;
        return 2;
    }
    // The attached mouse, found and attached as the window does, with the process's data folder.
    if (verb == "save")
        return runMouseRecoilSave(out, err);
    int slot = 0;
    if (n > 1 && !parseInt(args[1], 1, kRecoilPatternCount, slot)) {
        err << "v38ctl recoil: the pattern is a number from 1 to 4, not \"" << args[1] << "\"\n";
        return 2;
    }
    // Converts to a 0-based index. Verbs without N leave it at -1, which they never read.
    --slot;
    int bullet = 0, x = 0, y = 0, pause = 0;
    if (verb == "set") {
        // Values beyond the fields are taken and clamped by the pattern store.
        if (!parseInt(args[2], 1, kRecoilBulletCount, bullet) || !parseInt(args[3], -1000000, 1000000, x) ||
            !parseInt(args[4], -1000000, 1000000, y) || !parseInt(args[5], 0, 10000000, pause)) {
            err << "v38ctl recoil: set takes a bullet 1-30, two whole distances and a pause in "
                   "milliseconds\n";
            return 2;
        }
        // The bullet is a 0-based index from here on.
        --bullet;
    }

    std::string folder = deviceDataFolder(dataHome, "mouse");
    if (folder.empty()) {
        err << "v38ctl recoil: no data folder (set V38_DATA_HOME or HOME)\n";
        return 1;
    }
    RecoilPatterns patterns;
    patterns.setFolders(folder, defaultDataFolder(resourceFolder));
    // A failed load only warns; the verb still runs on whatever the store holds.
    if (patterns.initPatterns() != kRecoilDone)
        err << "v38ctl recoil: a pattern file is missing and its default cannot be read\n";
    int result = kRecoilDone;
    if (verb == "list") {
        for (int s = 0; s < kRecoilPatternCount; ++s)
            out << s + 1 << ' ' << recoilPatternFileName(s) << '\n';
        return 0;
    }
    if (verb == "show") {
        for (int b = 0; b < kRecoilBulletCount; ++b) {
            RecoilBullet value;
            patterns.readBullet(slot, b, value);
            printBullet(b, value, out);
        }
        return 0;
    }
    if (verb == "set") {
        // A leading '-' chooses left (up) even for a distance of 0, which the panel's checks can hold.
        const bool left = args[3].starts_with('-');
        const bool up = args[4].starts_with('-');
        // Stored as magnitudes with direction flags: "-5" gives left with x 5, "-0" gives left
        // with x 0, and "5" gives right with x 5.
        RecoilBullet value{left, left ? -x : x, up, up ? -y : y, pause};
        result = patterns.writeBullet(slot, bullet, value);
        if (result == kRecoilDone) {
            // The value is read back rather than echoing the input, so the printed line shows what
            // the store kept, such as a clamped value.
            patterns.readBullet(slot, bullet, value);
            printBullet(bullet, value, out);
        }
    } else if (verb == "reset") {
        result = patterns.resetPattern(slot);
    } else if (verb == "import") {
        result = patterns.importPattern(slot, args[2]);
    } else if (verb == "export") {
        result = patterns.exportPattern(slot, args[2]);
    } else if (verb == "encode") {
        std::vector<uint8_t> image;
        result = patterns.encodeImage(image);
        if (result == kRecoilDone) {
            std::string text;
            for (uint8_t byte : image) {
                char pair[3];
                // Writes two lower-case digits per byte, e.g. 10 gives "0a"; the three-char buffer
                // holds them and the terminating zero.
                std::snprintf(pair, sizeof pair, "%02x", byte);
                text += pair;
            }
            out << text << '\n';
        }
    }
    // Any store result other than done, from whichever verb, becomes one line on err and exit code
    // 1.
    if (result != kRecoilDone) {
        err << "v38ctl recoil: " << reason(result) << '\n';
        return 1;
    }
    return 0;
}

int runRecoilCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Fills in the folders from the process's user data home and resource folder.
    return runRecoilCommand(args, out, err, userDataHome(), resourceFolder());
}

} // namespace v38::ctl
