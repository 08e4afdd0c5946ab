// "v38ctl light ...": the light thread's effects of a device kind, and the frames it computes, run on
// a manual clock without a device.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace v38::ctl {

// args are the words after "light":
//   effects KIND          one line "NUMBER NAME" per effect of the kind's light thread
//   frames KIND EFFECT [--light B] [--speed S] [--fx D] [--multi 0|1] [--rgb RRGGBB] [--count N]
//          [--seed N] [--programme FILE] [--area FILE]
//                         one line per computed frame: milliseconds since the start, then rrggbbii
//                         per LED in position order
// KIND is keyboard, mouse, mousepad or headset. Returns 0, or 2 with a one-line error.
int runLightCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace v38::ctl
