// Patrols, the guide, the fleeing runners and their route triggers, companions and the grazing
// animal, on a small walkable yard.
#include "checkpoints/animation_triggers.h"
#include "npc/enemies.h"
#include "npc/followers.h"
#include "npc/nav_moves.h"
#include "npc/patrol.h"
#include "npc/thief.h"
#include "npc_fixture.h"
#include "platform/physics/rigidbody.h"

namespace bv::test {
namespace {

// Lets characters walk, flee, follow or glide through simulated frames and checks where they end
// up and which flags, speeds and animator states they leave. A typical test builds its world,
// attaches one movement component, fills its fields and then steps, because the component reads
// them from its first frame on. Waiting for an arrival goes through a loop or RunUntil with a
// limit, so a walker that never arrives fails the test instead of hanging it. Chase gathers the
// scene shared by the two fleeing runners. Positions are compared with a tolerance, since agents
// stop near a point and not exactly on it.
TEST(Patrol, OnePointIsWalkedToAndKeptAsTheDestination) {
    NpcWorld w;
    w.StartOnYard();
    GameObject* girl = w.Walker("girl", {-5, 0, 0});
    auto* patrol = girl->AddComponent<Patrol>();
    patrol->points = w.Markers("p", {{5, 0, 0}});
    ASSERT_TRUE(w.RunUntil([&] { return Flat(girl->transform().position(), {5, 0, 0}) < 0.5f; }, 6));
    EXPECT_FALSE(patrol->agent->autoBraking);
    w.Run(2);
    // The bound is wider than the 0.5 m of the arrival, because an agent without automatic braking
    // may run past the point and turn back.
    EXPECT_LT(Flat(girl->transform().position(), {5, 0, 0}), 0.8f);
    // With a single point the index wraps onto itself, so the destination stays the same.
    EXPECT_EQ(patrol->destPoint, 0);
    EXPECT_EQ(patrol->agent->destination(), Vec3(5, 0, 0));
}

TEST(Patrol, LoopVisitsEveryPointInTurn) {
    NpcWorld w;
    w.StartOnYard();
    GameObject* girl = w.Walker("girl", {0, 0, 0});
    auto* patrol = girl->AddComponent<Patrol>();
    patrol->points = w.Markers("p", {{4, 0, 0}, {4, 0, 4}, {0, 0, 4}});
    std::vector<int> visited;
    // Ends at the fourth visit, which is the one that shows the wrap to point 0. The 600 frames
    // are the limit for a walker that gets stuck.
    for (int i = 0; i < 600 && visited.size() < 4; ++i) {
        w.Step();
        // A point is noted when the walker is within 0.6 m and it was not the last one noted, so
        // lingering near it gives a single entry. The points are at least 4 m apart, so two can
        // never match in the same frame.
        for (int p = 0; p < 3; ++p)
            if (Flat(girl->transform().position(), patrol->points[p]->transform().position()) < 0.6f &&
                (visited.empty() || visited.back() != p))
                visited.push_back(p);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0}));
}

TEST(Guide, WalksToItsWaypointAndStaysOnTheLast) {
    NpcWorld w;
    w.StartOnYard();
    GameObject* guide = w.Walker("guide", {0, 0, 0}, NpcController("npc"));
    // Set on the agent itself, to show that the bot leaves the speed alone.
    guide->GetComponent<NavMeshAgent>()->speed = 4;
    auto* bot = guide->AddComponent<Patrolling_AI_Bot>();
    bot->walk_speed = 7;
    bot->stoping_distance = 1;
    bot->waypoints = w.Markers("wp", {{6, 0, 0}, {6, 0, 6}});
    w.Step();
    EXPECT_EQ(Patrolling_AI_Bot::instance, bot);
    EXPECT_FLOAT_EQ(bot->agent->acceleration, 7);  // walk_speed is the acceleration
    EXPECT_FLOAT_EQ(bot->agent->speed, 4);
    EXPECT_TRUE(bot->Anim->GetBool("walk"));
    // The walk flag doubles as the arrival signal: it drops once the guide is within its stopping
    // distance of 1 m, hence the 1.1 m allowed below.
    ASSERT_TRUE(w.RunUntil([&] { return !bot->Anim->GetBool("walk"); }, 6));
    EXPECT_LT(Flat(guide->transform().position(), {6, 0, 0}), 1.1f);
    // With two waypoints the first call takes wp_no from 0 to 1 and the second leaves it at 1.
    bot->Advance();
    bot->Advance();  // already on the last waypoint
    EXPECT_EQ(bot->wp_no, 1);
    // The new waypoint takes effect in the bot's next frame. Without this step the wait below
    // would see the old, lowered walk flag and end at once.
    w.Step();
    EXPECT_TRUE(bot->Anim->GetBool("walk"));
    ASSERT_TRUE(w.RunUntil([&] { return !bot->Anim->GetBool("walk"); }, 6));
    EXPECT_LT(Flat(guide->transform().position(), {6, 0, 6}), 1.1f);
}

