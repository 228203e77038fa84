// The game's random numbers: one generator for the whole run, so a seed (`barkvale run --seed N`)
// replays the same choices.
#pragma once
#include <cstdint>

namespace bv {

class Random {
public:
    static void Seed(uint32_t seed);
    // A whole number in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // A number in [min, max].
    static float Range(float min, float max);
    // A number in [0, 1].
    static float Value();
};

}  // namespace bv
