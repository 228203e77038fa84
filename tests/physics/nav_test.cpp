// Navigation: baking from scene colliders, agents walking an L-shaped level, and the path state that
// patrol code reads right after setting a destination.
#include <filesystem>
#include <fstream>

#include "physics_fixture.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_core.h"
#include "platform/nav/navmesh.h"
#include "support/test_support.h"

namespace bv::test {
namespace {

// Two walkable slabs meeting at a corner: x 0..10 along z 0..3, and z 0..10 along x 7..10.
// The square x 0..7, z 3..10 is not there, so paths from the near end to the far end turn the corner.
struct LLevel : ::testing::Test {
    PhysicsWorld w;
    NavMeshAgent* agent = nullptr;
    GameObject* dog = nullptr;

    void SetUp() override {
        // Starts from an empty memory cache, so a mesh held there by an earlier test is not
        // reused.
        NavMesh::ClearCache();
        // Both slabs are 1 m thick and centred at y = -0.5, which puts the walking surface at y =
        // 0. The flag has to be set before Bake reads the colliders.
        w.Box("along_x", {5, -0.5f, 1.5f}, {10, 1, 3})->walkable = true;
        w.Box("along_z", {8.5f, -0.5f, 5}, {3, 1, 10})->walkable = true;
        ASSERT_TRUE(NavMesh::Bake(w.world));
        dog = w.Object("dog", {1, 0, 1.5f});
        agent = dog->AddComponent<NavMeshAgent>();
        agent->radius = 0.3f;
        ASSERT_TRUE(agent->isOnNavMesh());
    }
    Vec3 pos() const { return dog->transform().position(); }
    // Distance on the ground plane, so a height difference between the mesh and the goal does not
    // count.
    float Flat(const Vec3& a, const Vec3& b) const { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
    // Frames until the patrol test passes, or -1.
    int FramesToArrive(float within, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            // pathPending has to be asked first, since the distance is not yet measured along a
            // path while one is pending. The test comes before the step, so an agent already there
            // returns 0.
            if (!agent->pathPending() && agent->remainingDistance() < within) return i;
            w.Steps(1);
        }
        return -1;
    }
};

TEST_F(LLevel, AgentTurnsTheCornerAndArrives) {
    const Vec3 goal(8.5f, 0, 9);
    ASSERT_TRUE(agent->SetDestination(goal));
    // Straight after setting it, the path is not known and nothing looks like an arrival.
    EXPECT_TRUE(agent->pathPending());
    // The straight line is 7.5 * sqrt(2) = 10.6 m, while the way round the corner at (7, 3) is at
    // least 2 * 6.18 = 12.4 m. That gap is why the check after the step can ask for 1 m more.
    EXPECT_NEAR(agent->remainingDistance(), glm::length(goal - pos()), 1e-3f);
    w.Steps(1);
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    // Along the path, around the corner: longer than the straight line across the missing square.
    EXPECT_GT(agent->remainingDistance(), Flat(goal, pos()) + 1.0f);

    float previous = agent->remainingDistance();
    bool shrinking = true;
    for (int i = 0; i < 30; ++i) {
        w.Steps(1);
        // The small allowance accepts rounding from frame to frame but not a path that grows.
        shrinking &= agent->remainingDistance() < previous + 1e-3f;
        previous = agent->remainingDistance();
    }
    EXPECT_TRUE(shrinking);
    ASSERT_GE(FramesToArrive(0.3f), 0);
    EXPECT_LT(Flat(pos(), goal), 0.5f);
    // It walked on the mesh: never into the missing square.
    EXPECT_FALSE(pos().x < 7 && pos().z > 3);
}

TEST_F(LLevel, PathQueryTurnsTheCornerAndRefusesPointsOffTheMesh) {
    nav::Crowd& crowd = *Navigation::Of(w.world).crowd();
    std::vector<Vec3> corners;
    ASSERT_TRUE(crowd.FindPath({1, 0, 1.5f}, {8.5f, 0, 9}, corners));
    ASSERT_GE(corners.size(), 3u);  // start, the corner, the goal
    EXPECT_LT(Flat(corners.front(), {1, 0, 1.5f}), 0.3f);
    EXPECT_LT(Flat(corners.back(), {8.5f, 0, 9}), 0.3f);
    // The missing square is x < 7, z > 3; half a metre of tolerance is left along its edges.
    for (const Vec3& c : corners) EXPECT_FALSE(c.x < 6.5f && c.z > 3.5f) << c.x << " " << c.z;
    // This goal lies some 30 m off the level, and the query must fail instead of settling for the
    // nearest point on the mesh.
    EXPECT_FALSE(crowd.FindPath({1, 0, 1.5f}, {-30, 0, -30}, corners));
}

TEST_F(LLevel, PatrolVisitsEveryPointInTurn) {
    // The third point lies back along the way from the second, so the agent has to turn round
    // there.
    const Vec3 points[] = {{9, 0, 1.5f}, {8.5f, 0, 9}, {8.5f, 0, 5}, {1, 0, 1.5f}};
    int next = 0;
    std::vector<int> visited;
    agent->autoBraking = false;
    agent->SetDestination(points[0]);
    // The round is about 28 m long and 2000 frames are 40 s, so an average of 0.7 m/s is enough.
    for (int frame = 0; frame < 2000 && next < 4; ++frame) {
        if (!agent->pathPending() && agent->remainingDistance() < 0.5f) {
            // The agent reported under 0.5 m left, so it must really be near. A distance left over
            // from the previous leg would be caught here.
            ASSERT_LT(Flat(pos(), points[next]), 0.6f) << "point " << next << " taken as reached from afar";
            visited.push_back(next++);
            // Guards the array: after the last point next is 4, one past its end.
            if (next < 4) agent->SetDestination(points[next]);
        }
        w.Steps(1);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(LLevel, StoppingDistanceAndStop) {
    struct Row {
        const char* what;
        float stoppingDistance;
        bool stopped;
        float minMoved, maxMoved;
    };
    const Row rows[] = {
        {"walks", 0, false, 3, 100},
        {"a huge stopping distance halts it", 100, false, 0, 0.3f},
        {"stopped", 0, true, 0, 0.3f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The rows share one agent, so each begins by putting it back at the start.
        agent->Warp({1, 0, 1.5f});
        agent->stoppingDistance = r.stoppingDistance;
        // Set before the destination, so a stopped agent still gets a path; pathPending is checked
        // below for the stopped row as well.
        agent->SetStopped(r.stopped);
        agent->SetDestination({9, 0, 1.5f});
        const Vec3 start = pos();
        w.Steps(60);
        const float moved = Flat(pos(), start);
        EXPECT_GE(moved, r.minMoved);
        EXPECT_LE(moved, r.maxMoved);
        EXPECT_FALSE(agent->pathPending());
    }
    // Resuming carries on along the same path.
    agent->Resume();
    // Relies on the stopped row being the last, with a stopping distance of 0. After the row with
    // 100 the agent would stay where it is.
    ASSERT_GE(FramesToArrive(0.3f), 0);
}

TEST_F(LLevel, StopsWithinTheStoppingDistance) {
    agent->stoppingDistance = 2;
    agent->SetDestination({9, 0, 1.5f});
    w.Steps(300);
    // The path is 8 m long, so the agent should halt after about 6 m, near x = 7.
    EXPECT_NEAR(agent->remainingDistance(), 2, 0.4f);
    EXPECT_LT(glm::length(agent->velocity()), 0.05f);
}

TEST_F(LLevel, DisableMoveEnableTeleports) {
    agent->SetDestination({9, 0, 1.5f});
    w.Steps(20);
    agent->SetEnabled(false);
    dog->transform().SetPosition({8.5f, 0, 8});
    agent->SetEnabled(true);
    EXPECT_FALSE(agent->pathPending());  // disabling forgot the path
    agent->SetDestination({8.5f, 0, 5});
    w.Steps(1);
    // Only one step after enabling, the dog is still at the place it was put, so the agent did not
    // pull it back to where it was disabled.
    EXPECT_LT(Flat(pos(), {8.5f, 0, 8}), 0.2f);
    ASSERT_GE(FramesToArrive(0.3f), 0);
    EXPECT_LT(Flat(pos(), {8.5f, 0, 5}), 0.5f);
}

TEST_F(LLevel, MovingTheObjectByHandMovesTheAgent) {
    w.Steps(2);
    dog->transform().SetPosition({8.5f, 0, 8});
    // No step runs between the move and this request, so the agent has to notice the new position
    // by itself. The goal is then 1 m away.
    agent->SetDestination({8.5f, 0, 9});
    ASSERT_GE(FramesToArrive(0.3f), 0);
    EXPECT_LT(Flat(pos(), {8.5f, 0, 9}), 0.5f);
}

TEST_F(LLevel, AgentBodyTriggersVolumes) {
    dog->AddComponent<CapsuleCollider>()->radius = 0.3f;
    // Covers x 7 to 10, the full width of the slab, so the agent cannot walk round it on the way
    // to z = 9.
    BoxCollider* gate = w.Box("gate", {8.5f, 1, 6}, {3, 2, 1}, true);
    auto* log = gate->gameObject().AddComponent<TriggerLog>();
    agent->SetDestination({8.5f, 0, 9});
    ASSERT_GE(FramesToArrive(0.3f), 0);
    w.Steps(2);
    EXPECT_EQ(log->Count("enter"), 1);
    EXPECT_EQ(log->Count("exit"), 1);
}

TEST(NavBake, SameLevelIsBakedOnceAndKeptOnDisk) {
    TempDir dir;
    // This setting is static and outlives dir, so the test sets it again at the end.
    NavMesh::SetCacheDirectory(dir.path());
    NavMesh::ClearCache();
    auto level = [](PhysicsWorld& w) {
        w.Box("ground", {0, -0.5f, 0}, {20, 1, 20})->walkable = true;
        w.Box("house", {3, 1.5f, 3}, {4, 3, 4});
    };
    // The counter is shared by the tests of this process, so only differences from this value mean
    // anything.
    const int before = NavMesh::bakeCount();
    {
        PhysicsWorld w;
        level(w);
        ASSERT_TRUE(NavMesh::Bake(w.world));
        // The second call must succeed from what the first one left, without raising the count.
        ASSERT_TRUE(NavMesh::Bake(w.world));
    }
    EXPECT_EQ(NavMesh::bakeCount(), before + 1);
    NavMesh::ClearCache();  // memory gone: the file serves
    {
        PhysicsWorld w;
        level(w);
        ASSERT_TRUE(NavMesh::Bake(w.world));
        EXPECT_TRUE(Navigation::Of(w.world).hasMesh());
    }
    EXPECT_EQ(NavMesh::bakeCount(), before + 1);

    // A damaged cache file is reported by name and baked again, not trusted.
    NavMesh::ClearCache();
    // Opening the stream truncates the file, and the temporary closes it at the end of the
    // statement, so the damage is on disk before the next Bake.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::ofstream(e.path()) << "garbage";
    LogCapture log;
    {
        PhysicsWorld w;
        level(w);
        ASSERT_TRUE(NavMesh::Bake(w.world));
    }
    EXPECT_EQ(NavMesh::bakeCount(), before + 2);
    EXPECT_TRUE(log.Contains(".navmesh"));
    NavMesh::SetCacheDirectory("");
}

// Coming back to one level many times keeps the other levels' meshes in memory: no bake again.
TEST(NavBake, ALevelPlayedOftenKeepsTheOthersInMemory) {
    NavMesh::ClearCache();
    auto bake = [](float house) {
        PhysicsWorld w;
        w.Box("ground", {0, -0.5f, 0}, {20, 1, 20})->walkable = true;
        w.Box("house", {house, 1.5f, 3}, {4, 3, 4});
        ASSERT_TRUE(NavMesh::Bake(w.world));
    };
    const int before = NavMesh::bakeCount();
    bake(-3);
    bake(3);
    // A cache that stored a new entry for each use would fill up with this level and push out the
    // one with the house at -3, and the call after the loop would bake a third time.
    for (int again = 0; again < 12; ++again) bake(3);
    bake(-3);
    EXPECT_EQ(NavMesh::bakeCount(), before + 2);
}

TEST(NavBake, HousesAreObstaclesAndNothingWalkableIsReported) {
    NavMesh::ClearCache();
    PhysicsWorld w;
    w.Box("ground", {0, -0.5f, 0}, {20, 1, 20})->walkable = true;
    // Stands across the straight line from (-6, 0) to (6, 0), so the agent has to go round. Past
    // two corners that is about 12.9 m, and the loop gives it 8 s.
    w.Box("house", {0, 1.5f, 0}, {4, 3, 4});
    ASSERT_TRUE(NavMesh::Bake(w.world));
    GameObject* dog = w.Object("dog", {-6, 0, 0});
    auto* agent = dog->AddComponent<NavMeshAgent>();
    agent->SetDestination({6, 0, 0});
    bool insideHouse = false;
    for (int i = 0; i < 400; ++i) {
        w.Steps(1);
        const Vec3 p = dog->transform().position();
        // Sampled after each step, because the end position alone would not show a walk through
        // the walls.
        insideHouse |= std::abs(p.x) < 2 && std::abs(p.z) < 2;
    }
    EXPECT_FALSE(insideHouse);
    EXPECT_NEAR(dog->transform().position().x, 6, 0.5f);

    // A second world whose one collider is not marked walkable: Bake has to return false and log
    // the reason.
    PhysicsWorld bare;
    bare.Box("rock", {0, 0, 0}, {1, 1, 1});
    LogCapture log;
    EXPECT_FALSE(NavMesh::Bake(bare.world));
    EXPECT_TRUE(log.Contains("no walkable"));
}

}  // namespace
}  // namespace bv::test
