// The mouse's result codes, for its object, its operation steps and the front ends that report them.
#pragma once

namespace v38 {

// Results of the mouse's writes beyond the link's own codes (LinkResult).
enum MouseResult : int {
    kMouseDone = 1,
    kMouseNotReachable = 0,     // link closed, or the receiver does not reach the mouse
    kMouseRecordDiffers = -301, // the record read back differs in bytes the program owns
    kMouseNoDpiRange = -302,    // the information block has no DPI step
    kMouseLayoutChanged = -303, // the key slot count is not the one read on attach, or too large
    kMouseImageTooLarge = -304, // the recoil image does not fit
    kMouseNoLayout = -305,      // the layout was never read
    kMouseBadStage = -306,      // a stage outside 0-4
};

} // namespace v38
