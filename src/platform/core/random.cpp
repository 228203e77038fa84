/*
 * Draws uniform numbers from one shared Mersenne Twister, seeded by the system's random device
 * until Seed resets it.
 */
#include "platform/core/random.h"

#include <random>

namespace bv {
namespace {
std::mt19937& Generator() {
    static std::mt19937 g(std::random_device{}());
    return g;
}
}  // namespace

void Random::Seed(uint32_t seed) { Generator().seed(seed); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // The distribution includes both ends: Range(0, 3) draws 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Generator());
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(Generator());
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace bv
