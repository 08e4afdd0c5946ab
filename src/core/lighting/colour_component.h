// A colour component typed by the person (a colour edit's text): read as a decimal number and kept in
// 0-255. Text that is not a number reads as 0, a number above 255 (however long) as 255.
#pragma once

#include <cstdint>
#include <string_view>

namespace v38 {

uint8_t colourComponentFromText(std::string_view text);

} // namespace v38
