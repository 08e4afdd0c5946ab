/*
 * Computes the keyboard's frames. frame dispatches each effect number to a routine that writes
 * colours and intensities into the engine's frame, mostly through paint. The engine's shared state
 * carries phase, per-LED levels and colour indices between frames. This class adds the four wave
 * maps, a stage counter, press states and second phases. effectApplied must run when an effect is
 * chosen, because resetAndInitialise seeds each effect's starting pattern there. Many effects fade
 * levels through the engine and then repaint every LED from its level with paintLevel.
 */
#include "core/lighting/keyboard_effects.h"

#include "core/lighting/keyboard_tables.h"

#include <algorithm>

namespace v38 {

using namespace keyboard_tables;

namespace {

// Every LED that ColumnTable places, with its column and row, later columns last.
template <class Visit>
void forEachColumnLed(Visit visit) {
    // The order is column-major: all seven rows of column 0, then column 1. Cells holding
    // kNoColumnLed or a value of 170 or more are skipped, so visit only sees indices 0-169.
    for (int c = 0; c < kGridColumns; ++c)
        for (int r = 0; r < 7; ++r)
            if (uint8_t led = ColumnTable[c][r]; led != kNoColumnLed && led < KeyboardEffects::kLeds)
                visit(static_cast<int>(led), c, r);
}

} // namespace

KeyboardEffects::KeyboardEffects(LightingEngine& engine) : e_(engine) {}

const std::vector<EffectName>& KeyboardEffects::effectNames() const {
    static const std::vector<EffectName> names = {
        {1, "column wave"},
        {2, "fine column wave"},
        {3, "key walk wave"},
        {4, "spectrum"},
        {5, "rainbow breathing"},
        {6, "static"},
        {7, "key press"},
        {8, "diamond ripples"},
        {9, "row streaks"},
        {10, "sparkle"},
        {11, "colour run"},
        {12, "row colour wave"},
        {13, "rings from the middle"},
        {14, "scripted show"},
        {15, "staggered random breathing"},
        {16, "corner waves"},
        {17, "preset colour"},
        {18, "diagonal rainbow"},
        {19, "custom colours"},
        {20, "lighting programme"},
        {21, "scanner"},
        {22, "staggered breathing"},
        {23, "flash"},
        {24, "sweep"},
        {25, "halo"},
        {26, "breathing in four colours"},
        {27, "flash in four colours"},
        {28, "off"},
        {29, "music"},
        {30, "external colour"},
    };
    return names;
}

bool KeyboardEffects::hasFrame(int effect) const {
    // Effect 0 and numbers above 30 have no frame here either.
    return effect >= 1 && effect <= 30 && effect != 20;
}

int KeyboardEffects::threshold(int effect, int speed) const {
    // Effects 16 and 18 use a fixed threshold whatever the speed.
    if (effect == 16 || effect == 18)
        return 4;
    // The music frame runs once the counter is above 1 tick.
    if (effect == 29)
        return 2;
    // External colours: 1 tick at speed 0 and every tick at the other speeds; both are one tick.
    if (effect == 30)
        return 1;
    // A higher speed gives a smaller threshold, so the frame runs after fewer ticks: a speed that
    // clamps to 2 gives 3.
    return 5 - clampLevel5(speed);
}

bool KeyboardEffects::still(int effect) const {
    // Effects 6, 17, 19, 28 and 30 always report still. Effects 7 and 25 report still only once
    // every press has settled, and all others never do.
    switch (effect) {
    case 6:
    case 17:
    case 19:
    case 28:
    case 30:
        return true;
    case 7:
    case 25:
        // Settled once no LED is rising below full or falling above zero.
        for (int i = 0; i < kLeds; ++i) {
            uint8_t level = e_.state().levels[static_cast<size_t>(i)];
            if ((pressStates_[i] == 1 && level < 255) || (pressStates_[i] == 2 && level > 0))
                return false;
        }
        return true;
    default:
        return false;
    }
}

void KeyboardEffects::effectApplied(bool changed) {
    // Effect 19 is reinitialised even when unchanged. This reloads its custom colours, which
    // setCustomColours may have replaced, into the frame.
    if (changed || e_.values().effect == 19)
        resetAndInitialise();
    // After the reset, sweep starts every colour index at 0, overriding the default staggering.
    if (e_.values().effect == 24)
        s().colourIndices.fill(0);
    // Phase restarts at 0 on every apply, whether or not the effect changed.
    s().phase = 0;
}

void KeyboardEffects::resetAndInitialise() {
    e_.resetState();
    stage_ = 0;
    pressStates_.fill(0);
    secondPhases_.fill(0);
    for (auto& map : maps_)
        map.fill(0);
    scannerReversed_ = true;
    levels_.fill(0);
    holdFlags_.fill(true);
    switch (e_.values().effect) {
    case 13:
        // Effect 13 starts with bit 6 set in column 9 of every map. Effect 16 starts with bit 0
        // set in column 1.
        for (auto& map : maps_)
            map[9] |= 1 << 6;
        break;
    case 15:
        staggerColumns15();
        break;
    case 16:
        for (auto& map : maps_)
            map[1] |= 1;
        break;
    case 19:
        // The custom group's colours go into the frame; effect 19 then only sets intensities.
        for (int i = 0; i < e_.ledCount(); ++i) {
            // LEDs beyond the custom group get Rgb{}. Each LED keeps its present intensity, which
            // customColoursFrame later rewrites.
            Rgb colour = static_cast<size_t>(i) < customColours_.size() ? customColours_[i] : Rgb{};
            e_.setLed(i, colour, e_.frame()[static_cast<size_t>(i)].intensity);
        }
        staggerColourIndices();
        break;
    case 22:
        staggerColumns22();
        break;
    default:
        staggerColourIndices();
        break;
    }
}

void KeyboardEffects::staggerColourIndices() {
    // Neighbouring LEDs get indices 33 apart, or 97 apart when index + 33 would land in 160-222.
    // From 0 this gives 0, 33, 66, 99, 132. Then 132 + 33 = 165 falls in the band, so the next is
    // 229, and 229 + 33 = 262 wraps to 6 in uint8_t.
    uint8_t index = 0;
    for (int i = 0; i < kLeds; ++i) {
        s().colourIndices[static_cast<size_t>(i)] = index;
        int sum = index + 33;
        index = static_cast<uint8_t>(sum >= 160 && sum <= 222 ? index + 97 : sum);
    }
}

void KeyboardEffects::staggerColumns15() {
    forEachColumnLed([this](int led, int c, int r) {
        s().levels[static_cast<size_t>(led)] = StaggerLevels[static_cast<size_t>(6 * c + r)];
        // All LEDs in a column share colour index 7 x column, so column 3 gets 21.
        s().colourIndices[static_cast<size_t>(led)] = static_cast<uint8_t>(7 * c);
    });
}

void KeyboardEffects::staggerColumns22() {
    forEachColumnLed([this](int led, int c, int r) {
        // Each column starts 8 lower and each row, row 0 included, steps 35 back, adding 193 when
        // negative. For column 2, row 5: 176 gives 141, 106, 71, 36, 1, then -34 + 193 = 159.
        int p = 192 - 8 * c;
        for (int row = 0; row <= r; ++row) {
            p -= 35;
            if (p < 0)
                p += 193;
        }
        // p may be 192 (one past the pulse curve); the curve read wraps and the next frame restarts it.
        secondPhases_[static_cast<size_t>(led)] = static_cast<uint8_t>(p);
        s().colourIndices[static_cast<size_t>(led)] = static_cast<uint8_t>(7 * c);
    });
}

void KeyboardEffects::setPressState(int led, uint8_t state) {
    // Indices outside 0-169 are ignored.
    if (led >= 0 && led < kLeds)
        pressStates_[static_cast<size_t>(led)] = state;
}

void KeyboardEffects::feedExternalColour(const uint8_t* values, size_t count) {
    // A null pointer or fewer than three values leaves the previous colour; values past the third
    // are ignored.
    if (values && count >= 3)
        external_ = {values[0], values[1], values[2]};
}

void KeyboardEffects::paint(int led, Rgb colour, uint8_t intensity) {
    // The bound is the engine's LED count, so table entries past a smaller frame draw nothing.
    if (led >= 0 && led < e_.ledCount())
        e_.setLed(led, colour, intensity);
}

// The LED's colour-index colour (multicolour) or the LightInfo colour, at brightness x level / 256.
void KeyboardEffects::paintLevel(int led) {
    paint(led, e_.wheelOrColour(s().colourIndices[static_cast<size_t>(led)]),
          scale256(brightness(), s().levels[static_cast<size_t>(led)]));
}

// Frames.

void KeyboardEffects::frame(int effect) {
    // Effect 20 and unknown numbers fall to default and draw nothing. Effects 7 and 25 share
    // pressFrames.
    switch (effect) {
    case 1:
        columnWave(7, false);
        break;
    case 2:
        columnWave(2, true);
        break;
    case 3:
        keyOrderWave();
        break;
    case 4:
        e_.spectrum();
        break;
    case 5:
        fixedRainbowBreathing();
        break;
    case 6:
        diagonalStatic();
        break;
    case 7:
    case 25:
        pressFrames();
        break;
    case 8:
        rippleFrame();
        break;
    case 9:
        streakFrame();
        break;
    case 10:
        sparkle();
        break;
    case 11:
        colourRun();
        break;
    case 12:
        rowWave();
        break;
    case 13:
        middleRings();
        break;
    case 14:
        scriptedShow();
        break;
    case 15:
        pulseBreathing(true);
        break;
    case 16:
        cornerWaves();
        break;
    case 17:
        presetColour();
        break;
    case 18:
        diagonalRainbow();
        break;
    case 19:
        customColoursFrame();
        break;
    case 21:
        scanner();
        break;
    case 22:
        pulseBreathing(false);
        break;
    case 23:
        e_.flash();
        break;
    case 24:
        sweep();
        break;
    case 26:
        e_.breathingFourColours();
        break;
    case 27:
        e_.flashFourColours();
        break;
    case 28:
        e_.off();
        break;
    case 29:
        music();
        break;
    case 30:
        externalColour();
        break;
    default:
        break;
    }
}

// Effects 1 and 2. "Column c" is a column of ColumnTable, the 23 columns of the full-size layout: the
// wave runs "across the 23 columns", and KeyGrid's columns 16-22 hold no LED.
void KeyboardEffects::columnWave(int perColumn, bool pulse) {
    const bool multi = e_.values().multiColour != 0;
    const int dir = e_.values().direction;
    // The phase range is 192 for multicolour and 96 otherwise, matching the % 192 and % 96 reads
    // below.
    s().phase = step(dir, multi ? 192 : 96, s().phase, 1);
    // The plain wave reads one step ahead of the phase, and the pulse reads at the phase itself.
    const int start = pulse ? s().phase : s().phase + 1;
    forEachColumnLed([&](int led, int c, int) {
        // Multicolour at phase 10 with perColumn 7: column 3 reads the wheel at (11 + 21) % 192 =
        // 32. The pulse form spaces columns by one step and ignores perColumn.
        if (multi)
            paint(led, wheelAt((start + perColumn * c) % 192), brightness());
        else if (pulse)
            paint(led, e_.values().colour, scale256(brightness(), pulseAt((start + c) % 96)));
        else
            paint(led, e_.values().colour, scale256(brightness(), waveAt((start + perColumn * c) % 96)));
    });
}

void KeyboardEffects::keyOrderWave() {
    const bool multi = e_.values().multiColour != 0;
    s().phase = step(e_.values().direction, multi ? 192 : 96, s().phase, 1);
    for (size_t k = 0; k < KeyOrder.size(); ++k) {
        // Each key reads 5 steps ahead of the previous one. At phase 100, key 4 reads the wave at
        // (100 + 20) % 96 = 24.
        int index = s().phase + 5 * static_cast<int>(k);
        if (multi)
            paint(KeyOrder[k], wheelAt(index % 192), brightness());
        else
            paint(KeyOrder[k], e_.values().colour, scale256(brightness(), waveAt(index % 96)));
    }
}

void KeyboardEffects::fixedRainbowBreathing() {
    // The phase runs 0 to 127 and wraps to 0, whatever the direction.
    s().phase = static_cast<uint8_t>(s().phase >= 127 ? 0 : s().phase + 1);
    const uint8_t intensity = scale256(breathAt(s().phase), brightness());
    // Colour follows the column at 7 x c, so the 23 columns span indices 0 to 154.
    forEachColumnLed([&](int led, int c, int) { paint(led, e_.wheelOrColour(7 * c), intensity); });
}

namespace {

bool inKeyOrder(uint8_t led) {
    return std::find(KeyOrder.begin(), KeyOrder.end(), led) != KeyOrder.end();
}

} // namespace

void KeyboardEffects::diagonalStatic() {
    if (!e_.values().multiColour) {
        e_.staticLight();
        return;
    }
    // Band b gets wheel index 138 - 12b, from 138 for band 0 down to 6 for band 11. Only LEDs
    // listed in KeyOrder are painted.
    for (int b = 0; b < 12; ++b)
        for (uint8_t led : DiagonalTable[b])
            if (led != kNone && inKeyOrder(led))
                paint(led, wheelAt(138 - 12 * b), brightness());
}

void KeyboardEffects::pressFrames() {
    for (int i = 0; i < kLeds; ++i) {
        uint8_t& level = s().levels[static_cast<size_t>(i)];
        // Rising keys gain 15 per frame and reach 255 from 0 after 17 frames. Falling keys lose 5
        // and take 51 frames from 255, which is when still() reports settled.
        if (pressStates_[i] == 1)
            level = static_cast<uint8_t>(std::min(255, level + 15));
        else if (pressStates_[i] == 2)
            level = static_cast<uint8_t>(std::max(0, level - 5));
        paintLevel(i);
    }
}

void KeyboardEffects::rippleFrame() {
    applyWaveMaps();
    moveWaveMaps();
    for (int i = 0; i < kLeds; ++i) {
        e_.fadeLedLevel(i, 8);
        uint8_t& index = s().colourIndices[static_cast<size_t>(i)];
        // Colour indices advance 7 per frame modulo 192, so an LED passes the whole wheel in about
        // 27 frames.
        index = static_cast<uint8_t>((index + 7) % 192);
        paintLevel(i);
    }
}

void KeyboardEffects::streakFrame() {
    applyWaveMaps();
    clearAndSlideWaveMaps();
    for (int i = 0; i < kLeds; ++i) {
        e_.fadeLedLevel(i, 9);
        paintLevel(i);
    }
}

void KeyboardEffects::sparkle() {
    for (int pick = 0; pick < 6; ++pick) {
        // Six random picks are made per frame. An entry past the end of KeyOrder is skipped, and a
        // repeated pick relights the same key, so fewer than six keys may light.
        uint8_t p = SparkleList[e_.random().below(SparkleList.size())];
        if (p >= KeyOrder.size())
            continue;
        uint8_t led = KeyOrder[p];
        s().levels[led] = 255;
        s().colourIndices[led] = static_cast<uint8_t>(e_.random().below(192));
    }
    for (int i = 0; i < kLeds; ++i) {
        e_.fadeLedLevel(i, 10);
        paintLevel(i);
    }
}

void KeyboardEffects::colourRun() {
    for (int i = 0; i < kLeds; ++i) {
        uint8_t& index = s().colourIndices[static_cast<size_t>(i)];
        // Every LED advances one index per frame and wraps at 192, keeping the spacing its
        // staggered start gave.
        index = static_cast<uint8_t>((index + 1) % 192);
        paint(i, e_.wheelOrColour(index), brightness());
    }
}

void KeyboardEffects::rowWave() {
    // Rows are 24 wheel steps apart: row 2 at phase 5 reads (5 + 1 + 48) % 192 = 54.
    s().phase = step(e_.values().direction, 192, s().phase, 1);
    for (int r = 0; r < kGridRows; ++r)
        for (int c = 0; c < kGridColumns; ++c)
            if (uint8_t led = KeyGrid[r][c]; led != kNone)
                paint(led, wheelAt((s().phase + 1 + 24 * r) % 192), brightness());
}

namespace {

uint8_t columnBits(const std::array<KeyboardEffects::WaveMap, 4>& maps, int column) {
    // ORs the column across all four maps, to test which bits any map still holds there.
    return maps[0][column] | maps[1][column] | maps[2][column] | maps[3][column];
}

} // namespace

// The stage counter counts frames 0, 1, 2: on reaching 2 it restarts at 0 and the maps are applied and
// moved, which is every second frame as stated.
void KeyboardEffects::middleRings() {
    // When bit 0 is the only bit left in column 9 across the maps, it is set again in every map;
    // the same holds for bit 6. Any other mix is left alone.
    if (columnBits(maps_, 9) == 0x01)
        for (auto& map : maps_)
            map[9] |= 0x01;
    if (columnBits(maps_, 9) == 0x40)
        for (auto& map : maps_)
            map[9] |= 0x40;
    if (++stage_ >= 2) {
        stage_ = 0;
        applyWaveMaps();
        moveWaveMaps();
    }
    for (int i = 0; i < kLeds; ++i) {
        e_.fadeLedLevel(i, 13);
        paintLevel(i);
    }
}

void KeyboardEffects::scriptedShow() {
    const bool multi = e_.values().multiColour != 0;
    auto light = [&](uint8_t led) {
        // kNone entries are skipped. In single colour the LED keeps its present colour index.
        if (led == kNone)
            return;
        s().levels[led] = 255;
        if (multi)
            s().colourIndices[led] = static_cast<uint8_t>(e_.random().below(192));
    };
    uint8_t& phase = s().phase;
    switch (stage_) {
    case 0:
        // The min holds a phase past the table to its last row.
        for (uint8_t led : ShowSextets[std::min<size_t>(phase, ShowSextets.size() - 1)])
            light(led);
        if (++phase >= ShowSextets.size()) {
            phase = 0;
            stage_ = 1;
        }
        break;
    case 1:
        // Stage 1 lights pair rows for 31 frames (phase 0-30), cycling the 16 rows. It then waits
        // until LED 72 has faded to 0.
        if (phase <= 30) {
            for (uint8_t led : ShowPairs[phase % 16])
                light(led);
            ++phase;
        } else if (s().levels[72] == 0) {
            phase = 0;
            stage_ = 2;
        }
        break;
    case 2:
        // Stage 2 seeds one wave at LED 70. Stage 3 runs the maps until LED 124 lights, and stage
        // 4 waits for it to fade before returning to stage 0.
        seedWave(70);
        stage_ = 3;
        break;
    case 3:
        applyWaveMaps();
        moveWaveMaps();
        if (s().levels[124] != 0)
            stage_ = 4;
        break;
    default:
        if (s().levels[124] == 0) {
            stage_ = 0;
            phase = 0;
        }
        break;
    }
    for (int i = 0; i < kLeds; ++i) {
        e_.fadeLedLevel(i, 14);
        paintLevel(i);
    }
}

// Effect 15 walks levels up the pulse curve; effect 22 walks the second phases. Both restart a key
// with a new random colour when it passes the curve's end.
void KeyboardEffects::pulseBreathing(bool stagger15) {
    for (uint8_t led : KeyOrder) {
        uint8_t& value = stagger15 ? s().levels[led] : secondPhases_[led];
        // Effect 15 advances 2 per frame, so a key cycles in 96 frames; effect 22 advances 1 and
        // takes 192. A start value of 192 resets on its first frame.
        int next = value + (stagger15 ? 2 : 1);
        if (next >= 192) {
            next = 0;
            s().colourIndices[led] = static_cast<uint8_t>(e_.random().below(192));
        }
        value = static_cast<uint8_t>(next);
        paint(led, e_.wheelOrColour(s().colourIndices[led]), scale256(brightness(), pulseAt(value)));
    }
}

void KeyboardEffects::cornerWaves() {
    // Same refill rule as middleRings, applied to bit 0 of column 1 and bit 6 of column 22. Only
    // KeyOrder LEDs are faded and painted afterwards.
    if (columnBits(maps_, 1) == 0x01)
        for (auto& map : maps_)
            map[1] |= 0x01;
    if (columnBits(maps_, 22) == 0x40)
        for (auto& map : maps_)
            map[22] |= 0x40;
    applyWaveMaps();
    moveWaveMaps();
    for (uint8_t led : KeyOrder) {
        e_.fadeLedLevel(led, 16);
        paintLevel(led);
    }
}

void KeyboardEffects::presetColour() {
    // Wheel index 174 is used unless extraLedMode is 1, 2 or 3.
    int index = 174;
    switch (e_.values().extraLedMode) {
    case 1:
        index = 25;
        break;
    case 2:
        index = 70;
        break;
    case 3:
        index = 95;
        break;
    default:
        break;
    }
    e_.fillAll(wheelAt(index), brightness());
}

void KeyboardEffects::diagonalRainbow() {
    s().phase = step(e_.values().direction, 192, s().phase, 1);
    // Band b reads phase + 7(b + 1): at phase 0, band 0 reads 7 and band 11 reads 84.
    for (int b = 0; b < 12; ++b)
        for (uint8_t led : DiagonalTable[b])
            if (led != kNone && inKeyOrder(led))
                paint(led, wheelAt((s().phase + 7 * (b + 1)) % 192), brightness());
}

void KeyboardEffects::customColoursFrame() {
    // Only intensity is written; the colours stay as the reset for effect 19 loaded them.
    for (int i = 0; i < e_.ledCount(); ++i)
        e_.frame()[static_cast<size_t>(i)].intensity = brightness();
}

// The scanner: forward it marks path steps 0-109, spends one step unmarked while the flag turns, then
// runs the path reversed; backward it counts 109 down to 1 and restarts at 109.
void KeyboardEffects::scanner() {
    uint8_t& phase = s().phase;
    auto mark = [&](int index) {
        // When scannerReversed_ is false the path is walked from its end, so index 0 marks
        // ScanOrder[109]. Marked LEDs get level 254.
        int position = scannerReversed_ ? index : 109 - index;
        uint8_t led = ScanOrder[static_cast<size_t>(position)];
        if (led != kNone)
            s().levels[led] = 254;
    };
    // A nonzero direction counts up.
    if (e_.values().direction != 0) {
        if (phase >= 110) {
            phase = 0;
            scannerReversed_ = !scannerReversed_;
        } else {
            mark(phase);
            ++phase;
        }
    } else {
        // A phase of 0, or one above 109 left by the other direction, resets to 109 and flips the
        // order.
        if (phase == 0 || phase > 109) {
            phase = 109;
            scannerReversed_ = !scannerReversed_;
        } else {
            mark(phase);
            --phase;
        }
    }
    for (uint8_t led : KeyOrder) {
        e_.fadeLedLevel(led, 21);
        paintLevel(led);
    }
}

void KeyboardEffects::sweep() {
    // The 52 sweep rows are stepped by direction, and each frame the current row is set to full
    // level with colour index 0.
    s().phase = step(e_.values().direction, 52, s().phase, 1);
    for (uint8_t led : SweepTable[s().phase])
        if (led != kNone) {
            s().levels[led] = 255;
            s().colourIndices[led] = 0;
        }
    const bool multi = e_.values().multiColour != 0;
    for (int i = 0; i < kLeds; ++i) {
        uint8_t& level = s().levels[static_cast<size_t>(i)];
        uint8_t& index = s().colourIndices[static_cast<size_t>(i)];
        // Levels fall 5 per frame and indices rise 3 up to 255. Multicolour thus colours each key
        // by the time since it was swept, and single colour fades it by level.
        if (level)
            level = static_cast<uint8_t>(std::max(0, level - 5));
        if (index < 255)
            index = static_cast<uint8_t>(std::min(255, index + 3));
        if (multi)
            paint(i, wheelAt(index), brightness());
        else
            paint(i, e_.values().colour, scale256(brightness(), level));
    }
}

void KeyboardEffects::externalColour() {
    // Until feedExternalColour supplies a colour, external_ keeps its default Rgb value.
    e_.fillAll(external_, brightness());
}

} // namespace v38