// The pointers are null until Runner has been called, so that call has to come first in a test.
struct Chase : NpcWorld {
    GameObject* dog = nullptr;
    GameObject* runner = nullptr;
    Animator* model = nullptr;

    // A template because TheifRun and bv::Run take the same fields. The runner stands at the
    // origin with the dog 10 m behind it, outside the detection range of 8, and the waypoints lie
    // ahead at z = 3, 6, 9 and so on.
    template <class R>
    R* Runner(int points) {
        StartOnYard();
        dog = Make("dog", {0, 0, -10});
        runner = Walker("cat", {0, 0, 0});
        runner->tag = "cat";
        // The animator sits on a child and is reached through Main_Model, while the agent and the
        // tag are on the runner itself.
        GameObject* body = Make("Model", {}, runner);
        model = body->AddComponent<Animator>();
        model->runtimeAnimatorController = NpcController("npc");
        auto* r = runner->AddComponent<R>();
        r->Main_Model = body;
        r->player_detectrange = 8;
        r->Min_Distance = 1;
        r->move_speed = 3;
        // The dog is at index 1 to match the selecteddog value set below. The other entries are
        // there to be passed over.
        r->totalplayer = {Make("other0"), dog, Make("other2"), Make("other3")};
        std::vector<Vec3> route;
        for (int i = 0; i < points; ++i) route.push_back({0, 0, 3.0f + 3 * i});
        r->waypoints = Markers("wp", route);
        Set("selecteddog", 1);
        return r;
    }
};

TEST(Chase, RunnerJustOutsideRangeHoldsAndShowsIdle) {
    Chase w;
    auto* thief = w.Runner<TheifRun>(3);
    w.dog->transform().SetPosition({0, 0, -8.01f});
    w.Step();
    EXPECT_EQ(thief->player, w.dog);
    EXPECT_FLOAT_EQ(thief->agent->speed, 3);
    // This is how the runner is held: its speed stays 3, but a stopping distance of 100 m is far
    // more than the 3 m to its waypoint, so the agent counts as arrived.
    EXPECT_FLOAT_EQ(thief->agent->stoppingDistance, 100);
    EXPECT_FALSE(w.model->GetBool("run"));
    EXPECT_TRUE(w.model->GetBool("Idle"));
    w.Run(1);
    EXPECT_LT(Flat(w.runner->transform().position(), {0, 0, 0}), 0.05f);

    // At 7 m the dog is inside the range of 8, and the stopping distance returns to Min_Distance.
    w.dog->transform().SetPosition({0, 0, -7});
    w.Step();
    EXPECT_FLOAT_EQ(thief->agent->stoppingDistance, 1);
    EXPECT_TRUE(w.model->GetBool("run"));
    EXPECT_FALSE(w.model->GetBool("Idle"));
    // Chased from 5 m behind, it flees to its waypoint and waits there until the route is advanced.
    auto chaseFor = [&](float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            // The dog is put back 5 m behind the runner before each step, which keeps it in range
            // however far the runner flees.
            w.dog->transform().SetPosition(w.runner->transform().position() - Vec3(0, 0, 5));
            w.Step();
        }
        return w.runner->transform().position();
    };
    EXPECT_LT(Flat(chaseFor(4), {0, 0, 3}), 1.1f);
    // The route is advanced by hand here, as this scene has no change_wp_index trigger.
    thief->index = 1;
    EXPECT_LT(Flat(chaseFor(4), {0, 0, 6}), 1.1f);
}

