// The camera path: segments played for each shape of path, the segment time, the end of the path
// (instruction box, object off), the start lists and the configuration errors.
#include "checkpoints/cutscenes.h"
#include "npc/path_follower.h"
#include "npc_fixture.h"
#include "platform/media/render.h"

namespace bv::test {
namespace {

// Runs a path in two stages: Build sets everything up with the owner switched off, and Segments
// switches it on and records what is played. Settings a test changes between the two are in place
// before the path starts.
struct PathWorld : NpcWorld {
    myPath* path = nullptr;
    GameObject* cam = nullptr;
    GameObject* owner = nullptr;

    // A path of `n` points 10 m apart along x, flying its own camera, started on the next frame.
    void Build(int n, bool looped, CPC_EAfterLoop after, float total, bool playOnAwake = true) {
        Start();
        cam = Make("PathCam");
        cam->AddComponent<Camera>();
        // The path gets a parent because ending it also involves a cutscene manager found there,
        // which one test adds.
        GameObject* cutscene = Make("Cutscene");
        owner = Make("Path", {}, cutscene);
        owner->SetActive(false);
        path = owner->AddComponent<myPath>();
        path->useMainCamera = false;
        path->selectedCamera = cam->GetComponent<Camera>();
        for (int i = 0; i < n; ++i) {
            CPC_Point p;
            p.position = {10.0f * i, 5, 0};
            p.curveTypePosition = CPC_ECurveType::Linear;
            path->points.push_back(p);
        }
        path->looped = looped;
        path->afterLoop = after;
        path->playOnAwake = playOnAwake;
        path->playOnAwakeTime = total;
    }
    // The path switches its own object off when it ends. The object is also off before Segments,
    // so the answer means something only after the start.
    bool Ended() const { return !owner->activeSelf(); }
    // Steps for `seconds` (or until the path ends) and lists the segment indices in the order played.
    std::vector<int> Segments(float seconds, float* endedAt = nullptr) {
        std::vector<int> seen;
        const double start = world.clock().time;
        owner->SetActive(true);
        // An index is recorded when it differs from the last one, so several laps over a single
        // segment show as one entry. Frames after the end are not recorded.
        for (float t = 0; t < seconds && !Ended(); t += kFrame) {
            Step();
            if (!Ended() && (seen.empty() || seen.back() != path->currentWaypointIndex))
                seen.push_back(path->currentWaypointIndex);
        }
        // Measured on the world clock, while the loop counts its own frames; the clock stands
        // still once the end of the path sets timeScale to 0.
        if (endedAt) *endedAt = static_cast<float>(world.clock().time - start);
        return seen;
    }
};

// An open path of n points has n-1 segments and a looped one has n, the last leading back to the
// first point. Continue and Stop make a difference only for looped paths: the open rows end in
// spite of Continue.
TEST(Path, SegmentsPlayedByShapeOfPath) {
    struct Row {
        const char* name;
        int points;
        bool looped;
        CPC_EAfterLoop after;
        float total;
        // Must exceed the total for a path that ends. In the Continue row 1.5 s over three
        // segments is 0.5 s each, so 2.2 s shows a full lap, segment 0 again and the start of
        // segment 1.
        float window;  // seconds stepped
        std::vector<int> segments;
        bool ends;
    };
    const Row rows[] = {
        {"two open points: one segment", 2, false, CPC_EAfterLoop::Continue, 1, 2, {0}, true},
        {"one open point rests", 1, false, CPC_EAfterLoop::Continue, 1, 2, {0}, false},
        {"one looped point, Stop: one lap", 1, true, CPC_EAfterLoop::Stop, 1, 2, {0}, true},
        {"three looped, Continue: round again", 3, true, CPC_EAfterLoop::Continue, 1.5f, 2.2f, {0, 1, 2, 0, 1}, false},
        {"three looped, Stop: ends after 2->0", 3, true, CPC_EAfterLoop::Stop, 1.5f, 3, {0, 1, 2}, true},
        {"four open points: three segments", 4, false, CPC_EAfterLoop::Continue, 1.5f, 3, {0, 1, 2}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PathWorld w;
        w.Build(r.points, r.looped, r.after, r.total);
        const std::vector<int> played = w.Segments(r.window);
        EXPECT_EQ(played, r.segments);
        EXPECT_EQ(w.Ended(), r.ends);
        // The box must appear exactly when the path ends, so rows that go on also check that it
        // stays hidden.
        EXPECT_EQ(w.Shown("HUD/InfoBox"), r.ends);
        // A lone open point has nowhere to go: the path counts as playing, its time stays at 0 and
        // the camera rests on the point.
        if (r.points == 1 && !r.looped) {
            EXPECT_TRUE(w.path->IsPlaying());
            EXPECT_FLOAT_EQ(w.path->currentTimeInWaypoint, 0);
            EXPECT_NEAR(glm::length(w.cam->transform().position() - Vec3(0, 5, 0)), 0, 1e-4f);
        }
    }
}

TEST(Path, NineSecondsOverFourPointsIsThreePerSegmentAndEndsAtNine) {
    PathWorld w;
    w.Build(4, false, CPC_EAfterLoop::Continue, 9);
    float endedAt = 0;
    // The window of 12 s leaves room beyond the expected 9, so a path that runs long is measured
    // instead of cut off.
    w.Segments(12, &endedAt);
    EXPECT_FLOAT_EQ(w.path->timePerSegment, 3);
    // Each segment may take one frame more than its share, as the segment time sums frame times.
    EXPECT_NEAR(endedAt, 9, 0.1f);
    EXPECT_TRUE(w.Ended());
    EXPECT_EQ(w.world.clock().timeScale, 0);  // the instruction box holds the game
    // Closing the loop adds the segment back to the start, so the same 9 s is shared by four: 2.25
    // each. The share changes only once UpdateTimeInSeconds is called.
    w.path->looped = true;
    w.path->UpdateTimeInSeconds(9);
    EXPECT_FLOAT_EQ(w.path->timePerSegment, 2.25f);
}

TEST(Path, PlayPathZeroPlaysEachSegmentInOneFrame) {
    PathWorld w;
    // playOnAwake is off so that the PlayPath call is the only start.
    w.Build(3, false, CPC_EAfterLoop::Continue, 5, false);
    w.owner->SetActive(true);
    w.Step();
    // The first segment is already drawn inside this call, before a further frame: the camera is
    // at x 10 on return.
    w.path->PlayPath(0);
    // The segment that passes 1 is drawn at its clamped end.
    EXPECT_NEAR(glm::length(w.cam->transform().position() - Vec3(10, 5, 0)), 0, 1e-4f);
    w.Step();
    EXPECT_NEAR(glm::length(w.cam->transform().position() - Vec3(20, 5, 0)), 0, 1e-4f);
    // Reaching the last point and ending are separate frames, so the final view is drawn once
    // before the object goes off.
    EXPECT_FALSE(w.Ended());
    w.Step();
    EXPECT_TRUE(w.Ended());
}

TEST(Path, StopPathMidPlayShowsTheBoxRunsTheCutsceneEndAndSwitchesOff) {
    PathWorld w;
    w.Build(3, false, CPC_EAfterLoop::Continue, 10);
    auto* cutscene = w.owner->parent()->AddComponent<Cutscene_Manager>();
    GameObject* after = w.Make("after");
    after->SetActive(false);
    cutscene->OnItems_end = {after};
    // With 10 s over two segments, 1 s is well inside the first one.
    w.Segments(1);
    ASSERT_TRUE(w.path->IsPlaying());
    w.path->StopPath();
    EXPECT_FALSE(w.path->IsPlaying());
    EXPECT_TRUE(w.Ended());
    EXPECT_TRUE(w.Shown("HUD/InfoBox"));
    // Stopping by hand must take the same way out as a natural end, including the cutscene's list
    // of objects to switch on.
    EXPECT_TRUE(after->activeSelf());
}

TEST(Path, PauseHoldsTheCameraAndResumeOnlyAfterPause) {
    PathWorld w;
    w.Build(2, false, CPC_EAfterLoop::Continue, 2);
    // Half a second into the single 2 s segment, so neither the pause nor the resume touches the
    // end.
    w.Segments(0.5f);
    w.path->ResumePath();  // not paused: nothing changes
    EXPECT_TRUE(w.path->IsPlaying());
    w.path->PausePath();
    const float t = w.path->currentTimeInWaypoint;
    w.Step(10);
    EXPECT_FLOAT_EQ(w.path->currentTimeInWaypoint, t);
    EXPECT_FALSE(w.path->IsPlaying());
    w.path->ResumePath();
    w.Step();
    // Greater than t, not merely above 0: play goes on from where it was held and does not
    // restart.
    EXPECT_GT(w.path->currentTimeInWaypoint, t);
}

// Both first-frame lists switch their entries on, all but the last one.
TEST(Path, StartListsSwitchOnAllButTheirLastEntry) {
    for (int n : {1, 3}) {
        PathWorld w;
        w.Build(2, false, CPC_EAfterLoop::Continue, 5);
        std::vector<Ref<GameObject>> on, off;
        for (int i = 0; i < n; ++i) {
            on.emplace_back(w.Make("on" + std::to_string(i)));
            on.back()->SetActive(false);
            off.emplace_back(w.Make("off" + std::to_string(i)));
            off.back()->SetActive(false);
        }
        w.path->Enable_Start = w.path->Disable_Start = true;
        w.path->enabelStart = on;
        w.path->disableStart = off;
        w.Segments(0.1f);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(on[i]->activeSelf(), i + 1 < n) << n << " entries, entry " << i;
            EXPECT_EQ(off[i]->activeSelf(), i + 1 < n) << n << " entries, entry " << i;
        }
    }
}

TEST(Path, EmptyPathEndsAtOnceAndOutOfListCallsDoNothing) {
    PathWorld w;
    w.Build(0, false, CPC_EAfterLoop::Continue, 5);
    // A position no path point would give, so any write to the camera by the empty path shows up
    // in the exact comparison below.
    w.cam->transform().SetPosition({1, 2, 3});
    w.Segments(0.1f);
    EXPECT_TRUE(w.Ended());
    EXPECT_TRUE(w.Shown("HUD/InfoBox"));
    w.path->RefreshTransform();
    EXPECT_EQ(w.cam->transform().position(), Vec3(1, 2, 3));
}

// A camera that looks at a target standing at the end of its path: arriving on the target, its
// rotation stays the last one it had (facing the target), never a broken one.
TEST(Path, ReachingTheTargetItLooksAtKeepsTheCamerasRotation) {
    PathWorld w;
    w.Build(2, false, CPC_EAfterLoop::Continue, 1);
    w.path->lookAtTarget = true;
    w.path->target = w.Make("Target", {10, 5, 0});
    w.Segments(2);
    ASSERT_TRUE(w.Ended());
    EXPECT_EQ(w.cam->transform().position(), Vec3(10, 5, 0));
    const Vec3 facing = w.cam->transform().rotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(facing.x, 1, 1e-3f);
}

TEST(Path, MissingCameraAndTargetFallBackWithAnError) {
    PathWorld w;
    w.Build(2, false, CPC_EAfterLoop::Continue, 1, false);
    w.path->selectedCamera = nullptr;
    w.path->lookAtTarget = true;
    // Playback is not started here: both errors come from switching the path on, and lookAtTarget
    // is cleared then as well.
    w.Segments(0.1f);
    EXPECT_TRUE(w.log.Contains("No camera selected for following path, defaulting to main camera"));
    EXPECT_TRUE(w.log.Contains("No target selected to look at, defaulting to normal rotation"));
    EXPECT_FALSE(w.path->lookAtTarget);
}

TEST(Path, CurvesAndBezier) {
    // The built-in easings, and a custom curve that overshoots turns the rotation past the end.
    const EasingCurve ease = EasingCurve::EaseInOut();
    // The expected values are those of 3t² - 2t³, for example 0.15625 at t = 0.25. Past the last
    // key the curve holds its end value, so 2 gives 1.
    for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) EXPECT_NEAR(ease.Evaluate(t), 3 * t * t - 2 * t * t * t, 1e-5f);
    EXPECT_NEAR(EasingCurve::Linear().Evaluate(0.3f), 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(ease.Evaluate(2), 1);

    PathWorld w;
    w.Build(2, false, CPC_EAfterLoop::Continue, 1, false);
    CPC_Point& a = w.path->points[0];
    CPC_Point& b = w.path->points[1];
    // Handles are offsets from their own point: the control points lie at height 15, and the
    // middle is (5 + 3*15 + 3*15 + 5) / 8 = 12.5.
    a.handlenext = {0, 10, 0};
    b.handleprev = {0, 10, 0};
    b.rotation = AngleAxis(90, kUp);
    a.curveTypeRotation = CPC_ECurveType::Custom;
    // The last key has the value 1.5, so at the end of the segment the 90 degree turn becomes 135.
    // Clamping the curve or the interpolation would stop it at 90 and fail the check for 100.
    a.rotationCurve.keys = {{0, 0, 0, 0}, {1, 1.5f, 0, 0}};
    w.owner->SetActive(true);
    w.Step();
    // Symmetric handles: the curve's middle is raised by three quarters of the handle height.
    EXPECT_NEAR(glm::length(w.path->GetBezierPosition(0, 0.5f) - Vec3(5, 12.5f, 0)), 0, 1e-4f);
    const Quat over = w.path->GetLerpRotation(0, 1);
    EXPECT_GT(glm::angle(over), glm::radians(100.0f));
}

}  // namespace
}  // namespace bv::test
