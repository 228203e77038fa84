/*
 * Runs a world for three frames of a sixtieth of a second and expects one update call per frame.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace bv {
namespace {
struct Counter : Behaviour {
    int updates = 0;
    void Update() override { ++updates; }
};
}  // namespace

TEST(Smoke, UpdatesRun) {
    World w;
    auto* c = w.CreateObject("a")->AddComponent<Counter>();
    w.StepFrames(3, 1 / 60.f);
    EXPECT_EQ(c->updates, 3);
}
}  // namespace bv