TEST(Chase, CatOutOfRangeNeverTouchesIdle) {
    Chase w;
    // Qualified, because a plain Run inside a TEST body would find the member of testing::Test.
    w.Runner<bv::Run>(3);
    w.Step();
    EXPECT_FALSE(w.model->GetBool("run"));
    // This runner leaves the flag alone, where TheifRun sets it in the same situation.
    EXPECT_FALSE(w.model->GetBool("Idle"));
}

TEST(Chase, RouteTriggerAdvancesThenWinsOnlyAtTheLastWaypoint) {
    // Two route lengths show that the last waypoint is taken from the size of the list and not
    // from a fixed index.
    for (int points : {9, 5}) {
        SCOPED_TRACE(points);
        Chase w;
        auto* cat = w.Runner<bv::Run>(points);
        GameObject* finish = w.Make("finish", {20, 0, 20});
        cat->finle_runnning = finish;
        // Placed at x = 10, away from the route along x = 0, so the runner does not enter it by
        // itself.
        BoxCollider* line = w.Box("route_trigger", {10, 0.5f, 0}, {2, 2, 2}, true);
        line->gameObject().AddComponent<change_wp_index>();
        // The cat's body moves with its agent; it is put in and out of the trigger by hand.
        GameObject* catBody = w.runner;
        catBody->AddComponent<SphereCollider>()->radius = 0.3f;
        w.Step();
        // Steps once inside and once outside, so that the next call counts as a new entry.
        auto pass = [&] {
            catBody->transform().SetPosition({10, 0, 0});
            w.Step();
            catBody->transform().SetPosition({0, 0, 0});
            w.Step();
        };
        // For nine points the index starts at 7. The first pass moves it to 8, the last one,
        // without a win; the second pass finds it there and wins.
        cat->index = points - 2;
        pass();
        EXPECT_EQ(cat->index, points - 1);
        EXPECT_FALSE(w.gm->levelWon());
        pass();
        EXPECT_TRUE(w.gm->levelWon());
        EXPECT_FLOAT_EQ(cat->player_detectrange, 50);
        // The win puts the finish object into the last slot in place of the old waypoint, so the
        // list keeps its length.
        EXPECT_EQ(cat->waypoints[points - 1], finish);
        EXPECT_EQ(cat->waypoints.size(), static_cast<size_t>(points));
        EXPECT_FALSE(line->enabled());
    }
}

TEST(Companion, PlayerFollowJumpsOncePerFiftyMetreStep) {
    NpcWorld w;
    w.Start();
    GameObject* dog = w.Make("dog", {0, 0, 0});
    GameObject* pet = w.Make("pet", {0, 0, 10});
    auto* f = pet->AddComponent<PlayerFollow>();
    f->Player = dog;
    f->DetectDistance = 5;
    f->MoveSpeed = 1;
    w.Step();
    // 10 m away with a 5 m range: one jump next to the character, and the range grows to 55.
    EXPECT_FLOAT_EQ(f->DetectDistance, 55);
    // The landing place is the character's position plus (2, 0, 4). The small tolerance leaves
    // room for a frame of walking.
    EXPECT_NEAR(glm::length(pet->transform().position() - Vec3(2, 0, 4)), 0, 0.05f);
    // The character is now about 36 m away, inside the range of 55, so ten frames pass without a
    // jump.
    dog->transform().SetPosition({0, 0, 40});
    w.Step(10);
    EXPECT_FLOAT_EQ(f->DetectDistance, 55);  // still in range: it walks
    // About 196 m is beyond 55, so the pet jumps again, to (2, 0, 204), and the range grows from
    // 55 to 105.
    dog->transform().SetPosition({0, 0, 200});
    w.Step();
    EXPECT_FLOAT_EQ(f->DetectDistance, 105);
    EXPECT_NEAR(glm::length(pet->transform().position() - Vec3(2, 0, 204)), 0.0f, 0.05f);
    // It walks over the ground (x and z) at its own height.
    dog->transform().SetPosition({2, 7, 214});
    const Vec3 before = pet->transform().position();
    w.Step();
    EXPECT_FLOAT_EQ(pet->transform().position().y, before.y);
    // The pet covers MoveSpeed times one frame, straight along z, since the character was put at
    // the same x. The 7 m of height add nothing to the step.
    EXPECT_NEAR(glm::length(pet->transform().position() - before), 1 * kFrame, 1e-4f);
}

