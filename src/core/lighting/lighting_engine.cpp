/*
 * Computes each device's LED frame. Settings are bounded into LightValues, and each effect call
 * advances its own phase or colour counter and writes a colour and intensity for the LEDs. The
 * shared effects keep their progress in state_, the programme player in player_, and the area
 * effects in one AreaLed per LED, so one kind of effect never moves another's phase. Most effects
 * step once per call, so their pace is set by how often the caller runs them. The flashing ones
 * instead toggle by the engine clock through flashDue and FlashPeriod, in 32-bit milliseconds
 * compared by unsigned difference.
 */
#include "core/lighting/lighting_engine.h"

#include <algorithm>

namespace v38 {

// Brightness and speed are clamped to 0-4 so BrightnessScale and the speed tables can be indexed
// with them directly. The flags become 0 or 1, while the effect number is taken as it stands.
LightValues lightValuesOf(const LightSetting& setting) {
    LightValues values;
    values.effect = setting.selectItem;
    values.brightness = clampLevel5(setting.light);
    values.speed = clampLevel5(setting.speed);
    values.direction = setting.fx ? 1 : 0;
    values.multiColour = setting.multiColor ? 1 : 0;
    values.colour = {setting.red, setting.green, setting.blue};
    values.extraLedMode = setting.zzccLedMode;
    values.customGroup = setting.customGroup;
    values.previousEffect = setting.oldLedMode;
    return values;
}

// Clamping the LED count to kMaxEngineLeds keeps loops up to ledCount_ inside the state and area
// arrays sized by that constant.
LightingEngine::LightingEngine(int ledCount, Clock& clock, RandomSource& random)
    : ledCount_(std::clamp(ledCount, 0, kMaxEngineLeds)), clock_(clock), random_(random) {}

// The millisecond count is cut to 32 bits and wraps after about 49.7 days. Differences of these
// values, as flashDue takes them, stay right across the wrap.
uint32_t LightingEngine::nowMs() const {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(clock_.now().time_since_epoch()).count());
}

void LightingEngine::setLedValue(int led, uint32_t value) {
    if (led >= 0 && led < ledCount_)
        frame_[static_cast<size_t>(led)] = LedColour::unpacked(value);
}

uint32_t LightingEngine::getLedValue(int led) const {
    return led >= 0 && led < ledCount_ ? frame_[static_cast<size_t>(led)].packed() : 0;
}

void LightingEngine::fillAll(Rgb colour, uint8_t intensity) {
    for (int i = 0; i < ledCount_; ++i)
        setLed(i, colour, intensity);
}

void LightingEngine::resetState() {
    state_ = State{};
}

// The bound is kMaxEngineLeds because levels is sized by it. Below 128 the bit tests act as range
// tests: 0x40 set means 64-127 and 0x20 means 32-63. With profile 0, 200 falls to 160, 100 to 70,
// 40 to 25, 20 to 12 and 10 to 9, so a fade slows as it dims. Profile 29 uses finer bands, for
// example 150 falling to 105.
void LightingEngine::fadeLedLevel(int led, int profile) {
    if (led < 0 || led >= kMaxEngineLeds)
        return;
    uint8_t& level = state_.levels[static_cast<size_t>(led)];
    const int l = level;
    int drop = 0;
    if (profile == 0) {
        drop = l >= 128 ? 40 : (l & 0x40) ? 30 : (l & 0x20) ? 15 : l > 16 ? 8 : l > 0 ? 1 : 0;
    } else if (profile == 29) {
        drop = l >= 144   ? 45
               : l >= 128 ? 40
               : l >= 112 ? 35
               : l >= 96  ? 30
               : l >= 80  ? 25
               : l >= 64  ? 20
               : l >= 32  ? 10
               : l > 16   ? 5
               : l > 0    ? 1
                          : 0;
    } else {
        drop = l >= 128 ? 40 : (l & 0x40) ? 30 : (l & 0x20) ? 10 : l >= 17 ? 8 : l > 0 ? 1 : 0;
    }
    level = static_cast<uint8_t>(std::max(0, l - drop));
}

