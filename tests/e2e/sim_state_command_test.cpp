/*
 * Runs v38ctl in process against simulated devices with --sim-state pointing at a folder, and
 * checks that device state written by one invocation is read back by a later one. Each run() call
 * is a separate invocation whose simulated backend is dropped afterwards, so only the folder
 * carries state from one call to the next. The tests also cover a damaged state file, a save that
 * fails and option errors, each reported on stderr with its own exit status.
 */
#include "core/hid/hid_backend.h"
#include "core/platform/file_io.h"
#include "core/platform/temp_folder.h"
#include "tools/v38ctl/ctl_app.h"

#include <gtest/gtest.h>

#include <sstream>

namespace v38::ctl {
namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Captures the exit status and both streams of one in-process invocation, then clears the process
// HID backend so the next invocation starts without the virtual devices this one installed.
Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    int status = runV38ctl(args, out, err);
    setProcessHidBackend(nullptr);
    return {status, out.str(), err.str()};
}

TEST(CtlSimState, WhatOneCommandWritesTheNextReads) {
    test::TempFolder temp;
    const std::string folder = temp.path() + "state";
    // The write runs inside a begin ... end sequence joined by "then"; a later invocation must
    // still find the three bytes 0a 0b 0c at offset 0x80.
    Outcome write = run({"--simulate", "--sim-state", folder, "raw", "keyboard", "begin", "then",
                         "write-settings", "0x80", "0a0b0c", "then", "end"});
    ASSERT_EQ(write.status, 0) << write.err;
    EXPECT_EQ(write.err, "");
    // Outside a sequence, through the receiver: saved when v38ctl ends.
    Outcome mouse =
        run({"--simulate", "--sim-state", folder, "raw", "mouse-receiver", "write-settings", "3", "4455"});
    ASSERT_EQ(mouse.status, 0) << mouse.err;

    // A separate invocation with the same folder: the expected dump is exactly the three bytes
    // saved by the first run.
    Outcome read =
        run({"--simulate", "--sim-state", folder, "raw", "keyboard", "read-settings", "0x80", "3"});
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, "read-settings: 1\n  0000: 0a 0b 0c\n");
    // The mouse is reached directly here, yet it must read the bytes written through the receiver,
    // so both routes share one saved state for the device.
    Outcome readMouse =
        run({"--simulate=mouse", "--sim-state", folder, "raw", "mouse", "read-settings", "3", "2"});
    EXPECT_EQ(readMouse.out, "read-settings: 1\n  0000: 44 55\n");

    // Without the folder the devices start as new.
    Outcome fresh = run({"--simulate", "raw", "keyboard", "read-settings", "0x80", "3"});
    EXPECT_EQ(fresh.status, 0);
    EXPECT_NE(fresh.out, read.out);
}

TEST(CtlSimState, ABrokenFileIsReportedAndSetAsideAndTheCommandGoesOn) {
    test::TempFolder temp;
    // The file starts like a state file but is cut short, so loading it must fail.
    test::writeText(temp.file("keyboard-v38-k1.simstate"), "V38SIMST but cut short");
    Outcome read =
        run({"--simulate", "--sim-state", temp.path(), "raw", "keyboard", "read-settings", "0x80", "3"});
    EXPECT_EQ(read.status, 0) << read.err;
    // The comparison run has no folder, so its output is what the device holds when the refused
    // file is ignored.
    EXPECT_EQ(read.out, run({"--simulate", "raw", "keyboard", "read-settings", "0x80", "3"}).out); // factory
    EXPECT_NE(read.err.find("v38ctl: --sim-state: keyboard-v38-k1.simstate: refused: "), std::string::npos)
        << read.err;
    // The refused file is kept under a .bad suffix with its bytes unchanged, not deleted.
    EXPECT_EQ(test::readText(temp.file("keyboard-v38-k1.simstate.bad")), "V38SIMST but cut short");
}

// The next command would not see the write, so the script has to learn of it.
TEST(CtlSimState, AStateThatCouldNotBeSavedFailsTheCommand) {
    test::TempFolder temp;
    // Every file write fails with ENOSPC; the hook is removed right after the run and before any
    // check, so no later test inherits it.
    setFileWriteFaultForTesting([](const std::string&) { return ENOSPC; });
    Outcome write =
        run({"--simulate", "--sim-state", temp.path(), "raw", "keyboard", "write-settings", "0x80", "01"});
    setFileWriteFaultForTesting(nullptr);
    EXPECT_EQ(write.status, 1);
    // The device write itself succeeded and is printed, yet the status is 1 because the state
    // could not be saved afterwards.
    EXPECT_EQ(write.out, "write-settings: 1\n");
    EXPECT_NE(write.err.find(
                  "v38ctl: --sim-state: keyboard-v38-k1.simstate: cannot save the virtual device state: "),
              std::string::npos)
        << write.err;
}

// Each case is a usage error with status 2; rfind(message, 0) == 0 checks that stderr starts with
// the message.
TEST(CtlSimState, AFolderThatCannotHoldTheStateOrAMissingSimulateIsAnError) {
    test::TempFolder temp;
    test::writeText(temp.file("plain"), "x");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    for (const Case& c :
         {Case{{"--simulate", "--sim-state", temp.file("plain"), "devices"}, "v38ctl: --sim-state "},
          Case{{"--sim-state", temp.path(), "devices"}, "v38ctl: --sim-state needs --simulate\n"},
          Case{{"--simulate", "--sim-state"}, "v38ctl: --sim-state needs a folder\n"}}) {
        Outcome outcome = run(c.args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err.rfind(c.message, 0), 0u) << outcome.err;
    }
    // The first case checked only a prefix; here the full line for a regular file given as the
    // folder is checked.
    EXPECT_EQ(run({"--simulate", "--sim-state", temp.file("plain"), "devices"}).err,
              "v38ctl: --sim-state " + temp.file("plain") + ": not a folder\n");
}

} // namespace
} // namespace v38::ctl