TEST(Companion, PlayerFollowArrivalTagsTheModelAndStartsSuccessOnce) {
    NpcWorld w;
    w.Start();
    GameObject* dog = w.Make("dog", {0, 0, 0});
    // Only 1 m from the character, close enough to count as arrived in the first frame.
    GameObject* pet = w.Make("pet", {0, 0, 1});
    GameObject* model = w.Make("Model", {}, pet);
    auto* a = model->AddComponent<Animator>();
    a->runtimeAnimatorController = NpcController("npc");
    GameObject* manager = w.Make("success_manager");
    manager->SetActive(false);
    auto* f = pet->AddComponent<PlayerFollow>();
    f->b_Animator = true;
    f->Player = dog;
    f->mainModel = model;
    f->DetectDistance = 10;
    // Both flags are requests that are used up on arrival. The checks below find them cleared,
    // which is what keeps the success from starting twice.
    f->animation_onstop = f->success = true;
    f->success_manager = manager;
    f->onstop_anim_name = "happy";
    w.Step();
    EXPECT_EQ(a->currentState(), "happy");
    // The tag goes to the model child, not to the pet that carries the component.
    EXPECT_EQ(model->tag, "Player");
    EXPECT_TRUE(manager->activeSelf());
    EXPECT_FALSE(f->success);
    EXPECT_FALSE(f->animation_onstop);
    EXPECT_FALSE(a->GetBool("run"));
}

// Wrapping round heads for the first point at once: the last point is never visited, and with two
// points the animal stays with the first.
TEST(Grazer, VisitsItsPointsInTurnSkippingTheLastAtTheWrap) {
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        NpcWorld w;
        w.StartOnYard();
        GameObject* cow = w.Walker("cow", {0, 0, 0});
        auto* a = cow->AddComponent<Animator>();
        a->runtimeAnimatorController = NpcController("npc");
        auto* grazer = cow->AddComponent<Enemy_patroling>();
        grazer->animator = a;
        grazer->playerDetectionDistance = 1.5f;
        grazer->points = w.Markers("p", {{5, 0, 0}, {5, 0, 5}, {0, 0, 5}});
        grazer->points.resize(static_cast<size_t>(n));
        // The character walks along with the animal, so it moves on at every point.
        w.roster->activeplayer = w.Make("herder");
        std::vector<int> visited;
        float trot = 0;
        // Three points end the loop at the fourth visit. With two points a third visit never
        // comes, so all 900 frames run and show that the animal stays with the first.
        for (int i = 0; i < 900 && visited.size() < static_cast<size_t>(n + 1); ++i) {
            w.roster->activeplayer->transform().SetPosition(cow->transform().position());
            w.Step();
            // Sampled while it is running, because the speed is 0 when the animal grazes.
            if (a->GetBool("Run")) trot = grazer->agent->speed;
            for (int p = 0; p < n; ++p)
                if (Flat(cow->transform().position(), grazer->points[p]->transform().position()) < 1.5f &&
                    (visited.empty() || visited.back() != p))
                    visited.push_back(p);
        }
        EXPECT_FLOAT_EQ(trot, 1.3f) << "it trots between points";
        // With three points the animal goes 0, 1 and then straight back to 0, so index 2 is
        // missing. With two points the same wrap leaves index 0 alone.
        const std::vector<int> expected = n == 2 ? std::vector<int>{0} : std::vector<int>{0, 1, 0, 1};
        EXPECT_EQ(visited, expected);
    }
}

