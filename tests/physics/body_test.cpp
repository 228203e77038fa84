// Rigid bodies (drag, forces, constraints, kinematic, teleport) and casts.
#include <functional>

#include "physics_fixture.h"

namespace bv::test {
namespace {

// Drives one rigid ball and a set of cast queries against small scenes and compares the results
// with hand-worked physics. Each table row's act changes a fresh ball before the simulation
// starts, the shared test body runs one second, and check reads back the transform and velocity.
// The two tests after the table switch states midway or add a floor, so they step the world
// themselves. The cast tests share a scene laid out along +Z: the player at the origin, a trigger
// in front of it and a solid wall behind the trigger.
struct Body {
    PhysicsWorld w;
    // Members initialise in this order: the world must exist before the object, and the object
    // before its Rigidbody. The collider follows in the constructor body, so the body exists
    // before it has a shape.
    GameObject* go = w.Object("ball", {0, 5, 0});
    Rigidbody* rb = go->AddComponent<Rigidbody>();
    Body() { go->AddComponent<SphereCollider>()->radius = 0.25f; }
};

struct BodyCase {
    const char* name;
    std::function<void(Body&)> act;  // before one simulated second
    std::function<void(Body&)> check;
};

class RigidBodies : public ::testing::TestWithParam<BodyCase> {};

TEST_P(RigidBodies, AfterOneSecond) {
    Body b;
    GetParam().act(b);
    // 50 steps of 0.02 s make the one second that the expected values in the table are worked out
    // for.
    b.w.Steps(50);
    GetParam().check(b);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RigidBodies,
    ::testing::Values(
        BodyCase{"drag_40_stops_within_a_second",
                 [](Body& b) {
                     b.rb->useGravity = false;
                     // With slowing proportional to speed the ball covers about speed / drag = 10
                     // / 40 = 0.25 m before it stops. The 1 m bound in the check leaves room for
                     // how the step integrates drag, yet is far from the 10 m of an undamped ball.
                     b.rb->drag = 40;
                     b.rb->SetVelocity({10, 0, 0});
                 },
                 [](Body& b) {
                     EXPECT_LT(glm::length(b.rb->velocity()), 0.01f);
                     EXPECT_LT(b.go->transform().position().x, 1.0f);
                 }},
        BodyCase{"no_drag_keeps_its_speed",
                 [](Body& b) {
                     b.rb->useGravity = false;
                     b.rb->SetVelocity({10, 0, 0});
                 },
                 [](Body& b) {
                     EXPECT_NEAR(b.rb->velocity().x, 10, 1e-3f);
                     EXPECT_NEAR(b.go->transform().position().x, 10, 0.05f);
                 }},
        BodyCase{"falls_under_gravity",
                 [](Body&) {},
                 [](Body& b) {
                     EXPECT_NEAR(b.rb->velocity().y, -9.81f, 0.05f);
                     // The ideal fall is 4.905 m. Stepping that updates the velocity before the
                     // position gives 9.81 * 0.02 * 0.02 * (50 * 51 / 2) = 5.003 m, and the 0.15
                     // tolerance covers that difference. No floor is in this scene to stop the
                     // ball.
                     EXPECT_NEAR(b.go->transform().position().y, 5 - 9.81f / 2, 0.15f);
                 }},
        BodyCase{"kinematic_does_not_fall_and_follows_its_transform",
                 [](Body& b) {
                     b.rb->isKinematic = true;
                     b.go->transform().localPosition = {3, 5, 0};
                 },
                 [](Body& b) {
                     // Compared exactly: gravity is still switched on, yet nothing simulated may
                     // leak into the transform, and the jump from x = 0 to 3 must not be turned
                     // into a velocity.
                     EXPECT_EQ(b.go->transform().position(), Vec3(3, 5, 0));
                     EXPECT_EQ(b.rb->velocity(), Vec3(0));
                 }},
        BodyCase{"freeze_all_holds_it_in_place",
                 [](Body& b) {
                     b.rb->constraints = RigidbodyConstraints::FreezeAll;
                     // Gravity stays on too, so the constraint has to hold against both this
                     // velocity and the fall.
                     b.rb->SetVelocity({3, 0, 0});
                 },
                 [](Body& b) { EXPECT_NEAR(glm::length(b.go->transform().position() - Vec3(0, 5, 0)), 0, 1e-4f); }},
        BodyCase{"freeze_position_y_keeps_its_height",
                 [](Body& b) {
                     b.rb->constraints = RigidbodyConstraints::FreezePositionY;
                     b.rb->SetVelocity({1, 0, 0});
                 },
                 [](Body& b) {
                     EXPECT_NEAR(b.go->transform().position().y, 5, 1e-4f);
                     EXPECT_NEAR(b.go->transform().position().x, 1, 0.05f);
                 }},
        BodyCase{"impulse_in_own_axes_divided_by_mass",
                 [](Body& b) {
                     b.rb->useGravity = false;
                     b.rb->mass = 4;
                     b.go->transform().localRotation = AngleAxis(90, kUp);  // its forward is world +X
                     // 8 / 4 = 2 m/s. No step runs between the rotation and this call, so the
                     // force has to use the rotation just written; with a stale one the speed
                     // would show up on z.
                     b.rb->AddRelativeForce({0, 0, 8}, ForceMode::Impulse);
                 },
                 [](Body& b) {
                     EXPECT_NEAR(b.rb->velocity().x, 2, 1e-3f);
                     EXPECT_NEAR(b.rb->velocity().z, 0, 1e-3f);
                 }},
        BodyCase{"teleport_keeps_velocity",
                 [](Body& b) {
                     b.rb->useGravity = false;
                     b.rb->SetVelocity({0, 0, 2});
                     // The body moves for 0.1 s first, so the write below relocates a body already
                     // in motion instead of merely choosing where it starts.
                     b.w.Steps(5);
                     b.go->transform().localPosition = {-20, 5, 0};
                 },
                 [](Body& b) {
                     EXPECT_NEAR(b.go->transform().position().x, -20, 1e-4f);
                     EXPECT_NEAR(b.rb->velocity().z, 2, 1e-3f);
                 }}),
    RowName());

TEST(RigidBodies, KinematicOffLetsItFallAndOnHoldsIt) {
    Body b;
    b.rb->isKinematic = true;
    b.w.Steps(10);
    EXPECT_EQ(b.go->transform().position().y, 5);
    b.rb->isKinematic = false;
    b.w.Steps(10);
    const float y = b.go->transform().position().y;
    // 0.2 s of falling is about 0.2 m, which puts the ball near 4.8.
    EXPECT_LT(y, 4.9f);
    b.rb->isKinematic = true;
    b.w.Steps(10);
    // The ball was falling when it became kinematic, so an exact match shows that the leftover
    // speed does not carry it further.
    EXPECT_EQ(b.go->transform().position().y, y);
}

TEST(RigidBodies, RestsOnTheFloorAndHasRigidbody) {
    Body b;
    b.w.Floor();
    // Falling 4.75 m takes just under one second, which leaves about two of the three seconds to
    // settle. The centre then rests one radius, 0.25, above the floor top at y = 0.
    b.w.Steps(150);
    EXPECT_NEAR(b.go->transform().position().y, 0.25f, 0.03f);
    EXPECT_TRUE(Rigidbody::HasRigidbody(*b.go));
    EXPECT_FALSE(Rigidbody::HasRigidbody(*b.w.world.Find("floor")));
}

// ---- casts -------------------------------------------------------------------------------------

struct Casts : ::testing::Test {
    PhysicsWorld w;
    BoxCollider* wall = w.Box("wall", {0, 1, 10}, {10, 4, 1});
    // Spans z 4 to 6, between the player and the wall, so a cast that counted triggers would
    // report 4 instead of the wall's front face at 10 - 0.5 = 9.5.
    BoxCollider* checkpoint = w.Box("checkpoint", {0, 1, 5}, {4, 4, 2}, true);
    GameObject* player = w.Object("player", {0, 1, 0});
    CharacterController* cc = player->AddComponent<CharacterController>();
    void SetUp() override {
        wall->gameObject().tag = "Wall";
        w.Steps(1);
    }
};

TEST_F(Casts, RayIgnoresTriggersAndStartsInsideTheCharacter) {
    auto hit = Physics::Raycast({0, 1, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &wall->gameObject());
    EXPECT_EQ(hit->collider, wall);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 9.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-3f);
}

// A level's static colliders arrive by the thousand in one frame, here in a row: each is in the
// world for the first cast, the broadphase stays shallow however they came, and one that goes in
// the frame it came never enters.
TEST(StaticBodiesOfOneFrame, AreThereForTheFirstCastInAShallowBroadphase) {
    PhysicsWorld w;
    for (int i = 0; i < 4000; ++i) w.Box("post", {i * 1.5f, 0.5f, 0}, Vec3(1));
    BoxCollider* gone = w.Box("gone", {-3, 0.5f, 0}, Vec3(1));
    BoxCollider* off = w.Box("off", {-6, 0.5f, 0}, Vec3(1));
    w.world.Destroy(&gone->gameObject());
    off->gameObject().SetActive(false);
    // Cast before any step has run, so the posts must be in the scene by the time of the query.
    // Post 2999 has its top at y = 1, hence the distance 3 - 1 = 2.
    auto hit = Physics::Raycast({2999 * 1.5f, 3, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name, "post");
    EXPECT_NEAR(hit->distance, 2, 1e-3f);
    w.Steps(1);
    EXPECT_FALSE(Physics::Raycast({-3, 3, 0}, {0, -1, 0}, 10));
    EXPECT_FALSE(Physics::Raycast({-6, 3, 0}, {0, -1, 0}, 10));
    // A balanced binary tree over 4000 leaves needs 12 levels, so 40 leaves slack for an uneven
    // one.
    EXPECT_LE(w.physics.scene().broadphaseDepth(), 40);  // a chain would be thousands deep
}

TEST_F(Casts, RangeAndDirection) {
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 9));
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, -1}));
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}));  // no length given: a long ray
}

