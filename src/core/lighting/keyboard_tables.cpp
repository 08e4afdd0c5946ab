/*
 * Finds an LED's grid cell by scanning KeyGrid row by row, first match winning; positions below 0
 * or at kNone (170) and above are rejected without scanning.
 */
#include "core/lighting/keyboard_tables.h"

namespace v38 {

namespace keyboard_tables {

bool gridCellOf(int led, int& column, int& row) {
    if (led < 0 || led >= kNone)
        return false;
    for (int r = 0; r < kGridRows; ++r)
        for (int c = 0; c < kGridColumns; ++c)
            if (KeyGrid[r][c] == led) {
                column = c;
                row = r;
                return true;
            }
    return false;
}

} // namespace keyboard_tables

} // namespace v38
