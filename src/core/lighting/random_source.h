// The random numbers the effects draw (sparkle picks, random colour indices), injectable so that a
// seeded run gives the same frames every time.
#pragma once

#include <cstdint>

namespace v38 {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual uint32_t next() = 0;
    // 0 ... bound - 1; 0 for a bound of 0.
    uint32_t below(uint32_t bound) { return bound ? next() % bound : 0; }
};

// A small deterministic generator (xorshift32); a seed of 0 is taken as 1.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(uint32_t seed = 1) : state_(seed ? seed : 1) {}
    uint32_t next() override {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

private:
    uint32_t state_;
};

} // namespace v38
