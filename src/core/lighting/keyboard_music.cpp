// The keyboard's music effect (29): bars, waves and diagonals driven by 25 band levels from the
// music capture.
#include "core/lighting/keyboard_effects.h"

#include "core/lighting/keyboard_tables.h"

#include <algorithm>
#include <numeric>

namespace v38 {

using namespace keyboard_tables;

namespace {

// The range barValue clamps to; a level near the int32 maximum would give about -644,000,000
// before clamping.
constexpr int64_t kBarLimit = 1'000'000;

// True only for a cell inside the 23 x 6 grid that holds an LED, so neighbour lookups such as
// column c - 1 at column 0 are rejected before KeyGrid is indexed.
bool hasLed(int column, int row) {
    return column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows &&
           KeyGrid[row][column] != kNone;
}

// kNone for an empty or outside cell, which musicCell takes as having no tip neighbour.
int ledAt(int column, int row) {
    return hasLed(column, row) ? KeyGrid[row][column] : kNone;
}

// A threshold of -1 puts every cell of a row or column on; an upper bound beyond the last index
// puts none on.
int64_t clampedIndex(int64_t value, int64_t low, int64_t high) {
    return std::clamp(value, low, high);
}

} // namespace

// Level 0 gives 600 (an empty bar), 1000 gives 300 and 2000 gives 0; above 2000 the value goes
// negative, e.g. 2500 gives -150.
int64_t KeyboardEffects::barValue(int64_t level) {
    int64_t bar = 600 - level * 600 / 2000;
    return std::clamp(bar, -kBarLimit, kBarLimit);
}

// Modes 1, 2, 3, 5 and 6 show an overload (a level above 2000) as a bar value of 500, an almost empty
// bar: the loudest peaks flash dark for a frame, which is the clipped look these modes have on the
// keyboard itself. Modes 0 and 4 keep the negative value and fill the whole column.
int64_t KeyboardEffects::modeBar(int64_t level) const {
    int64_t bar = barValue(level);
    int mode = audio_.audioMode;
    if (bar < 0 && mode != 0 && mode != 4)
        return 500;
    return bar;
}

// Seven-colour mode takes wheel entry index (0-191 from every caller here); otherwise every lit
// cell gets the fixed foreground colour.
Rgb KeyboardEffects::litColour(int index) const {
    return audio_.sevenColorFlags ? wheelAt(index) : Rgb{audio_.fgRed, audio_.fgGreen, audio_.fgBlue};
}

void KeyboardEffects::feedAudioLevels(const int32_t* levels, size_t count) {
    if (!levels)
        return;
    // Null input is ignored; bands beyond count keep their earlier values, and the copy never
    // writes past kBands.
    std::copy_n(levels, std::min<size_t>(count, kBands), levels_.begin());
    if (e_.values().effect != 29 || audio_.audioMode != 2)
        return;
    // Mode 2 takes the levels here: quieter music adds more to the running total, which seeds a wave
    // each time it reaches 71.
    int64_t sum = 0;
    for (int32_t level : levels_)
        sum += modeBar(level);
    // Cleared here because music() leaves the levels alone in mode 2.
    levels_.fill(0);
    int64_t s = sum / kBands;
    // All 25 bands at 2000 give bars of 0 and add 25 per call, so a wave is seeded on the third
    // call (75); all bands silent give bars of 600 and add nothing. Bars above 600 make the
    // addition negative, and a negative total also resets and seeds.
    waveTotal_ += 25 - s * 25 / 600;
    if (waveTotal_ >= 71 || waveTotal_ < 0) {
        waveTotal_ = 0;
        // LED 51 sits at column 10, row 2 of KeyGrid, so every wave starts from that cell in all
        // four maps.
        seedWave(51);
    }
}

// The LED is faded unless its tip neighbour is still at tipThreshold or above, so a bar keeps
// glowing while the cell at its end is lit and then decays cell by cell. An on cell is set to 255
// after the fade; below level 10 the background is drawn.
void KeyboardEffects::musicCell(int led, int tipLed, int tipThreshold, bool on, Rgb lit) {
    uint8_t& level = s().levels[static_cast<size_t>(led)];
    if (tipLed == kNone || s().levels[static_cast<size_t>(tipLed)] < tipThreshold)
        e_.fadeLedLevel(led, 29);
    if (on)
        level = 255;
    if (on || level > 9)
        paint(led, lit, scale256(brightness(), level));
    else
        paint(led, backgroundColour(), brightness());
}

void KeyboardEffects::music() {
    const int mode = audio_.audioMode;
    if (mode != 3)
        s().phase = step(e_.values().direction, 192, s().phase, 1);
    switch (mode) {
    case 0:
        musicBars0();
        break;
    case 1:
        musicBars1();
        break;
    case 2:
        musicWaves2();
        break;
    case 3:
        musicDiagonal3();
        break;
    case 4:
        musicBars4();
        break;
    case 5:
        musicBars5();
        break;
    case 6:
        musicBars6();
        break;
    // Modes outside 0-6 draw nothing this frame.
    default:
        break;
    }
    if (mode != 2)
        levels_.fill(0);
}

void KeyboardEffects::musicBars0() {
    // bandOffset_ moves once every 31 frames; mode 4 reads it, while this mode uses band c for
    // column c.
    if (++musicFrames_ >= 31) {
        musicFrames_ = 0;
        bandOffset_ = step(e_.values().direction, 25, bandOffset_, 1);
    }
    for (int c = 0; c < kGridColumns; ++c) {
        // Level 1000 gives bar 300 and (400) * 6 / 600 = 4, lighting rows 4 and 5; level 0 gives
        // 7, no row. In mode 0 an overload keeps its negative bar: -150 gives -50 * 6 / 600 = 0,
        // every row.
        int64_t first = clampedIndex((modeBar(levels_[static_cast<size_t>(c)]) + 100) * 6 / 600, -1, 7);
        Rgb lit = litColour((s().phase + 10 * (c + 1)) % 192);
        for (int r = 0; r < kGridRows; ++r)
            if (hasLed(c, r))
                musicCell(ledAt(c, r), r == 0 ? kNone : ledAt(c, r - 1), 10, r >= first, lit);
    }
}

void KeyboardEffects::musicBars1() {
    bandOffset_ = step(e_.values().direction, 25, bandOffset_, 1);
    for (int r = 0; r < kGridRows; ++r) {
        int64_t left =
            clampedIndex((modeBar(levels_[(bandOffset_ + 3 * (r + 1)) % kBands]) + 100) * 12 / 600, -1, 24);
        int64_t right = clampedIndex((modeBar(levels_[2 * r + 1]) + 100) * 12 / 600, -1, 24);
        int index = s().phase;
        for (int c = 0; c < kGridColumns; ++c) {
            // Index moves over empty cells too, so a key's colour follows its column.
            index = (index + 7) % 192;
            if (!hasLed(c, r))
                continue;
            Rgb lit = litColour(index);
            if (c <= 8)
                musicCell(ledAt(c, r), c == 0 ? kNone : ledAt(c - 1, r), 10, c >= left, lit);
            else
                musicCell(ledAt(c, r), c >= 21 ? kNone : ledAt(c + 1, r), 10, c <= 21 - right, lit);
        }
    }
}

void KeyboardEffects::musicBars4() {
    for (int c = 0; c < kGridColumns; ++c) {
        if (!hasLed(c, kGridRows - 1))
            continue;
        const int bottom = ledAt(c, kGridRows - 1);
        int64_t first =
            clampedIndex((modeBar(levels_[(bandOffset_ + c + 1) % kBands]) + 100) * 6 / 600, -1, 7);
        for (int r = 0; r < kGridRows; ++r) {
            // The hold is released once the column's bottom LED has faded below 10.
            if (holdFlags_[c] && s().levels[bottom] < 10)
                holdFlags_[c] = false;
            if (!hasLed(c, r))
                continue;
            const int led = ledAt(c, r);
            const int above = r == 0 ? kNone : ledAt(c, r - 1);
            if (above == kNone || s().levels[above] < 5)
                e_.fadeLedLevel(led, 29);
            // Drawn from the level before this frame's switch, which shows from the next frame.
            const uint8_t level = s().levels[led];
            Rgb lit = litColour(s().colourIndices[led]);
            if (level > 9)
                paint(led, lit, scale256(brightness(), level));
            else
                paint(led, backgroundColour(), brightness());
            // Only the topmost qualifying row is switched on; the hold then blocks further
            // switches in this column until the release above.
            if (r >= first && !holdFlags_[c]) {
                s().levels[led] = 255;
                holdFlags_[c] = true;
            }
        }
    }
}

namespace {

// Sums of consecutive bands, each divided by 3.
template <size_t N>
std::array<int64_t, N> groupWorths(const std::array<int32_t, 25>& levels, const std::array<int, N>& sizes) {
    // Bands are consumed in order, so the sizes decide which bands are read: {2, 3, 3, 4, 5, 7}
    // covers bands 0-23 and {2, 2, 3, 4, 5, 5} bands 0-20. Every group is divided by 3 whatever
    // its size; two bands at 1500 give 1000.
    std::array<int64_t, N> worths{};
    size_t band = 0;
    for (size_t g = 0; g < N; ++g) {
        int64_t sum = 0;
        for (int k = 0; k < sizes[g]; ++k)
            sum += levels[band++];
        worths[g] = sum / 3;
    }
    return worths;
}

} // namespace

void KeyboardEffects::musicBars5() {
    bandOffset_ = step(e_.values().direction, 8, bandOffset_, 1);
    // The step above wraps bandOffset_ at 8 here, not 25.
    const auto worths = groupWorths<6>(levels_, {2, 3, 3, 4, 5, 7});
    for (int r = 0; r < kGridRows; ++r) {
        int64_t last =
            clampedIndex(23 - (modeBar(worths[static_cast<size_t>(5 - r)]) + 100) * 23 / 600, -1, 23);
        int index = s().phase;
        for (int c = 0; c < kGridColumns; ++c) {
            index = (index + 3) % 192;
            if (hasLed(c, r))
                musicCell(ledAt(c, r), c >= 21 ? kNone : ledAt(c + 1, r), 10, c <= last, litColour(index));
        }
    }
}

void KeyboardEffects::musicBars6() {
    bandOffset_ = step(e_.values().direction, 25, bandOffset_, 1);
    const auto worths = groupWorths<6>(levels_, {2, 2, 3, 4, 5, 5});
    for (int r = 0; r < kGridRows; ++r) {
        // Bar 300 gives n = 11: even rows light columns 11 and up, odd rows columns 0-12; bar 0
        // lights every column.
        int64_t n = clampedIndex(modeBar(worths[static_cast<size_t>(r)]) * 23 / 600, -1, 24);
        int index = s().phase;
        const bool odd = r % 2 == 1;
        for (int c = 0; c < kGridColumns; ++c) {
            if (!hasLed(c, r))
                continue;
            const int led = ledAt(c, r);
            const bool on = odd ? c <= 23 - n : c >= n;
            const int tip = odd ? (c >= 21 ? kNone : ledAt(c + 1, r)) : (c <= 1 ? kNone : ledAt(c - 1, r));
            musicCell(led, tip, 10, on, litColour(index));
            // Index advances only over lit or still-glowing cells, so the colour run follows the
            // visible bar.
            if (on || s().levels[led] > 9)
                index = (index + 2) % 192;
        }
    }
}

void KeyboardEffects::musicWaves2() {
    // Seeded cells are lit before the maps move, so a wave's first cell shows on its own frame.
    applyWaveMaps();
    moveWaveMaps();
    for (int i = 0; i < kLeds; ++i) {
        e_.fadeLedLevel(i, 29);
        uint8_t& index = s().colourIndices[static_cast<size_t>(i)];
        // Every LED's colour index turns by 9 per frame whether it is lit or not.
        index = static_cast<uint8_t>((index + 9) % 192);
        const uint8_t level = s().levels[static_cast<size_t>(i)];
        if (level > 9)
            paint(i, litColour(index), scale256(brightness(), level));
        else
            paint(i, backgroundColour(), brightness());
    }
}

void KeyboardEffects::musicDiagonal3() {
    int64_t sum = 0;
    for (int32_t level : levels_)
        sum += modeBar(level);
    // The average bar scaled to 0-20 also sets the phase speed. Silence gives 20, so no band
    // lights and everything fades; all bands at 400 give bars of 480 and 16, lighting bands 0-3;
    // at 1000 or louder every non-empty band lights.
    const int loudness = static_cast<int>(std::clamp<int64_t>(sum / kBands * 20 / 600, 0, 20));
    s().phase = step(e_.values().direction, 192, s().phase, loudness);
    int index = s().phase;
    for (int d = 0; d < 12; ++d) {
        index = (index + 9) % 192;
        for (uint8_t led : DiagonalTable[d]) {
            // LEDs not on the KeyOrder walk are left untouched.
            if (led == kNone || std::find(KeyOrder.begin(), KeyOrder.end(), led) == KeyOrder.end())
                continue;
            LedColour& shown = e_.frame()[led];
            // Unlit cells keep the colour they show now while their level fades; lit cells take a
            // fresh wheel colour at full level.
            Rgb colour{shown.red, shown.green, shown.blue};
            if (d < 20 - loudness) {
                s().levels[led] = 255;
                colour = wheelAt(index);
            } else {
                e_.fadeLedLevel(led, 0);
            }
            paint(led, colour, scale256(brightness(), s().levels[led]));
        }
    }
}

} // namespace v38
