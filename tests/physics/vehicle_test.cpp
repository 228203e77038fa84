// The vehicle kit's car, and mesh colliders from scene geometry.
#include <filesystem>
#include <fstream>

#include "physics_fixture.h"
#include "platform/nav/navmesh.h"
#include "platform/kits/input.h"
#include "platform/physics/vehicle.h"
#include "support/test_support.h"

namespace bv::test {
namespace {

// Members are initialised in declaration order, so w has to stay first: the other members are
// created in it. SetUp then runs before each test body and adds the floor and the collider.
struct Car : ::testing::Test {
    PhysicsWorld w;
    GameObject* car = w.Object("car", {0, 0.6f, 0});
    Rigidbody* rb = car->AddComponent<Rigidbody>();
    CarController* ctl = car->AddComponent<CarController>();
    VehicleSettings* settings = w.Object("settings", {0, 0, 0})->AddComponent<VehicleSettings>();
    void SetUp() override {
        w.Floor(200);
        rb->mass = 1000;
        // Only turning about Y stays free, so the car can steer but cannot pitch or roll over.
        rb->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
        car->AddComponent<BoxCollider>()->size = {2, 1, 4};
        w.Steps(10);  // settle on the floor
    }
    Vec3 pos() const { return car->transform().position(); }
};

// The arguments of SetInput are throttle, steering and brake, in that order.
TEST_F(Car, ThrottleDrivesForwardAndBrakeStops) {
    ctl->SetInput(1, 0, 0);
    w.Steps(100);
    EXPECT_GT(pos().z, 5);
    EXPECT_NEAR(pos().x, 0, 0.05f);
    EXPECT_GT(ctl->forwardSpeed(), 5);
    ctl->SetInput(0, 0, 1);
    w.Steps(100);
    // The absolute value also catches a car that the brake has pushed into reverse.
    EXPECT_LT(std::abs(ctl->forwardSpeed()), 0.1f);
}

TEST_F(Car, TouchControlsDriveTheCarWhileItsInputIsEnabled) {
    Input::Of(w.world);
    car->AddComponent<CarTouchInput>();
    Input::SetAxis("Vertical", 1);
    w.Steps(60);
    EXPECT_GT(ctl->forwardSpeed(), 2);
    Input::SetAxis("Vertical", 0);
    Input::PressButton("Brake");
    w.Steps(100);
    EXPECT_LT(std::abs(ctl->forwardSpeed()), 0.1f);
    EXPECT_EQ(ctl->brake, 1.0f);
}

TEST_F(Car, StoppedEngineDoesNotDriveAndKinematicCarStaysPut) {
    ctl->StopEngine();
    ctl->SetInput(1, 0, 0);
    w.Steps(50);
    EXPECT_NEAR(pos().z, 0, 0.05f);
    ctl->StartEngine();
    rb->isKinematic = true;  // the game parks the car this way
    w.Steps(50);
    EXPECT_NEAR(pos().z, 0, 0.05f);
    rb->isKinematic = false;
    // SetInput is not called again: the throttle given while the engine was stopped is still held,
    // so the car moves off once the engine runs and the body is dynamic.
    w.Steps(50);
    EXPECT_GT(pos().z, 0.5f);
}

TEST_F(Car, TheTwoFlagsPickTheSteeringInput) {
    struct Row {
        bool tilt, wheel;
        SteeringMode mode;
        // A pointer to member lets each row name the field that its mode reads, so one loop can
        // both check and write it.
        float CarController::*input;
    };
    const Row rows[] = {{false, false, SteeringMode::Buttons, &CarController::steerButtons},
                        {true, false, SteeringMode::Tilt, &CarController::steerTilt},
                        {false, true, SteeringMode::Wheel, &CarController::steerWheel}};
    for (const Row& r : rows) {
        settings->tiltSteering = r.tilt;
        settings->wheelSteering = r.wheel;
        EXPECT_EQ(ctl->steeringMode(), r.mode);
        // The previous row left 1 and -1 in these fields. Clearing them shows that the 0.5 below
        // was written by this SetInput.
        ctl->steerButtons = ctl->steerTilt = ctl->steerWheel = 0;
        ctl->SetInput(1, 0.5f, 0);
        EXPECT_EQ(ctl->*r.input, 0.5f);
        // Only the selected control steers.
        ctl->steerButtons = ctl->steerTilt = ctl->steerWheel = -1;
        // The other two controls stay at full left, so reading the wrong one, or a sum of all
        // three (-1 - 1 + 1 = -1), would not bring the steering above 0.5.
        ctl->*r.input = 1;
        w.Steps(40);
        EXPECT_GT(ctl->steering(), 0.5f);
    }
}

TEST_F(Car, SteeringTurnsTheCar) {
    ctl->SetInput(1, 1, 0);
    w.Steps(150);
    EXPECT_GT(pos().x, 2);  // turned right, toward +X
    EXPECT_GT(car->transform().eulerAngles().y, 20);
}

// ---- mesh colliders ----------------------------------------------------------------------------

TEST(MeshColliders, GroundFromTrianglesIsSolidCastableAndBakeable) {
    NavMesh::ClearCache();
    PhysicsWorld w;
    GameObject* ground = w.Object("terrain", {0, 0, 0});
    auto* mesh = ground->AddComponent<MeshCollider>();
    mesh->walkable = true;
    // The triangles share the diagonal 0-2 and are wound to face up. For 0, 2, 1 the edges from
    // corner 0 are (20, 0, 20) and (20, 0, 0), and their cross product is (0, 400, 0). Swapping
    // two indices would turn a triangle face down.
    mesh->SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    GameObject* ball = w.Object("ball", {0, 2, 0});
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    w.Steps(100);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    // The ray goes down at x 3, z 3, clear of the ball resting at the origin, so the ground is its
    // first hit.
    auto hit = Physics::Raycast({3, 5, 3}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, mesh);
    EXPECT_NEAR(hit->distance, 5, 1e-3f);
    EXPECT_TRUE(NavMesh::Bake(w.world));
}

TEST(MeshColliders, ObjFileErrorsNameTheFileAndLine) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("meshes"));
    // Each temporary stream closes its file at the end of its statement, so the text is on disk
    // before Assets::Get reads it.
    std::ofstream(dir.File("meshes/hill.obj")) << "# a hill\nv 0 0 0\nv 1 0 0\nv 0 1 1\nf 1 2 3\n";
    std::ofstream(dir.File("meshes/broken.obj")) << "v 0 0 0\nv 1 0 0\nf 1 2 7\n";
    // The content directory is shared state, so the old one is kept to be put back in the last
    // line.
    const std::string before = Assets::ContentDir();
    Assets::SetContentDir(dir.path());
    std::string error;
    const CollisionMesh* hill = Assets::Get<CollisionMesh>("hill", &error);
    ASSERT_TRUE(hill) << error;
    EXPECT_EQ(hill->triangles->indices.size(), 3u);
    EXPECT_FALSE(Assets::Get<CollisionMesh>("broken", &error));
    // Lines count from 1: the face on the third line asks for vertex 7 where only two exist.
    EXPECT_NE(error.find("broken.obj:3"), std::string::npos) << error;
    EXPECT_NE(error.find("face index 7"), std::string::npos) << error;
    Assets::SetContentDir(before);
}

}  // namespace
}  // namespace bv::test
