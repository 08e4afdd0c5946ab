// The same change made as the window's panel makes it and by "v38ctl set", from the same start (twin
// data homes and twin --sim-state folders), leaves the same profile files and the same device memory.
#include "core/audio/process_audio_conf_lib.h"
#include "core/devices/device_objects.h"
#include "core/devices/device_paths.h"
#include "core/devices/supported_interface.h"
#include "core/hid/hid_backend.h"
#include "core/operations/device_attach.h"
#include "core/operations/operation_table.h"
#include "core/platform/data_folders.h"
#include "core/platform/temp_folder.h"
#include "core/profiles/profile_list.h"
#include "sim/sim_state_store.h"
#include "tools/v38ctl/ctl_app.h"
#include "tools/v38ctl/ctl_options.h"
#include "tools/v38ctl/setting_arguments.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace v38::ctl {
namespace {

namespace fs = std::filesystem;

struct Twin {
    const char* simulate; // the --simulate list
    DeviceKindIndex kind;
    const char* profileKind;        // the word of "v38ctl profile"
    SupportedInterfaceRow row;      // the kind's command interface
    DeviceKindCode profileList;     // the kind code of its profile list
    std::vector<std::string> words; // after "set"
    const char* operation;
    OperationValues values; // what the panel passes
};

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome ctl(const std::string& home, const std::vector<std::string>& args) {
    ::setenv("V38_DATA_HOME", home.c_str(), 1);
    std::ostringstream out, err;
    const int status = runV38ctl(args, out, err);
    setProcessHidBackend(nullptr);
    return {status, out.str(), err.str()};
}

// Every file under folder but the lock, by its path inside it.
std::map<std::string, std::string> filesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().filename() == ".lock")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), folder).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// The window's side: the same virtual memory, the device object attached by the core attach sequence
// (as the device list attaches it), then the table's operation with the panel's values.
void changeAsPanel(const Twin& twin, const std::string& home, const std::string& state) {
    ::setenv("V38_DATA_HOME", home.c_str(), 1);
    CtlOptions options;
    options.simulate = true;
    options.simulateList = twin.simulate;
    options.simStateFolder = state;
    std::unique_ptr<sim::SimStateStore> store;
    std::ostringstream warnings;
    std::string error;
    ASSERT_TRUE(installSimulation(options, store, warnings, error)) << error;
    {
        SupportedInterfaceRow row = kRowNone;
        const std::string path = findInterface({twin.row}, row);
        ASSERT_FALSE(path.empty());
        DeviceSetup setup =
            deviceSetupOf(twin.kind, SupportedInterfaceTable()[static_cast<size_t>(twin.row)]);
        ProfileList profiles;
        profiles.setDeviceKind(twin.profileList);
        profiles.setFolders(deviceDataFolder(home, setup.kindName),
                            defaultProfilePath(V38_SOURCE_DIR, setup.kindName));
        ASSERT_EQ(profiles.loadProfileList(), kProfileDone);
        setup.folders = {home, V38_SOURCE_DIR};
        setup.currentProfileName = profiles.currentProfileId();
        setup.audio = processAudioConfLib();
        std::unique_ptr<CZelvixUSBDevice> device = makeDeviceObject(std::move(setup));
        device->setSoftwareLightingControl(false);
        ASSERT_TRUE(device->commandLink().openRoute(LinkRoute::Cable, path, 1));
        ASSERT_TRUE(runDeviceAttach(*device).done());
        OperationOutcome outcome;
        EXPECT_EQ(runOperation(*device, twin.operation, twin.values, outcome), kOperationDone);
    }
    EXPECT_TRUE(store->saveAll());
    store.reset();
    setProcessHidBackend(nullptr);
}

class OperationTwins : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("V38_RESOURCE_DIR", V38_SOURCE_DIR, 1);
        keepAudioEffectsAtExit(true);
    }
    void TearDown() override {
        ::unsetenv("V38_DATA_HOME");
        ::unsetenv("V38_RESOURCE_DIR");
        setProcessAudioConfLib(nullptr);
    }
    test::TempFolder temp;
};