// A nonzero direction moves each ring entry one place toward the end, with the last wrapping to
// the front. Zero moves each entry one place toward the start.
void LightingEngine::rotateRing(int direction) {
    auto& ring = state_.ring;
    if (direction != 0)
        std::rotate(ring.rbegin(), ring.rbegin() + 1, ring.rend());
    else
        std::rotate(ring.begin(), ring.begin() + 1, ring.end());
}

// Shared effects.

void LightingEngine::breatheWith(bool fourColours) {
    State& s = state_;
    // A full breath takes 128 calls. Forward, the phase wraps from 127 to 0; backward, step turns
    // 0 into 127. Each landing on 0 moves the colour on: 0-3 in four-colour mode, otherwise wheel
    // indices 0, 16, ... 192 and then 0.
    s.phase = step(values_.direction, 128, s.phase, 1);
    if (s.phase == 0) {
        if (fourColours) {
            s.colourIndex = static_cast<uint8_t>((s.colourIndex + 1) % 4);
        } else {
            // The breathing colour returns to 0 only above 192: index 192 shows the wheel's first
            // colour again (ColourWheel repeats it there), so the text's bound is kept as written.
            int next = s.colourIndex + 16;
            s.colourIndex = static_cast<uint8_t>(next > 192 ? 0 : next);
        }
    }
    Rgb colour = fourColours ? FourColourTable[s.colourIndex % 4] : wheelOrColour(s.colourIndex);
    // The intensity is the curve value scaled by brightness: at the peak of 255 with level 4 it is
    // 255 * 255 >> 8 = 254.
    fillAll(colour, scale256(breathAt(s.phase), brightnessScale()));
}

void LightingEngine::breathing() {
    breatheWith(false);
}

void LightingEngine::breathingFourColours() {
    breatheWith(true);
}

void LightingEngine::staticLight() {
    fillAll(values_.colour, brightnessScale());
}

void LightingEngine::spectrum() {
    state_.phase = step(values_.direction, 192, state_.phase, 1);
    fillAll(wheelAt(state_.phase), brightnessScale());
}

bool LightingEngine::flashDue(bool& stamped, uint32_t& stamp, int speed) {
    uint32_t now = nowMs();
    // Speed 0 gives 28 * 200 = 5600 ms between toggles and speed 4 gives 7 * 200 = 1400 ms. An
    // unstamped state is due at once, which is why resetState makes blinking effects start with a
    // toggle.
    uint32_t period = FlashPeriod[clampLevel5(speed)] * 200u;
    if (stamped && now - stamp < period)
        return false;
    stamped = true;
    stamp = now;
    return true;
}

void LightingEngine::flashWith(bool fourColours) {
    State& s = state_;
    // The colour moves on at every toggle, including the one into the off half. The wheel index
    // wraps at 192, so it runs 0 to 176.
    if (flashDue(s.stamped, s.stamp, values_.speed)) {
        s.on = !s.on;
        if (fourColours) {
            s.colourIndex = static_cast<uint8_t>((s.colourIndex + 1) % 4);
        } else {
            int next = s.colourIndex + 16;
            s.colourIndex = static_cast<uint8_t>(next >= 192 ? 0 : next);
        }
    }
    if (!s.on)
        fillAll({}, 0);
    else
        fillAll(fourColours ? FourColourTable[s.colourIndex % 4] : wheelOrColour(s.colourIndex),
                brightnessScale());
}

void LightingEngine::flash() {
    flashWith(false);
}

void LightingEngine::flashFourColours() {
    flashWith(true);
}

void LightingEngine::off() {
    fillAll({}, 0);
}

// Lighting programme.

void LightingEngine::loadProgramme(std::vector<LightEffectStep> steps) {
    programme_ = std::move(steps);
    startProgrammeEntry(0);
}

void LightingEngine::startProgrammeEntry(size_t entry) {
    // Clearing the player resets the ticks, phase, colour and flash stamp, so each entry starts
    // from scratch.
    player_ = Programme{};
    player_.entry = entry;
    player_.entryStart = nowMs();
}