TEST_F(Casts, LineFromInsideTheCharacterToACameraBehindTheWall) {
    auto hit = Physics::Linecast({0, 1.5f, 0}, {0, 1.5f, 12});
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->gameObject->CompareTag("Wall"));
    // Ends at z = 8, past the checkpoint but short of the wall, so this also shows that a trigger
    // does not block a line.
    EXPECT_FALSE(Physics::Linecast({0, 1.5f, 0}, {0, 1.5f, 8}));
}

TEST_F(Casts, SphereCastFromInsideItsOwnCapsuleHitsTheEnemy) {
    GameObject* enemy = w.Object("enemy", {0, 1, 3});
    enemy->AddComponent<CapsuleCollider>();
    w.Steps(1);
    auto hit = Physics::SphereCast(player->transform().position() + Vec3(0, 0.3f, 0), cc->radius, {0, 0, 1}, 5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, enemy);
    // The distance is how far the sphere's centre travels: the gap of 3 less both radii, 0.5 being
    // the enemy capsule's default. The 0.3 m lift leaves it unchanged as long as the sphere meets
    // the capsule's straight side.
    EXPECT_NEAR(hit->distance, 3 - 0.5f - cc->radius, 0.02f);
}

TEST_F(Casts, ExplicitIgnoreSkipsTheCollider) {
    GameObject* crate = w.Object("crate", {0, 1, 3});
    auto* box = crate->AddComponent<BoxCollider>();
    w.Steps(1);
    EXPECT_EQ(Physics::Raycast({0, 1, 0}, {0, 0, 1})->gameObject, crate);
    EXPECT_EQ(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 100, box)->gameObject, &wall->gameObject());
}

TEST_F(Casts, HitsAPartOfARigidBodyAndNamesTheBody) {
    GameObject* car = w.Object("car", {0, 1, 3});
    auto* rb = car->AddComponent<Rigidbody>();
    // Keeps gravity from pulling the car down during the step before the cast.
    rb->isKinematic = true;
    GameObject* bumper = w.Object("bumper", {0, 0, 1}, car);
    auto* part = bumper->AddComponent<BoxCollider>();
    part->size = {2, 1, 0.5f};
    w.Steps(1);
    auto hit = Physics::Raycast({0, 1, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, part);
    EXPECT_EQ(hit->rigidbody, rb);
    // The bumper's centre is at z = 3 + 1 through its parent, and its near face is half its 0.5
    // depth closer: 3.75.
    EXPECT_NEAR(hit->distance, 3 + 1 - 0.25f, 1e-3f);
    EXPECT_EQ(part->attachedRigidbody(), rb);
}

}  // namespace
}  // namespace bv::test