TEST_F(OperationTwins, PanelAndCommandLineLeaveTheSameProfileAndDeviceMemory) {
    auto values = [](std::initializer_list<std::pair<size_t, int64_t>> given) {
        OperationValues v;
        for (auto [index, value] : given)
            v.set(index, value);
        return v;
    };
    const Twin twins[] = {
        {"keyboard",
         kKindIndexKeyboard,
         "keyboard",
         kRowKeyboard,
         kKindKeyboardCable,
         {"keyboard", "polling", "2"},
         "polling",
         values({{0, 2}})},
        {"keyboard",
         kKindIndexKeyboard,
         "keyboard",
         kRowKeyboard,
         kKindKeyboardCable,
         {"keyboard", "light", "6", "--light", "2", "--rgb", "102030"},
         "light",
         values({{kLightEffect, 6}, {kLightBrightness, 2}, {kLightColour, 0x102030}})},
        {"keyboard",
         kKindIndexKeyboard,
         "keyboard",
         kRowKeyboard,
         kKindKeyboardCable,
         {"keyboard", "key", "64", "200005"},
         "key",
         values({{0, 64}, {1, 0x200005}})},
        {"mouse",
         kKindIndexMouse,
         "mouse",
         kRowMouse,
         kKindMouseCable,
         {"mouse", "dpi", "1", "1600"},
         "dpi",
         values({{0, 1}, {1, 1600}})},
        {"mouse",
         kKindIndexMouse,
         "mouse",
         kRowMouse,
         kKindMouseCable,
         {"mouse", "light", "3", "--speed", "1"},
         "light",
         values({{kLightEffect, 3}, {kLightSpeed, 1}})},
        {"mousepad",
         kKindIndexMousePad,
         "MousePad",
         kRowMousePad,
         kKindMousePad,
         {"mousepad", "light", "2", "--rgb", "00ff00"},
         "light",
         values({{kLightEffect, 2}, {kLightColour, 0x00FF00}})},
        {"headset",
         kKindIndexHeadset,
         "HD",
         kRowHeadset,
         kKindHeadset,
         {"headset", "light", "1", "--light", "3"},
         "light",
         values({{kLightEffect, 1}, {kLightBrightness, 3}})},
        {"headset",
         kKindIndexHeadset,
         "HD",
         kRowHeadset,
         kKindHeadset,
         {"headset", "mic-volume", "40"},
         "mic-volume",
         values({{0, 40}})},
    };
    int n = 0;
    for (const Twin& twin : twins) {
        SCOPED_TRACE(twin.words[0] + ' ' + twin.words[1]);
        // One start for both: the profile list made once (its identifiers carry the time), copied.
        const std::string root = temp.file(std::to_string(n++));
        const std::string seed = root + "/seed", panel = root + "/panel", command = root + "/command";
        ASSERT_EQ(ctl(seed, {"profile", twin.profileKind, "list"}).status, 0);
        fs::copy(seed, panel, fs::copy_options::recursive);
        fs::copy(seed, command, fs::copy_options::recursive);

        changeAsPanel(twin, panel, root + "/panel-state");
        std::vector<std::string> args = {std::string("--simulate=") + twin.simulate, "--sim-state",
                                         root + "/command-state", "set"};
        args.insert(args.end(), twin.words.begin(), twin.words.end());
        const Outcome set = ctl(command, args);
        ASSERT_EQ(set.status, 0) << set.err;

        EXPECT_EQ(filesUnder(panel), filesUnder(command));
        const auto panelState = filesUnder(root + "/panel-state");
        EXPECT_FALSE(panelState.empty());
        EXPECT_EQ(panelState, filesUnder(root + "/command-state"));
    }
}

// Every word "v38ctl set KIND" documents runs an entry of the table ("eq custom N" is eq-custom).
TEST(OperationWords, EverySetWordHasAnEntry) {
    const std::pair<DeviceKindIndex, std::vector<const char*>> documented[] = {
        {kKindIndexKeyboard,
         {"light", "key", "key-default", "colour", "polling", "winlock", "wflag", "6key", "repeat",
          "repeat-delay", "custom-set", "side-light"}},
        {kKindIndexMouse,
         {"light", "key", "key-default", "dpi", "dpi-enable", "dpi-active", "dpi-colour", "polling",
          "pointer-speed", "pointer-precision", "scroll-lines", "scroll-page", "double-click"}},
        {kKindIndexMousePad, {"light"}},
        {kKindIndexHeadset,
         {"light", "eq", "eq-custom", "eq-band", "eq-save", "eq-delete", "mic", "mic-volume", "monitor",
          "monitor-volume", "magic", "magic-type"}},
    };
    for (const auto& [kind, words] : documented)
        for (const char* word : words)
            EXPECT_NE(findOperation(kind, word), nullptr) << kind << ' ' << word;
}

// From a keyboard as it comes, a polling change leaves its lighting as it was: the profile takes the
// onboard record over at attach, as the window's attach does, before the record is written back.
TEST_F(OperationTwins, APollingChangeLeavesTheKeyboardsLightingAlone) {
    // The change is the first command that meets the keyboard and its profile.
    const std::string home = temp.file("home"), state = temp.file("state");
    ASSERT_EQ(ctl(home, {"--simulate=keyboard", "--sim-state", state, "set", "keyboard", "polling", "2"}).out,
              "mode-record 1\n");
    const std::string after =
        ctl(home, {"--simulate=keyboard", "--sim-state", state, "show", "keyboard"}).out;
    for (const char* line : {"effect 1 code 0x10\n", "colour ff0000\n", "brightness 4\n", "polling 2\n"})
        EXPECT_NE(after.find(line), std::string::npos) << after;
}

} // namespace
} // namespace v38::ctl