int LightingEngine::programmeTicksToFrame() const {
    if (programme_.empty())
        return 0;
    const LightEffectStep& entry = programme_[player_.entry];
    int speed = clampLevel5(entry.speed);
    // Mode 5 counts 5 - speed ticks, 5 at speed 0 and 1 at speed 4; the other modes use
    // SlowThresholds. At speed 2 with 10 ticks counted, 18 - 10 = 8 remain, and the result is
    // never below 1.
    int threshold = entry.mode == 5 ? 5 - speed : SlowThresholds[speed];
    return std::max(1, threshold - player_.ticks);
}

uint32_t LightingEngine::programmeDeadlineMs() const {
    if (programme_.empty())
        return 0;
    const LightEffectStep& entry = programme_[player_.entry];
    // A negative entry time counts as 0. For a flash entry, the next toggle is returned if it
    // comes before the entry's end. The next toggle is the stamp plus the period for
    // values_.speed, or now before the first toggle, and the signed difference keeps the test
    // right across the clock's wrap.
    uint32_t end = player_.entryStart + static_cast<uint32_t>(std::max(0, entry.time));
    if (entry.mode == 2) {
        uint32_t toggle = player_.stamped ? player_.stamp + FlashPeriod[values_.speed] * 200u : nowMs();
        if (static_cast<int32_t>(toggle - end) < 0)
            return toggle;
    }
    return end;
}

bool LightingEngine::playProgramme(int ticks, bool tickedNow) {
    // An empty programme blanks the LEDs and counts as drawn.
    if (programme_.empty()) {
        off();
        return true;
    }
    uint32_t now = nowMs();
    // When the entry's time has run out, the next entry starts, wrapping to 0 after the last.
    // Ticks counted for the old entry are dropped, and only this loop's tick is kept. An entry
    // started at 1000 ms with time 3000 ends at 4000 ms.
    if (now - player_.entryStart >= static_cast<uint32_t>(std::max(0, programme_[player_.entry].time))) {
        startProgrammeEntry((player_.entry + 1) % programme_.size());
        ticks = tickedNow ? 1 : 0;
    }
    const LightEffectStep& entry = programme_[player_.entry];
    // Flash entries ignore ticks and toggle by the clock alone, the colour stepping 14 wheel
    // indices per toggle.
    if (entry.mode == 2) {
        if (!flashDue(player_.stamped, player_.stamp, values_.speed))
            return false;
        player_.on = !player_.on;
        player_.colourIndex = static_cast<uint8_t>((player_.colourIndex + 14) % 192);
        drawProgrammeEntry(entry);
        return true;
    }
    // Ticks accumulate to the threshold and then restart at 0, with any excess dropped. A mode 5
    // entry at speed 3 has threshold 2, so it draws on every second tick.
    player_.ticks += ticks;
    int speed = clampLevel5(entry.speed);
    int threshold = entry.mode == 5 ? 5 - speed : SlowThresholds[speed];
    if (player_.ticks < threshold)
        return false;
    player_.ticks = 0;
    drawProgrammeEntry(entry);
    return true;
}

void LightingEngine::drawProgrammeEntry(const LightEffectStep& entry) {
    const Rgb colour{entry.red, entry.green, entry.blue};
    // Brightness is clamped here because loadProgramme keeps the entries as given.
    const uint8_t scale = BrightnessScale[clampLevel5(entry.brightness)];
    const bool multi = entry.multiColor != 0;
    Programme& p = player_;
    switch (entry.mode) {
    case 0: {
        p.phase = step(entry.direction, 128, p.phase, 1);
        if (p.phase == 0) {
            int next = p.colourIndex + 16;
            p.colourIndex = static_cast<uint8_t>(next > 192 ? 0 : next);
        }
        fillAll(multi ? wheelAt(p.colourIndex) : colour, scale256(breathAt(p.phase), scale));
        break;
    }
    case 1:
        fillAll(colour, scale);
        break;
    case 2:
        if (p.on)
            fillAll(multi ? wheelAt(p.colourIndex) : colour, scale);
        else
            fillAll({}, 0);
        break;
    // A multicolour wave offsets each LED by 12 wheel indices, so 16 LEDs span one turn. A
    // single-colour wave offsets the wave curve by 12, which waveAt wraps at 96, so 8 LEDs span
    // one wave.
    case 4:
        if (multi) {
            p.phase = step(entry.direction, 192, p.phase, 1);
            for (int i = 0; i < ledCount_; ++i)
                setLed(i, wheelAt((p.phase + 12 * i) % 192), scale);
        } else {
            p.phase = step(entry.direction, 96, p.phase, 1);
            for (int i = 0; i < ledCount_; ++i)
                setLed(i, colour, scale256(scale, waveAt(p.phase + 12 * i)));
        }
        break;
    case 5:
        p.phase = step(entry.direction, 192, p.phase, 1);
        fillAll(wheelAt(p.phase), scale);
        break;
    default: // no such entry mode: nothing lit
        fillAll({}, 0);
        break;
    }
}

