// The keyboard's layout tables: where its 170 LED positions sit for the grid effects, the walks, the
// diagonal bands, the scanner, the sweep rays, the full-size columns, the staggered start levels, the
// sparkle picks and the scripted show. 170 (255 in ColumnTable) marks a cell without an LED.
#pragma once

#include <array>
#include <cstdint>

namespace v38::keyboard_tables {

constexpr uint8_t kNone = 170;
constexpr uint8_t kNoColumnLed = 255;
constexpr int kGridColumns = 23;
constexpr int kGridRows = 6;

// KeyGrid[row][column]; row 0 is the top row; columns 16-22 hold no LED.
inline constexpr std::array<std::array<uint8_t, kGridColumns>, kGridRows> KeyGrid = {{
    {kNone, kNone, kNone, 1,  2,     3,     4,     18,    5,     6,     7,    8,
     9,     10,    11,    12, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {120, 0,  22, 23,    24,    25,    26,    27,    28,    29,    30,   31,
     32,  33, 34, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {121, 42, 43, 44, 45,    46,    47,    48,    49,    50,    51,   52,
     53,  54, 55, 56, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {122, 63, 64, 65, 66,    67,    68,    69,    70,    71,    72,   73,
     74,  62, 75, 37, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {123, 84, 102, 85, 86,    87,    88,    89,    90,    91,    92,   93,
     94,  95, 96,  58, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {124, 105, 106, 107, 126,   127,   108,   128,   129,   110,   130,  112,
     131, 113, 114, 115, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
}};

// A serpentine walk over the main key block.
inline constexpr std::array<uint8_t, 68> KeyOrder = {
    34,  33,  32,  31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 0,  42, 63, 84, 105, 106, 107, 108, 110, 112,
    113, 114, 115, 58, 37, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44,  43,  64,  102, 85,  86,
    87,  88,  89,  90, 91, 92, 93, 94, 95, 96, 75, 62, 74, 73, 72, 71, 70, 69,  68,  67,  66,  65};

// Diagonal bands from the middle of the main block outwards; the effects visit 12, the last two empty.
inline constexpr std::array<std::array<uint8_t, 10>, 12> DiagonalTable = {{
    {70, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {69, 49, 50, 71, 91, 90, kNone, kNone, kNone, kNone},
    {28, 48, 68, 89, 108, 92, 72, 51, 30, 29},
    {27, 47, 67, 88, 110, 93, 73, 52, 31, 29},
    {26, 46, 66, 87, 112, 94, 74, 53, 32, kNone},
    {25, 45, 65, 86, 112, 95, 33, 54, 62, kNone},
    {24, 44, 64, 85, 107, 113, 75, kNone, kNone, kNone},
    {23, 43, 106, 114, 96, 55, 34, 102, kNone, kNone},
    {22, 42, 63, 84, 115, 58, 37, 56, kNone, kNone},
    {0, 105, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
}};

// The scanner's path.
inline constexpr std::array<uint8_t, 110> ScanOrder = {
    0,  1,   2,   3,   4,     5,   6,   7,   8,   9,     10,  11,  12,  13,  14, 15, 17, 18, 19,
    20, 41,  40,  39,  38,    37,  36,  35,  34,  33,    32,  31,  30,  29,  28, 27, 26, 25, 24,
    23, 22,  21,  42,  43,    44,  45,  46,  47,  48,    49,  50,  51,  52,  53, 54, 55, 56, 57,
    58, 59,  60,  61,  119,   78,  77,  76,  75,  kNone, 74,  73,  72,  71,  70, 69, 68, 67, 66,
    65, 64,  63,  84,  kNone, 85,  86,  87,  88,  89,    90,  91,  92,  93,  94, 95, 96, 97, 98,
    99, 118, 117, 116, 115,   114, 113, 112, 111, 110,   109, 108, 107, 106, 105};

// The columns of the full-size layout, rows 0-6; an LED listed in two columns takes the later one's
// values.
inline constexpr std::array<std::array<uint8_t, 7>, kGridColumns> ColumnTable = {{
    {255, 255, 255, 255, 255, 255, 105}, {255, 255, 21, 42, 63, 84, 106},   {255, 0, 22, 43, 64, 85, 107},
    {255, 1, 23, 44, 65, 86, 255},       {255, 2, 24, 45, 66, 87, 255},     {255, 3, 25, 46, 67, 88, 255},
    {255, 4, 26, 47, 68, 89, 108},       {255, 255, 27, 48, 69, 90, 255},   {255, 5, 28, 49, 70, 91, 255},
    {255, 6, 29, 50, 71, 92, 109},       {255, 7, 30, 51, 72, 93, 109},     {255, 8, 31, 52, 73, 94, 110},
    {255, 9, 32, 53, 74, 255, 111},      {255, 10, 33, 54, 75, 255, 255},   {255, 11, 34, 55, 255, 95, 112},
    {255, 12, 34, 55, 255, 95, 112},     {255, 13, 35, 56, 255, 255, 113},  {255, 14, 36, 57, 255, 96, 114},
    {255, 15, 37, 58, 255, 255, 115},    {255, 17, 38, 59, 76, 97, 116},    {125, 18, 39, 60, 77, 98, 116},
    {255, 19, 40, 61, 78, 99, 117},      {255, 20, 41, 255, 119, 118, 255},
}};

namespace detail {

// StaggerLevels: the given start of each of the first three columns (72, 72, 120) and the one value of
// the fourth (92); completed by the same rule the given values follow: a column's levels fall by 20 per
// row, a result below 0 wrapping up by 190 (12 -> 182), and from the fourth column on each column
// starts 28 below the one before (120 -> 92), wrapped the same way. Every value stays within 0-191.
constexpr std::array<uint8_t, 139> makeStaggerLevels() {
    std::array<uint8_t, 139> levels{};
    int start = 72;
    for (int c = 0; c * 6 < 139; ++c) {
        if (c == 2)
            start = 120;
        else if (c >= 3)
            start = start - 28 < 0 ? start - 28 + 190 : start - 28;
        for (int r = 0; r < 6 && 6 * c + r < 139; ++r) {
            int level = start - 20 * r;
            levels[6 * c + r] = static_cast<uint8_t>(level < 0 ? level + 190 : level);
        }
    }
    return levels;
}

// SparkleList: the sixteen given picks, then the remaining values of 0-110 in steps of 23 modulo 111
// from the last given pick, skipping values already in the list, so the list stays a permutation.
constexpr std::array<uint8_t, 111> makeSparkleList() {
    constexpr std::array<uint8_t, 16> given = {88, 24, 101, 57, 16, 69, 35, 34,
                                               36, 51, 78,  18, 12, 66, 97, 9};
    std::array<uint8_t, 111> list{};
    std::array<bool, 111> used{};
    int n = 0;
    for (uint8_t value : given) {
        list[n++] = value;
        used[value] = true;
    }
    int value = given.back();
    while (n < 111) {
        value = (value + 23) % 111;
        if (!used[value]) {
            used[value] = true;
            list[n++] = static_cast<uint8_t>(value);
        }
    }
    return list;
}

struct Cell {
    int column, row;
};

// SweepTable: rows 0, 12, 25, 38 and 50 are given. The others are completed as rays on KeyGrid: from
// an edge cell to the middle cell (column 10, row 2, position 51), listed from the edge inwards like
// the given rows, every grid cell the straight line crosses that holds an LED, at most 12. The edge
// cells turn clockwise with the row: rows 0-23 along the top row from left to right, 24-27 down the
// right-hand column (rows 2-5), 28-47 along the bottom row from right to left, 48-51 up the left-hand
// column (rows 4-1).
constexpr Cell sweepEdge(int r) {
    if (r < 24)
        return {(r * 15 + 11) / 23, 0};
    if (r < 28)
        return {15, 2 + (r - 24)};
    if (r < 48)
        return {15 - ((r - 28) * 15 + 9) / 19, 5};
    return {0, 4 - (r - 48)};
}

constexpr std::array<uint8_t, 12> sweepRay(int r) {
    std::array<uint8_t, 12> ray{};
    for (auto& cell : ray)
        cell = kNone;
    Cell from = sweepEdge(r);
    constexpr Cell to{10, 2};
    int dx = to.column - from.column, dy = to.row - from.row;
    int steps = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy) ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
    int n = 0;
    for (int i = 0; i <= steps && n < 12; ++i) {
        // Rounded position along the line, half away from zero.
        int cx = steps ? from.column + (2 * dx * i + (dx >= 0 ? steps : -steps)) / (2 * steps) : from.column;
        int cy = steps ? from.row + (2 * dy * i + (dy >= 0 ? steps : -steps)) / (2 * steps) : from.row;
        uint8_t led = KeyGrid[cy][cx];
        if (led == kNone)
            continue;
        bool seen = false;
        for (int k = 0; k < n; ++k)
            seen = seen || ray[k] == led;
        if (!seen)
            ray[n++] = led;
    }
    return ray;
}

constexpr std::array<uint8_t, 12> row(std::initializer_list<uint8_t> leds) {
    std::array<uint8_t, 12> ray{};
    for (auto& cell : ray)
        cell = kNone;
    int n = 0;
    for (uint8_t led : leds)
        ray[n++] = led;
    return ray;
}

constexpr std::array<std::array<uint8_t, 12>, 52> makeSweepTable() {
    std::array<std::array<uint8_t, 12>, 52> table{};
    for (int r = 0; r < 52; ++r)
        table[r] = sweepRay(r);
    table[0] = row({25, 26, 50, 51});
    table[12] = row({31, 52});
    table[25] = row({119, 61, 60, 59, 58, 57, 56, 62, 54, 53, 52});
    table[38] = row({72, 92, 108});
    table[50] = row({121, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51});
    return table;
}

} // namespace detail

// Start levels of the staggered breathing: the LED in column c, row r of ColumnTable starts at
// StaggerLevels[6c + r].
inline constexpr std::array<uint8_t, 139> StaggerLevels = detail::makeStaggerLevels();
// A fixed permutation of 0-110; a pick p lights entry p of KeyOrder (picks of 68 and above light nothing).
inline constexpr std::array<uint8_t, 111> SparkleList = detail::makeSparkleList();
// The sweep's rays, turning clockwise once around the keyboard.
inline constexpr std::array<std::array<uint8_t, 12>, 52> SweepTable = detail::makeSweepTable();

// The scripted show: 20 sextets and 16 pairs.
inline constexpr std::array<std::array<uint8_t, 6>, 20> ShowSextets = {{
    {0, 115, kNone, kNone, kNone, kNone},
    {22, 114, 42, 58, kNone, kNone},
    {23, 113, 43, 96, kNone, kNone},
    {24, kNone, 44, 95, kNone, kNone},
    {25, 112, 45, kNone, kNone, kNone},
    {26, 110, 46, 94, kNone, kNone},
    {27, kNone, 47, 93, kNone, kNone},
    {28, kNone, 48, 92, kNone, kNone},
    {29, kNone, 49, 91, 50, 90},
    {71, 69, 70, 70, kNone, kNone},
    {49, 91, 50, 90, 71, 69},
    {70, 70, 49, 91, 50, 90},
    {71, 69, 70, 70, 49, 91},
    {50, 90, 71, 69, 70, 70},
    {49, 91, 50, 90, 71, 69},
    {70, 70, kNone, kNone, kNone, kNone},
    {kNone, kNone, kNone, kNone, kNone, kNone},
    {kNone, kNone, kNone, kNone, kNone, kNone},
    {kNone, kNone, kNone, kNone, kNone, kNone},
    {kNone, kNone, kNone, kNone, kNone, kNone},
}};
inline constexpr std::array<std::array<uint8_t, 2>, 16> ShowPairs = {{
    {49, 91},
    {50, 90},
    {71, 69},
    {70, 70},
    {49, 91},
    {50, 90},
    {71, 69},
    {70, 70},
    {49, 91},
    {50, 90},
    {71, 69},
    {70, 70},
    {49, 91},
    {50, 90},
    {71, 69},
    {70, 70},
}};

// The grid cell of an LED position: false when the LED is not on KeyGrid.
bool gridCellOf(int led, int& column, int& row);

} // namespace v38::keyboard_tables
