// Feeds arbitrary bytes to the recoil patterns as a pattern file and as an import source, then runs
// the pattern operations. Nothing may be written outside the mouse folder, a bullet edit always
// leaves a full pattern behind, and the image stays within its size field.
#include "fuzz_scratch_folder.h"

#include "core/macros/recoil_defaults.h"
#include "core/macros/recoil_patterns.h"
#include "core/profiles/json_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    v38::fuzz::ScratchFolder scratch;
    const std::string& root = scratch.path;
    std::string text(reinterpret_cast<const char*>(bytes), size);
    std::string folder = root + "mouse/";
    std::string defaults = root + "DefaultData/";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(defaults);
    v38::writeDefaultRecoilPatterns(defaults);
    int slot = size > 0 ? bytes[0] % v38::kRecoilPatternCount : 0;
    v38::fuzz::writeText(folder + v38::recoilPatternFileName(slot), text);
    v38::fuzz::writeText(root + "import.shoot", text);

    v38::RecoilPatterns patterns;
    patterns.setFolders(folder, defaults);
    v38::RecoilBullet bullet;
    patterns.readBullet(slot, static_cast<int>(size % v38::kRecoilBulletCount), bullet);
    patterns.importPattern((slot + 1) % v38::kRecoilPatternCount, root + "import.shoot");
    if (patterns.writeBullet(slot, static_cast<int>(size % v38::kRecoilBulletCount),
                             {true, 300, false, -1, 99999}) == v38::kRecoilDone) {
        std::vector<v38::MacroEvent> steps;
        if (!v38::recoilPatternSteps(v38::loadJsonFile(patterns.patternPath(slot)), steps) ||
            steps.size() < (size % v38::kRecoilBulletCount + 1) * v38::kRecoilStepsPerBullet)
            std::abort();
    }
    patterns.initPatterns();
    std::vector<uint8_t> image;
    if (patterns.encodeImage(image) == v38::kRecoilDone && (image.size() > 0xFFFF || image.size() < 40))
        std::abort();
    patterns.exportPattern(slot, root + "export.shoot");

    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        std::string name = entry.path().filename();
        if (name != "mouse" && name != "DefaultData" && name != "import.shoot" && name != "export.shoot")
            std::abort();
    }
    return 0;
}
