// Physics and navigation costs: one physics step of a trigger-heavy level, agents walking, a level's
// navigation bake, and the per-call costs the game pays most (a capsule move, a ray).
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <cmath>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/navmesh.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace bv {
namespace {

// Times fixed-step physics, static collider loading, navigation baking, agent updates, character
// moves and rays, each on a level built in code. TriggerLevel supplies the trigger grid and movers
// for the two step benchmarks. Its Counters turn trigger callbacks into a total, which the
// benchmarks read before and after the run to report events per step. BuildTown supplies the level
// for the navigation, character and ray benchmarks. Worlds are populated before the timed loop,
// except in the static box benchmark, where populating is what is measured. This step length
// serves as both frame time and fixed step, so one world step advances physics once.
constexpr float kDt = 0.02f;

class Counter : public Behaviour {
public:
    // Enters and exits share this one total, so a body passing right through a volume adds 2.
    int n = 0;
    void OnTriggerEnter(Collider&) override { ++n; }
    void OnTriggerExit(Collider&) override { ++n; }
};

// Keeps a body circling the centre of the level (what a game's FixedUpdate would do).
class Circler : public Behaviour {
public:
    // Has to be set before the first fixed step, since FixedUpdate dereferences it unchecked;
    // TriggerLevel assigns it straight after adding the component.
    Rigidbody* rb = nullptr;
    float speed = 4;
    void FixedUpdate() override {
        const Vec3 p = transform().position();
        // The flat position turned by a quarter, which is the tangent of the circle around the
        // origin. At (3, 1.2, 0) it is (0, 0, 3), giving a velocity of (0, 0, 4).
        Vec3 t(-p.z, 0, p.x);
        const float len = glm::length(t);
        // At the centre the tangent has no length to divide by, so the body keeps its previous
        // velocity.
        if (len > 1e-3f) rb->SetVelocity(t / len * speed);
    }
};

// 100 trigger volumes on a 10 x 10 grid, 50 bodies moving through them.
struct TriggerLevel {
    World world;
    std::vector<GameObject*> movers;
    std::vector<Counter*> counters;
    int Events() const {
        int n = 0;
        for (const Counter* c : counters) n += c->n;
        return n;
    }
    explicit TriggerLevel(bool dynamic) {
        world.SetFixedDeltaTime(kDt);
        Physics::Of(world);
        auto* floor = world.CreateObject("floor")->AddComponent<BoxCollider>();
        floor->size = {60, 1, 60};
        floor->transform().localPosition = {0, -0.5f, 0};
        for (int i = 0; i < 100; ++i) {
            GameObject* go = world.CreateObject("volume");
            // Centres run from -18 to 18 in steps of 4. With 2 m cubes that leaves 2 m gaps, so
            // circling bodies keep entering and leaving. Volume 23 sits at x = -6, z = -10.
            go->transform().localPosition = {(i % 10) * 4.0f - 18, 1, (i / 10) * 4.0f - 18};
            auto* b = go->AddComponent<BoxCollider>();
            b->size = Vec3(2);
            b->isTrigger = true;
            counters.push_back(go->AddComponent<Counter>());
        }
        for (int i = 0; i < 50; ++i) {
            // Ten radii from 3 to 16.5 m, with 0.7 rad between successive movers. Mover 12 gets r
            // = 6 and a = 8.4.
            const float r = 3 + (i % 10) * 1.5f, a = i * 0.7f;
            GameObject* go = world.CreateObject("mover");
            go->transform().localPosition = {r * std::cos(a), 1.2f, r * std::sin(a)};
            auto* rb = go->AddComponent<Rigidbody>();
            // Without gravity the bodies stay at height 1.2, inside the volumes, which span 0 to
            // 2.
            rb->useGravity = false;
            rb->isKinematic = !dynamic;
            go->AddComponent<SphereCollider>()->radius = 0.3f;
            if (dynamic) go->AddComponent<Circler>()->rb = rb;
            movers.push_back(go);
        }
        // Settles the level, so that overlaps present from the start are counted before a
        // benchmark takes its starting total.
        world.StepFrames(5, kDt);
    }
    // Kinematic movers: the game sets their transforms; the step picks the new poses up.
    void MoveKinematic(int frame) {
        for (size_t i = 0; i < movers.size(); ++i) {
            // Must match the constructor's radius and angle, which are this formula at frame 0, or
            // the movers would jump on the first frame. Each frame adds 0.02 rad: 0.06 m of travel
            // at radius 3, 0.33 m at radius 16.5.
            const float r = 3 + (i % 10) * 1.5f, a = i * 0.7f + frame * 0.02f;
            movers[i]->transform().localPosition = {r * std::cos(a), 1.2f, r * std::sin(a)};
        }
    }
};

void BM_PhysicsStep_100Triggers_50DynamicBodies(benchmark::State& state) {
    TriggerLevel level(true);
    const int before = level.Events();
    bench::RunFrames(state, [&] { level.world.Step(kDt); });  // one physics step per frame
    state.counters["bodies"] = static_cast<double>(Physics::Of(level.world).scene().bodyCount());
    state.counters["enters+exits/step"] = double(level.Events() - before) / double(state.iterations());
    state.counters["overlaps"] = static_cast<double>(Physics::Of(level.world).scene().overlapCount());
}
BENCHMARK(BM_PhysicsStep_100Triggers_50DynamicBodies)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_100Triggers_50KinematicBodies(benchmark::State& state) {
    TriggerLevel level(false);
    const int before = level.Events();
    int frame = 0;
    bench::RunFrames(state, [&] {
        // Incremented before use, because frame 0 is the pose the movers already have.
        level.MoveKinematic(++frame);
        level.world.Step(kDt);
    });
    state.counters["enters+exits/step"] = double(level.Events() - before) / double(state.iterations());
}
BENCHMARK(BM_PhysicsStep_100Triggers_50KinematicBodies)->Unit(benchmark::kMicrosecond);

// A scene of many static boxes on a grid, as a big level's props load: every collider registers in
// one frame, then the first physics step runs.
void BM_LoadStaticBoxes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // Rounded up so the square grid holds all n boxes: 12,500 gives 112, and 112 x 112 = 12,544.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    for (auto _ : state) {
        // Held by pointer so that the world can be destroyed inside the paused section instead of
        // at the end of the scope.
        auto owned = std::make_unique<World>();
        World& world = *owned;
        world.SetFixedDeltaTime(kDt);
        Physics::Of(world);
        for (int i = 0; i < n; ++i) {
            GameObject* go = world.CreateObject("box");
            go->transform().localPosition = {(i % side) * 1.5f, 0.5f, (i / side) * 1.5f};
            go->AddComponent<BoxCollider>()->size = Vec3(1);
        }
        world.Step(kDt);
        benchmark::DoNotOptimize(Physics::Of(world).scene().bodyCount());
        state.PauseTiming();  // tearing the world down is not the load
        owned.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_LoadStaticBoxes)->Arg(12'500)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A 50 m x 50 m level: ground, six houses, a few walls.
void BuildTown(World& world) {
    Physics::Of(world);
    auto box = [&](const Vec3& at, const Vec3& size, bool walkable) {
        GameObject* go = world.CreateObject("part");
        go->transform().localPosition = at;
        auto* b = go->AddComponent<BoxCollider>();
        b->size = size;
        b->walkable = walkable;
    };
    box({0, -0.5f, 0}, {50, 1, 50}, true);
    // Two rows of three: x is -15, 0 or 15 and z is -10 or 10. House 4 stands at x = 0, z = 10. A
    // centre height of 2 rests the 4 m high box on the ground's top at 0.
    for (int i = 0; i < 6; ++i) box({-15.0f + (i % 3) * 15, 2, -10.0f + (i / 3) * 20}, {8, 4, 6}, false);
    box({0, 0.5f, 0}, {30, 1, 0.3f}, false);
    box({20, 0.5f, 0}, {0.3f, 1, 20}, false);
    box({-20, 0.25f, 15}, {6, 0.5f, 6}, true);  // a raised terrace
}

void BM_NavBake_50m_Town(benchmark::State& state) {
    World world;
    BuildTown(world);
    nav::BakeInput in;
    Physics::Of(world).ForEachStaticCollider([&](const Collider& c) {
        c.AppendWorldTriangles(in.vertices, in.indices);
        // Relies on resize filling only the new entries: triangles appended just now take this
        // collider's flag, earlier ones keep theirs. If the first collider adds 12 triangles and
        // the second 12 more, entries 0 to 11 hold the first flag and 12 to 23 the second.
        in.walkable.resize(in.indices.size() / 3, c.walkable ? 1 : 0);
    });
    int polys = 0;
    for (auto _ : state) {
        auto mesh = nav::Bake(in, {}, nullptr);
        // A failed bake counts as 0 polygons; the counter shows the last iteration's result.
        polys = mesh ? mesh->polygonCount() : 0;
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polys;
}
BENCHMARK(BM_NavBake_50m_Town)->Unit(benchmark::kMillisecond);

void BM_Agents10_Update(benchmark::State& state) {
    World world;
    world.SetFixedDeltaTime(kDt);
    BuildTown(world);
    NavMesh::ClearCache();
    NavMesh::Bake(world);
    std::vector<NavMeshAgent*> agents;
    const Vec3 spots[] = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-5, 0, 20}, {0, 0, -5}, {10, 0, 8}};
    for (int i = 0; i < 10; ++i) {
        GameObject* go = world.CreateObject("dog");
        // The offset separates agents sharing a spot: agents 0 and 6 both use spot 0 but start 4.2
        // m apart. Destinations lie three spots further on, so agent 8 starts by spot 2 and heads
        // for spot 5.
        go->transform().localPosition = spots[i % 6] + Vec3(i * 0.7f, 0, 1);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->SetDestination(spots[(i + 3) % 6]);
        agents.push_back(a);
    }
    // One whole frame runs untimed first, because the loop below calls only the navigation part of
    // a frame.
    world.Step(kDt);
    Navigation& nav = Navigation::Of(world);
    int turn = 0;
    for (auto _ : state) {
        // Agents that arrive get a new target, so the loop keeps measuring walking agents. The
        // distance is read only once no path is pending. turn grows with each retargeting, which
        // varies the spot chosen.
        for (size_t i = 0; i < agents.size(); ++i)
            if (!agents[i]->pathPending() && agents[i]->remainingDistance() < 0.5f)
                agents[i]->SetDestination(spots[(i + ++turn) % 6]);
        nav.AfterUpdate();  // what the frame runs after the Update hooks
    }
}
BENCHMARK(BM_Agents10_Update)->Unit(benchmark::kMicrosecond);

void BM_CharacterMove(benchmark::State& state) {
    World world;
    world.SetFixedDeltaTime(kDt);
    BuildTown(world);
    GameObject* go = world.CreateObject("player");
    go->transform().localPosition = {0, 1, -3};
    auto* cc = go->AddComponent<CharacterController>();
    cc->radius = 0.4f;
    cc->height = 1.8f;
    float a = 0;
    bench::RunFrames(state, [&] {
        a += 0.01f;
        // Turning 0.01 rad per 0.08 m describes a circle of 8 m radius when unobstructed. From the
        // start at z = -3 it bends into the wall along z = 0, so blocked moves are measured too.
        // The small downward part presses the capsule to the ground.
        cc->Move(Vec3(std::cos(a), 0, std::sin(a)) * 0.08f + Vec3(0, -0.05f, 0));
    });
}
BENCHMARK(BM_CharacterMove)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    World world;
    BuildTown(world);
    Physics& physics = Physics::Of(world);
    // The ray runs lengthwise between the house rows: at x = 15 it has reached z = 3.95, while the
    // nearer row begins at z = 7.
    for (auto _ : state) benchmark::DoNotOptimize(physics.CastRay({-24, 1, 2}, {1, 0, 0.05f}, 60));
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
