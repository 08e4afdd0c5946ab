/*
 * Computes, on a LightingEngine, the frames of the mouse effects and of the effects shared by the
 * mouse pad and the headset. Each frame call first tries the four effects both families share (1
 * to 4), then the family's own numbers; a number matched by neither computes nothing. The effects
 * keep their phase, ring, levels and colour indices in the engine's shared state. The running
 * lights rely on the ring holding one lit entry, which each constructor seeds and
 * MouseEffects::effectApplied resets. A mouse click only arms the per-LED press states, which the
 * click flash then plays on later frames.
 */
#include "core/lighting/family_effects.h"

#include <algorithm>

namespace v38 {

namespace {

// The mouse's LED groups (-1 = none).
constexpr std::array<std::array<int, 3>, 7> kMouseGroups = {
    {{0, 13, -1}, {1, 12, -1}, {2, 11, -1}, {3, 10, -1}, {4, 9, -1}, {5, 8, -1}, {6, 14, 7}}};

// Seven pairs cover LEDs 1 to 14. LED 0 belongs to no pair, so the paired running light never sets
// it.
constexpr std::array<std::array<int, 2>, 7> kPadPairs = {
    {{1, 14}, {2, 13}, {3, 12}, {4, 11}, {5, 10}, {6, 9}, {7, 8}}};

// Returns true when the effect is one of the four both families share and its frame was computed.
bool runSharedEffect(LightingEngine& e, int effect) {
    switch (effect) {
    case 1:
        e.spectrum();
        return true;
    case 2:
        e.breathing();
        return true;
    case 3:
        e.staticLight();
        return true;
    case 4:
        e.flash();
        return true;
    default:
        return false;
    }
}

void rotateFirst(std::array<uint8_t, LightingEngine::kRingSize>& ring, int count, int direction) {
    // A nonzero direction moves every entry one place up, with the last wrapping to the front;
    // zero moves them down. With count 8, a lit entry at 0 goes to 1 or to 7. Entries from count
    // on are untouched, and count must be from 1 to kRingSize.
    if (direction != 0)
        std::rotate(ring.begin(), ring.begin() + count - 1, ring.begin() + count);
    else
        std::rotate(ring.begin(), ring.begin() + 1, ring.begin() + count);
}

} // namespace

// Mouse.

MouseEffects::MouseEffects(LightingEngine& engine) : e_(engine) {
    // This seeds one lit ring entry for the running light to move round.
    e_.state().ring[0] = 1;
}

const std::vector<EffectName>& MouseEffects::effectNames() const {
    static const std::vector<EffectName> names = {
        {0, "group wave"},
        {1, "spectrum"},
        {2, "breathing"},
        {3, "static"},
        {4, "flash"},
        {5, "running light"},
        {6, "click flash"},
        {7, "breathing in four colours"},
        {8, "flash in four colours"},
        {9, "off"},
        {10, "lighting programme"},
    };
    return names;
}

int MouseEffects::threshold(int, int speed) const {
    // Every effect uses the same thresholds, chosen by the clamped speed.
    return SlowThresholds[clampLevel5(speed)];
}

void MouseEffects::effectApplied(bool changed) {
    // Reapplying the same effect leaves the running light where it is; a new effect restarts it
    // from a single lit entry.
    if (!changed)
        return;
    e_.state().ring.fill(0);
    e_.state().ring[0] = 1;
}

void MouseEffects::frame(int effect) {
    if (runSharedEffect(e_, effect))
        return;
    switch (effect) {
    case 0:
        groupWave();
        break;
    case 5:
        runningLight();
        break;
    case 6:
        clickFlash();
        break;
    case 7:
        e_.breathingFourColours();
        break;
    case 8:
        e_.flashFourColours();
        break;
    case 9:
        e_.off();
        break;
    // Number 10 and any unknown number compute nothing here.
    default:
        break;
    }
}

void MouseEffects::groupWave() {
    const bool multi = e_.values().multiColour != 0;
    auto& s = e_.state();
    // The wave runs over 192 wheel entries in multicolour and over 96 wave levels otherwise.
    s.phase = step(e_.values().direction, multi ? 192 : 96, s.phase, 1);
    for (int g = 0; g < 7; ++g)
        for (int led : kMouseGroups[g])
            if (led >= 0 && led < e_.ledCount()) {
                // Groups sit 7 positions apart along the wave, so at phase 10 group 2 reads entry
                // 25; the LEDs of one group all share that entry.
                int index = s.phase + 1 + 7 * g;
                if (multi)
                    e_.setLed(led, wheelAt(index % 192), e_.brightnessScale());
                else
                    e_.setLed(led, e_.values().colour, scale256(e_.brightnessScale(), waveAt(index % 96)));
            }
}

void MouseEffects::runningLight() {
    auto& s = e_.state();
    const int direction = e_.values().direction;
    s.phase = step(direction, 192, s.phase, 1);
    // Lit ring positions restart their group at full level before the ring moves, so the level
    // fades behind the lit entry.
    for (int g = 0; g < 7; ++g)
        if (s.ring[g])
            s.levels[g] = 255;
    e_.rotateRing(direction);
    // The entry is group 0 with a nonzero direction and group 6 otherwise. While it is dark,
    // colours are drawn fresh from the wheel. Otherwise each group keeps the colour its first LED
    // shows, so the colours travel with the light.
    const int entry = direction != 0 ? 0 : 6;
    const bool entryDark = s.levels[entry] == 0;
    uint8_t index = s.phase;
    for (int g = 0; g < 7; ++g) {
        e_.fadeLedLevel(g, 5);
        Rgb colour = e_.values().colour;
        if (e_.values().multiColour) {
            const LedColour& first = e_.frame()[static_cast<size_t>(kMouseGroups[g][0])];
            colour = entryDark ? wheelAt(index) : Rgb{first.red, first.green, first.blue};
            // Groups are 12 wheel entries apart, in 8-bit arithmetic that wraps at 256.
            index = static_cast<uint8_t>(index + 12);
        }
        for (int led : kMouseGroups[g])
            if (led >= 0 && led < e_.ledCount())
                e_.setLed(led, colour, scale256(e_.brightnessScale(), s.levels[g]));
    }
    if (e_.values().multiColour)
        s.phase = index;
}

void MouseEffects::click() {
    // Clicks are dropped unless the click flash effect is active.
    if (e_.values().effect != 6)
        return;
    for (int i = 0; i < std::min(e_.ledCount(), 15); ++i) {
        pressStates_[i] = 1;
        e_.state().levels[i] = 255;
        // Each LED gets its own random wheel index below 192.
        e_.state().colourIndices[i] = static_cast<uint8_t>(e_.random().below(192));
    }
}

void MouseEffects::clickFlash() {
    auto& s = e_.state();
    for (int i = 0; i < std::min(e_.ledCount(), 15); ++i) {
        uint8_t& level = s.levels[i];
        // In press state 1 the level rises by 15 and turns to state 2 at 255; in state 2 it falls
        // by 15 to 0 and stays there. click sets the level to 255, so the first frame switches to
        // state 2 at once, and the flash dies out in 17 frames (255 / 15).
        if (pressStates_[i] == 1) {
            level = static_cast<uint8_t>(std::min(255, level + 15));
            if (level == 255)
                pressStates_[i] = 2;
        } else if (pressStates_[i] == 2) {
            level = static_cast<uint8_t>(std::max(0, level - 15));
        }
        // LEDs that were never clicked keep whatever level the shared state holds.
        e_.setLed(i, e_.wheelOrColour(s.colourIndices[i]), scale256(e_.brightnessScale(), level));
    }
}

// Mouse pad and headset.

PadEffects::PadEffects(LightingEngine& engine, Kind kind) : e_(engine), kind_(kind) {
    e_.state().ring[0] = 1;
}

const std::vector<EffectName>& PadEffects::effectNames() const {
    static const std::vector<EffectName> names = {
        {0, "wave"},
        {1, "spectrum"},
        {2, "breathing"},
        {3, "static"},
        {4, "flash"},
        {6, "running light"},
        {7, "running light in pairs"},
        {8, "off"},
        {5, "lighting programme"},
    };
    return names;
}

bool PadEffects::hasFrame(int effect) const {
    // Number 5, the programme, and numbers outside 0 to 8 have no frame of their own; they are
    // played by the programme player.
    return effect >= 0 && effect <= 8 && effect != 5;
}

int PadEffects::threshold(int, int speed) const {
    return SlowThresholds[clampLevel5(speed)];
}

void PadEffects::frame(int effect) {
    if (runSharedEffect(e_, effect))
        return;
    switch (effect) {
    case 0:
        ledWave();
        break;
    case 6:
        runningLight(false);
        break;
    case 7:
        runningLight(true);
        break;
    case 8:
        e_.off();
        break;
    default:
        break;
    }
}

void PadEffects::ledWave() {
    const bool multi = e_.values().multiColour != 0;
    const bool headset = kind_ == Kind::Headset;
    auto& s = e_.state();
    // The single-colour wave on a headset moves 3 steps a frame; every other wave moves 1.
    s.phase = step(e_.values().direction, multi ? 192 : 96, s.phase, multi || !headset ? 1 : 3);
    for (int i = 0; i < e_.ledCount(); ++i) {
        if (multi)
            e_.setLed(i, wheelAt((s.phase + 1 + (headset ? 16 : 7) * i) % 192), e_.brightnessScale());
        else
            e_.setLed(
                i, e_.values().colour,
                scale256(e_.brightnessScale(), waveAt(headset ? s.phase + 10 * i : s.phase + 1 + 7 * i)));
    }
}

// Effect 6 gives every LED a level; effect 7 gives each of the seven pairs one, turning the ring over
// its first 8 positions the other way round.
void PadEffects::runningLight(bool pairs) {
    auto& s = e_.state();
    const int count = e_.ledCount();
    const int direction = e_.values().direction;
    const int levelCount = pairs ? 7 : count;
    s.phase = step(direction, 192, s.phase, 1);
    // The ring is refilled and turned only on every other call, so the light moves at half the
    // frame rate while the levels fade every frame.
    secondFrame_ = !secondFrame_;
    if (!secondFrame_) {
        for (int p = 0; p < levelCount && p < LightingEngine::kRingSize; ++p)
            if (s.ring[p])
                s.levels[p] = 255;
        if (pairs)
            rotateFirst(s.ring, 8, direction == 0 ? 1 : 0);
        else
            e_.rotateRing(direction);
    }
    const int check = direction != 0 ? 0 : (pairs ? 6 : count - 1);
    // check is -1 only when there are no LEDs, and then no colour is kept.
    const bool keep = check >= 0 && s.levels[check] != 0;
    uint8_t index = s.phase;
    for (int l = 0; l < levelCount; ++l) {
        e_.fadeLedLevel(l, e_.values().effect);
        const int first = pairs ? kPadPairs[l][0] : l;
        Rgb colour = e_.values().colour;
        if (e_.values().multiColour) {
            // Keeping the colour shown on the first LED lets colours move with the light;
            // otherwise they come fresh from the wheel, 12 entries apart.
            if (keep && first < count) {
                const LedColour& shown = e_.frame()[static_cast<size_t>(first)];
                colour = {shown.red, shown.green, shown.blue};
            } else {
                colour = wheelAt(index);
            }
            index = static_cast<uint8_t>(index + 12);
        }
        const uint8_t intensity = scale256(e_.brightnessScale(), s.levels[l]);
        if (pairs) {
            // Pair LEDs at or past the LED count are skipped.
            for (int led : kPadPairs[l])
                if (led < count)
                    e_.setLed(led, colour, intensity);
        } else {
            e_.setLed(l, colour, intensity);
        }
    }
    if (e_.values().multiColour)
        s.phase = index;
}

} // namespace v38