TEST(Grazer, GrazesWhileTheCharacterIsAway) {
    NpcWorld w;
    w.StartOnYard();
    GameObject* cow = w.Walker("cow", {0, 0, 0});
    auto* a = cow->AddComponent<Animator>();
    a->runtimeAnimatorController = NpcController("npc");
    auto* grazer = cow->AddComponent<Enemy_patroling>();
    grazer->animator = a;
    grazer->playerDetectionDistance = 1;
    // The first point is under the animal, so it has arrived from the start. The character is
    // about 28 m away, far outside the detection distance of 1, and nothing sends it on.
    grazer->points = w.Markers("p", {{0, 0, 0}, {5, 0, 0}});
    w.roster->activeplayer = w.Make("far", {20, 0, 20});
    w.Run(1);
    EXPECT_TRUE(a->GetBool("Eat"));
    EXPECT_FALSE(a->GetBool("Run"));
    EXPECT_FLOAT_EQ(grazer->agent->speed, 0);
    EXPECT_LT(Flat(cow->transform().position(), {0, 0, 0}), 0.5f);
}

TEST(PatrolSwitches, PharmacistStopsAtTheCounterAndWalksOnFourSecondsAfterEntry) {
    NpcWorld w;
    w.Start();
    auto* counter = w.Box("counter", {0, 1, 0}, {2, 2, 2}, true)->gameObject().AddComponent<patroloff>();
    GameObject* pharma = w.Make("pharma", {10, 1, 0});
    pharma->tag = "pharma";
    auto* a = pharma->AddComponent<Animator>();
    a->runtimeAnimatorController = NpcController("npc");
    auto* patrol = pharma->AddComponent<Patrol>();
    auto* walk = pharma->AddComponent<playanimation>();
    auto* body = pharma->AddComponent<Rigidbody>();
    // The test moves this body by hand, so it must not fall or be pushed between steps.
    body->isKinematic = true;
    pharma->AddComponent<SphereCollider>();
    w.Step();
    EXPECT_EQ(a->currentState(), "justwalk");  // playanimation's first frame
    pharma->transform().SetPosition({0, 1, 0});
    w.Step();
    EXPECT_FALSE(patrol->enabled());
    EXPECT_EQ(counter->pharma, pharma);
    // Counted from the entry, the checks fall at 2.05, 3.05 and 4.05 s: stopped at the first two,
    // and walking again just after the fourth second.
    w.Run(2.05f);
    EXPECT_EQ(a->currentState(), "stop");
    EXPECT_FALSE(walk->enabled());
    // Whatever happens in between, the walk resumes at 4 s.
    patrol->SetEnabled(true);
    w.Run(1.0f);
    patrol->SetEnabled(false);
    EXPECT_EQ(a->currentState(), "stop");
    w.Run(1.0f);
    EXPECT_TRUE(patrol->enabled());
    EXPECT_TRUE(walk->enabled());
    EXPECT_EQ(a->currentState(), "justwalk");
}

}  // namespace
}  // namespace bv::test