// Area effects.

void LightingEngine::loadAreaList(const std::vector<LightSetting>& list) {
    // Every entry is cleared first, so LEDs the new list leaves out lose their old entries.
    area_ = {};
    areaEntries_ = 0;
    areaAnimated_ = 0;
    const size_t common = std::min(list.size(), static_cast<size_t>(ledCount_));
    for (size_t i = 0; i < common; ++i) {
        if (!list[i].present)
            continue;
        AreaLed& led = area_[i];
        led.entry = list[i];
        // Clamping lets applyAreaEffects index BrightnessScale and SlowThresholds unchecked.
        led.entry.light = clampLevel5(led.entry.light);
        led.entry.speed = clampLevel5(led.entry.speed);
        led.enabled = true;
        ++areaEntries_;
        // Breathing, flash and colour-cycle entries change over time; static entries do not, which
        // areaStill reports.
        if (led.entry.selectItem == 0 || led.entry.selectItem == 2 || led.entry.selectItem == 3)
            ++areaAnimated_;
    }
}

void LightingEngine::applyAreaEffects() {
    if (areaEntries_ == 0)
        return;
    // Only LEDs with an enabled entry are written. The others keep whatever the effect drew into
    // the frame.
    for (int i = 0; i < ledCount_; ++i) {
        AreaLed& led = area_[static_cast<size_t>(i)];
        if (!led.enabled)
            continue;
        const LightSetting& e = led.entry;
        const Rgb colour{e.red, e.green, e.blue};
        const uint8_t scale = BrightnessScale[e.light];
        switch (e.selectItem) {
        case 0:
            // The phase grows by 4 to 8 per call and never passes 135, so it fits in 8 bits. At
            // speed 0, 32 calls take it past 127, restarting the breath one wheel index on.
            led.phase = static_cast<uint8_t>(led.phase + e.speed + 4);
            if (led.phase > 127) {
                led.phase = 0;
                int next = led.colourIndex + 1;
                led.colourIndex = static_cast<uint8_t>(next > 192 ? 191 : next);
            }
            setLed(i, e.multiColor ? wheelAt(led.colourIndex) : colour, scale256(breathAt(led.phase), scale));
            break;
        case 1:
            setLed(i, colour, scale);
            break;
        case 2:
            // Each LED keeps its own stamp, so LEDs with different speeds toggle on their own
            // clocks.
            if (flashDue(led.stamped, led.stamp, e.speed)) {
                led.on = !led.on;
                led.colourIndex = static_cast<uint8_t>((led.colourIndex + 14) % 192);
            }
            if (led.on)
                setLed(i, e.multiColor ? wheelAt(led.colourIndex) : colour, scale);
            else
                setLed(i, {}, 0);
            break;
        case 3:
            // The counter moves the colour one index every SlowThresholds[speed] calls, for
            // example every 7 at speed 4, and the index wraps after 191 to 0.
            if (++led.counter >= SlowThresholds[e.speed]) {
                led.counter = 0;
                led.colourIndex = static_cast<uint8_t>(led.colourIndex >= 191 ? 0 : led.colourIndex + 1);
            }
            setLed(i, wheelAt(led.colourIndex), scale);
            break;
        default:
            setLed(i, {}, 0);
            break;
        }
    }
}

} // namespace v38
