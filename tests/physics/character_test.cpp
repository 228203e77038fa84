// The character capsule: walking, steps, slopes, walls, falling and teleporting.
#include <functional>

#include "physics_fixture.h"

namespace bv::test {
namespace {

// Walks a character capsule through small levels by calling Move once per frame and stepping the
// world after it, then checks where it stands, whether it is grounded and what it touched. Walker
// owns the world, the floor and the falling speed, which carries over from frame to frame. The
// table rows supply a level, the two climbing limits and a check around one shared two-second walk
// along +Z. The remaining tests use Walker directly for step heights, walls, landing, teleporting
// and a disabled controller.
constexpr float kRadius = 0.4f, kHeight = 1.8f;
constexpr float kStandY = kHeight / 2;  // centre height on the floor (plus the skin)

struct Walker {
    PhysicsWorld w;
    GameObject* go = nullptr;
    CharacterController* cc = nullptr;
    float fall = 0;

    // Starts 0.05 m above standing height, so the capsule does not begin in contact with the
    // floor. It drops onto it within about five frames.
    explicit Walker(const Vec3& at = {0, kStandY + 0.05f, 0}) {
        w.Floor();
        go = w.Object("player", at);
        cc = go->AddComponent<CharacterController>();
        cc->radius = kRadius;
        cc->height = kHeight;
    }
    // One frame of walking with gravity, the way the game's mover does it.
    void Frame(const Vec3& horizontal) {
        // isGrounded is the result of the previous Move. On the ground a steady -1 m/s presses the
        // capsule down 0.02 m per frame, so the next Move meets the floor again; in the air the
        // speed grows by 0.196 m/s per frame.
        fall = cc->isGrounded() ? -1.0f : fall - 9.81f * kStep;
        cc->Move(horizontal * kStep + Vec3(0, fall * kStep, 0));
        w.Steps(1);
    }
    void Walk(const Vec3& velocity, int frames) {
        for (int i = 0; i < frames; ++i) Frame(velocity);
    }
    Vec3 pos() const { return go->transform().position(); }
};

// A ramp rising toward +Z from z = z0 at `degrees`.
void Ramp(PhysicsWorld& w, float degrees, float z0 = 1.5f) {
    const float t = glm::radians(degrees), len = 20, thick = 1;
    const Vec3 normal(0, std::cos(t), -std::sin(t));
    // Half the ramp's length up the slope from its foot at (0, 0, z0). For 20 degrees that is y =
    // 10 * 0.342 = 3.42 and z = 1.5 + 10 * 0.94 = 10.9.
    const Vec3 topCentre(0, len / 2 * std::sin(t), z0 + len / 2 * std::cos(t));
    // The box is placed by its centre, so it sinks half a thickness along the normal to keep the
    // top face on the computed plane.
    BoxCollider* b = w.Box("ramp", topCentre - normal * (thick / 2), {10, thick, len});
    // A positive turn about the right axis would tip the +Z end down, hence the minus sign.
    b->transform().localRotation = AngleAxis(-degrees, kRight);
}

struct MoveCase {
    const char* name;
    std::function<void(PhysicsWorld&)> level;
    float slopeLimit, stepOffset;
    std::function<void(const Walker&)> check;
};

class CharacterMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CharacterMoves, WalkingForwardForTwoSeconds) {
    const MoveCase& c = GetParam();
    Walker p;
    c.level(p.w);
    p.cc->slopeLimit = c.slopeLimit;
    p.cc->stepOffset = c.stepOffset;
    // 100 frames at 2 m/s cover 4 m on open ground. The obstacles in the table begin at z = 1.5,
    // so the final z tells a climb from a stop.
    p.Walk({0, 0, 2}, 100);
    c.check(p);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CharacterMoves,
    ::testing::Values(
        MoveCase{"flat_ground", [](PhysicsWorld&) {}, 45, 0.3f,
                 [](const Walker& p) {
                     EXPECT_NEAR(p.pos().z, 4.0f, 0.1f);
                     EXPECT_NEAR(p.pos().y, kStandY, 0.05f);
                     EXPECT_TRUE(p.cc->isGrounded());
                 }},
        MoveCase{"climbs_a_step_below_the_step_offset",
                 [](PhysicsWorld& w) { w.Box("step", {0, 0.1f, 6.5f}, {10, 0.2f, 10}); }, 45, 0.3f,
                 [](const Walker& p) {
                     EXPECT_GT(p.pos().z, 3.5f);
                     EXPECT_NEAR(p.pos().y, kStandY + 0.2f, 0.05f);
                     EXPECT_TRUE(p.cc->isGrounded());
                 }},
        MoveCase{"stopped_by_a_step_above_the_step_offset",
                 [](PhysicsWorld& w) { w.Box("step", {0, 0.25f, 6.5f}, {10, 0.5f, 10}); }, 45, 0.3f,
                 [](const Walker& p) {
                     // At 0.5 m the step is taller than the capsule's 0.4 m radius, so it meets
                     // the straight side and the centre stops near 1.5 - 0.4 = 1.1.
                     EXPECT_LT(p.pos().z, 1.5f - kRadius + 0.05f);
                     EXPECT_NEAR(p.pos().y, kStandY, 0.05f);
                 }},
        MoveCase{"no_step_offset_no_climb",
                 [](PhysicsWorld& w) { w.Box("step", {0, 0.1f, 6.5f}, {10, 0.2f, 10}); }, 45, 0.0f,
                 [](const Walker& p) { EXPECT_LT(p.pos().z, 1.5f); }},
        MoveCase{"walks_up_a_gentle_slope", [](PhysicsWorld& w) { Ramp(w, 20); }, 35, 0.2f,
                 [](const Walker& p) {
                     // At z = 3.5 the ramp is tan(20) * 2 = 0.73 m high, so the height bound below
                     // fits a real climb and not a capsule resting at the foot.
                     EXPECT_GT(p.pos().z, 3.5f);
                     EXPECT_GT(p.pos().y, kStandY + 0.5f);
                     EXPECT_TRUE(p.cc->isGrounded());
                 }},
        MoveCase{"refuses_a_slope_steeper_than_the_limit", [](PhysicsWorld& w) { Ramp(w, 50); }, 35, 0.2f,
                 [](const Walker& p) {
                     // The rounded bottom touches a 50 degree ramp before its foot, at about 1.5 -
                     // 0.4 * tan(25) = 1.31. The bound allows a little creep but no climb.
                     EXPECT_LT(p.pos().z, 1.6f);
                     EXPECT_LT(p.pos().y, kStandY + 0.15f);
                 }},
        MoveCase{"a_tight_limit_refuses_even_a_gentle_slope", [](PhysicsWorld& w) { Ramp(w, 20); }, 3, 0.1f,
                 [](const Walker& p) { EXPECT_LT(p.pos().y, kStandY + 0.15f); }}),
    RowName());

// The step offset holds to the centimetre: a step a centimetre lower is climbed, one a centimetre
// higher stops the walk, for the offsets the levels use.
TEST(CharacterController, ClimbsStepsUpToItsStepOffsetToTheCentimetre) {
    for (const float offset : {0.1f, 0.2f, 0.3f}) {
        for (const float height : {offset - 0.01f, offset + 0.01f}) {
            SCOPED_TRACE("step offset " + std::to_string(offset) + ", step " + std::to_string(height));
            // A new world for each pair, so no step from an earlier round is left in the way.
            Walker p;
            p.cc->stepOffset = offset;
            p.w.Box("step", {0, height / 2, 6.5f}, {10, height, 10});
            p.Walk({0, 0, 2}, 100);
            if (height < offset) {
                EXPECT_GT(p.pos().z, 3.5f);
                EXPECT_NEAR(p.pos().y, kStandY + height, 0.03f);
            } else {
                // With a 0.11 m step the edge lies 0.29 below the centre of the bottom sphere, so
                // the capsule's axis stops sqrt(0.16 - 0.0841) = 0.28 m before it, at z = 1.22.
                EXPECT_LT(p.pos().z, 1.5f);  // the rounded bottom overhangs the edge, the body does not
                EXPECT_NEAR(p.pos().y, kStandY, 0.03f);
            }
        }
    }
}

// A thin rail a little higher than the step offset is no step: the character is not lifted over it.
TEST(CharacterController, AThinRailAboveTheStepOffsetStopsTheWalk) {
    Walker p;
    p.cc->stepOffset = 0.3f;
    p.w.Box("rail", {0, 0.2f, 2}, {10, 0.4f, 0.05f});
    p.Walk({0, 0, 2}, 100);
    EXPECT_LT(p.pos().z, 2.0f);
    EXPECT_NEAR(p.pos().y, kStandY, 0.03f);
}

TEST(CharacterController, SlidesAlongAWall) {
    Walker p;
    p.w.Box("wall", {0, 1, 2}, {20, 2, 0.5f});
    // Without the wall, 3 s would give 3 m on both axes. Contact comes at about z = 1.35, and x
    // must still pass 2.5, so the wall may take away the z part alone.
    p.Walk({1, 0, 1}, 150);  // diagonally into the wall
    EXPECT_LT(p.pos().z, 2 - 0.25f - kRadius + 0.05f);
    EXPECT_GT(p.pos().x, 2.5f);
    EXPECT_TRUE(Any(p.cc->collisionFlags(), CollisionFlags::Sides));
}

TEST(CharacterController, GroundedOnlyAfterLanding) {
    Walker p({0, 3, 0});
    p.Frame({0, 0, 0});
    EXPECT_FALSE(p.cc->isGrounded());
    // The drop of 2.1 m takes about 33 frames; the limit of 60 ends the loop if the capsule never
    // lands.
    for (int i = 0; i < 60 && !p.cc->isGrounded(); ++i) p.Frame({0, 0, 0});
    EXPECT_TRUE(p.cc->isGrounded());
    EXPECT_NEAR(p.pos().y, kStandY, 0.05f);
    // Grounded is what the last move found: nobody moving the capsule leaves it as it was.
    p.go->transform().localPosition.y = 5;
    p.w.Steps(3);
    EXPECT_TRUE(p.cc->isGrounded());
    // From y = 5 this move meets nothing, and that clears the flag.
    p.cc->Move({0, -0.1f, 0});
    EXPECT_FALSE(p.cc->isGrounded());
}

TEST(CharacterController, SettingThePositionTeleportsTheCapsule) {
    Walker p;
    BoxCollider* volume = p.w.Box("volume", {10, 1, 0}, Vec3(2), true);
    auto* log = volume->gameObject().AddComponent<TriggerLog>();
    p.w.Steps(1);
    p.go->transform().SetPosition({10, kStandY + 0.05f, 0});  // no disable / enable around it
    p.w.Steps(1);
    // The whole list is compared, so the step after the teleport must give one enter and no stay.
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter player"}));
    // Would end at 0.75 if nothing stopped it. Resting at 0.9 shows that the capsule collides with
    // the floor at its new place.
    p.cc->Move({0, -0.2f, 0});
    EXPECT_NEAR(p.pos().x, 10, 1e-4f);
    EXPECT_NEAR(p.pos().y, kStandY, 0.05f);
}

TEST(CharacterController, DisabledControllerDoesNotMove) {
    Walker p;
    p.w.Steps(1);
    p.cc->SetEnabled(false);
    EXPECT_EQ(p.cc->Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_NEAR(p.pos().x, 0, 1e-6f);
}

}  // namespace
}  // namespace bv::test