namespace bv::test {
namespace {

TEST(Companion, FollowPrefersTheHumanAndKeepsFollowingWithinTwentyMetres) {
    NpcWorld w;
    w.StartOnYard();
    GameObject* mum = w.Make("mum", {0, 0, 12});
    GameObject* pet = w.Walker("pet", {0, 0, 0});
    auto* f = pet->AddComponent<follow>();
    f->follow_human = mum;
    f->total_Player = {w.Make("d0"), w.Make("d1"), w.Make("d2"), w.Make("d3")};
    f->DetectDistance = 10;
    // At 12 m the human is outside the range of 10. The target is already chosen at this point,
    // but the pet does not move.
    w.Run(0.5f);
    EXPECT_EQ(f->Player, mum);
    EXPECT_FLOAT_EQ(f->DetectDistance, 10);  // out of range: nothing changes
    EXPECT_LT(Flat(pet->transform().position(), {0, 0, 0}), 0.05f);
    // At 8 m the human comes into range, which widens it from 10 to 20. That is what lets the pet
    // follow to 18 m afterwards.
    mum->transform().SetPosition({0, 0, 8});
    w.Step();
    EXPECT_FLOAT_EQ(f->DetectDistance, 20);
    mum->transform().SetPosition({0, 0, 18});  // beyond the first range, within 20
    EXPECT_TRUE(w.RunUntil([&] { return Flat(pet->transform().position(), {0, 0, 18}) < 1.0f; }, 8));
}

TEST(WalkTo, WalkerArrivesAndTheVolumeHandsControlBack) {
    NpcWorld w;
    w.StartOnYard();
    GameObject* dog = w.Walker("dog", {0, 0, 0}, NpcController("npc"));
    dog->tag = "dogs";
    dog->AddComponent<SphereCollider>()->radius = 0.3f;
    auto* move = dog->AddComponent<NavMeshMove>();
    // Off at first, so that the starter is what sets the dog walking.
    move->SetEnabled(false);
    move->Destination = w.Make("bowl", {0, 0, 10});
    move->speed = 4;
    move->run = true;
    GameObject* next = w.Make("next");
    next->SetActive(false);
    // The volume lies before the bowl at z = 10, so the dog enters it on the way and is stopped
    // there.
    BoxCollider* stop = w.Box("stop", {0, 1, 8}, {4, 2, 1}, true);
    stop->transform().SetEulerAngles({0, 90, 0});
    auto* off = stop->gameObject().AddComponent<NavMeshOff>();
    off->Checkpoints = next;
    // The controls are hidden beforehand so that their return at the end is the volume's doing.
    w.gm->Joystick->SetActive(false);
    w.gm->CfppButtons[0]->SetActive(false);
    // Started by the list's only entry: the missing second one is skipped.
    auto* on = w.Make("starter")->AddComponent<NavmeshOn>();
    on->navMeshMove = {move};
    on->waittime = 0.5f;
    // The runs reach 0.4 and then 0.6 s, one on each side of the wait of 0.5 s.
    w.Run(0.4f);
    EXPECT_FALSE(move->enabled());
    w.Run(0.2f);
    EXPECT_TRUE(move->enabled());
    EXPECT_FLOAT_EQ(move->agent->speed, 4);
    EXPECT_TRUE(dog->GetComponent<Animator>()->GetBool("run"));
    // Measured in the frame's update, before the agent moves on.
    EXPECT_NEAR(move->distance, Distance(dog->transform().position(), {0, 0, 10}), 0.1f);
    // The volume switches its own object off once it has handled the walker, so that serves as the
    // signal that the walk is over.
    ASSERT_TRUE(w.RunUntil([&] { return !stop->gameObject().activeSelf(); }, 6));
    EXPECT_EQ(off->player, dog);
    EXPECT_FALSE(move->enabled());
    EXPECT_FALSE(dog->GetComponent<Animator>()->GetBool("run"));
    // Turned to the volume's heading (the agent, still on, may turn it a little after).
    EXPECT_NEAR(dog->transform().eulerAngles().y, 90, 5);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_TRUE(w.gm->Joystick->activeSelf() && w.gm->CfppButtons[0]->activeSelf());
}

TEST(Glide, TheifLerpSnapsToItsPlaceAfterEachGlide) {
    NpcWorld w;
    w.Start();
    GameObject* thief = w.Make("thief");
    // Held inactive until targets, place and speed are set, so the glide starts with all of them
    // in hand.
    thief->SetActive(false);
    auto* glide = thief->AddComponent<TheifLerp>();
    glide->targetTransforms = w.Markers("t", {{10, 0, 0}, {10, 0, 10}});
    glide->Transforms = w.Make("place", {3, 0, 3});
    glide->lerpSpeed = 0.5f;
    thief->SetActive(true);
    // At 0.3 s the first glide is still under way; at 0.55 s, after the next run, it has ended.
    w.Run(0.3f);
    EXPECT_GT(thief->transform().position().x, 1);  // gliding toward the first target
    w.Run(0.25f);
    // The first glide is over: snapped to the place, and on to the second target from there.
    EXPECT_LT(Flat(thief->transform().position(), {3, 0, 3}), 2);
    w.Run(1);
    // The thief rests at the place (3, 0, 3) and not at the last target (10, 0, 10), because the
    // snap follows the final glide as well.
    EXPECT_NEAR(glm::length(thief->transform().position() - Vec3(3, 0, 3)), 0, 1e-4f);
}

}  // namespace
}  // namespace bv::test
