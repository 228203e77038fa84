// The scene manager: loads by name at once or in the background, collapses repeated requests and
// keeps persistent objects across a load.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/scene/scene_loader.h"
#include "scene_classes.h"
#include "support/test_support.h"

namespace bv::test {
namespace {

constexpr float kFrame = 1.0f / 60;

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseFixtureFiles();
        Probe::awakes = Probe::destroys = 0;
        // Registered before any test loads a scene, so `loaded` holds the name of each scene
        // switch in order, LoadNow and background loads alike.
        world.AddSceneLoadedListener([this](const Scene& s) { loaded.push_back(s.name()); });
    }
    LogCapture log;
    World world;
    // Initialised from world, so it must stay declared below it.
    SceneLoader& loader = SceneLoader::Of(world);
    std::vector<std::string> loaded;
};

TEST_F(SceneLoaderTest, BackgroundLoadProgressesOverFramesAndSwitchesOnce) {
    TempDir dir;
    const std::string file = dir.File("big.yaml");
    {
        std::ofstream out(file);
        out << "objects:\n";
        // At 100 objects per frame, 600 objects need six slices to create and six more to fill.
        // Each target names o0, which is created in the first slice, so the later slices refer
        // back across frames.
        for (int i = 0; i < 600; ++i)
            out << "  - name: o" << i << "\n    components:\n      Probe: {count: " << i << ", target: o0}\n";
    }
    ASSERT_TRUE(loader.LoadNow("persist_b"));
    loader.SetObjectsPerFrame(100);
    auto load = loader.LoadInBackground(file);
    std::vector<float> seen;
    int frames = 0;
    // The cap of 100 frames turns a load that never finishes into a failed assertion below instead
    // of a hang.
    while (!load->isDone() && frames < 100) {
        // Repeated requests on later frames are the same load.
        EXPECT_EQ(loader.LoadInBackground(file), load);
        world.Step(kFrame);
        ++frames;
        if (!load->isDone()) {
            EXPECT_EQ(world.activeScene().name(), "persist_b");
            EXPECT_EQ(Probe::awakes, 1);  // only Shop's: the scene being built runs nothing
        }
        seen.push_back(load->progress());
    }
    ASSERT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_GE(frames, 8);  // read, compile, 6 creation slices, 6 filling slices
    // Equal neighbours pass this check: progress may stand still for a frame but must not go back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](float p) { return p > 0.3f && p < 1; }), 5);
    EXPECT_EQ(seen.back(), 1.0f);
    // The switch happened at the end of the frame that reported done.
    EXPECT_EQ(world.activeScene().name(), file);
    EXPECT_EQ(loaded, (std::vector<std::string>{"persist_b", file}));
    EXPECT_EQ(Probe::destroys, 1);
    // One awake from persist_b's Shop plus one for each of the 600 new objects.
    EXPECT_EQ(Probe::awakes, 601);
    EXPECT_EQ(world.Find("o599")->GetComponent<Probe>()->target.get(), world.Find("o0"));
    // Further frames after the switch must not announce the scene a second time.
    world.StepFrames(3, kFrame);
    EXPECT_EQ(loaded.size(), 2u);
    // The next request is a new load.
    auto next = loader.LoadInBackground("persist_a");
    EXPECT_NE(next, load);
    world.StepFrames(5, kFrame);
    EXPECT_TRUE(next->isDone());
    EXPECT_EQ(world.activeScene().name(), "persist_a");
}

TEST_F(SceneLoaderTest, BackgroundLoadOfABrokenSceneFailsAndKeepsTheRunningOne) {
    TempDir dir;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader reads it.
    std::ofstream(dir.File("broken.yaml"))
        << "objects:\n  - name: A\n    components: {Probe: {count: many}}\n";
    ASSERT_TRUE(loader.LoadNow("persist_b"));
    auto load = loader.LoadInBackground(dir.File("broken.yaml"));
    world.StepFrames(5, kFrame);
    // A failed load reports failed() and leaves isDone() false, so code that waits for a load has
    // to look at both.
    EXPECT_TRUE(load->failed());
    EXPECT_FALSE(load->isDone());
    ASSERT_EQ(load->errors().size(), 1u);
    EXPECT_EQ(load->errors()[0].path, "objects/A/Probe.count");
    EXPECT_EQ(world.activeScene().name(), "persist_b");
    EXPECT_EQ(log.Count(LogLevel::Error, "objects/A/Probe.count: expected int"), 1);
    // The one object is persist_b's own; nothing of the half-built scene is left in the world.
    EXPECT_EQ(world.objectCount(), 1u);
}

TEST_F(SceneLoaderTest, PersistentObjectsSurviveALoadAndRequestsInOneFrameCollapse) {
    ASSERT_TRUE(loader.LoadNow("persist_a"));
    // Held as Ref rather than raw pointers, because Menu is destroyed by the switch and its Ref
    // must then read as empty.
    Ref<GameObject> music = world.Find("Music");
    Ref<GameObject> menu = world.Find("Menu");
    ASSERT_TRUE(music && menu);
    // Load only queues the request, and the switch comes in the next Step. Of two requests in one
    // frame the first wins: persist_b is loaded and the later persist_a is dropped.
    loader.Load("persist_b");
    loader.Load("persist_a");
    world.Step(kFrame);
    EXPECT_EQ(world.activeScene().name(), "persist_b");
    EXPECT_EQ(loaded, (std::vector<std::string>{"persist_a", "persist_b"}));
    EXPECT_TRUE(music);
    EXPECT_EQ(music->scene(), &world.persistentScene());
    EXPECT_FALSE(menu);
    EXPECT_EQ(Probe::destroys, 1);  // the old scene's destroyed hooks ran at the switch
    EXPECT_TRUE(world.Find("Shop"));
    EXPECT_EQ(world.Find("Music"), music.get());
}

TEST_F(SceneLoaderTest, AKeptSceneIsReadAgainWhenAFileOfItChanges) {
    TempDir dir;
    // Scene and include names now resolve inside the temporary directory. The last line of the
    // test points them back at the shared fixtures before that directory goes away.
    UseFixtureFiles(dir.path());
    std::ofstream(dir.File("part.yaml")) << "objects:\n  - name: P\n    components: {Probe: {count: 1}}\n";
    std::ofstream(dir.File("main.yaml")) << "include: [part]\n";
    ASSERT_TRUE(loader.LoadNow("main"));
    EXPECT_EQ(world.Find("P")->GetComponent<Probe>()->count, 1);
    ASSERT_TRUE(loader.LoadNow("main"));
    EXPECT_EQ(world.Find("P")->GetComponent<Probe>()->count, 1);
    // Only the included file changes. main.yaml keeps its text, so noticing the change depends on
    // following the include.
    std::ofstream(dir.File("part.yaml")) << "objects:\n  - name: P\n    components: {Probe: {count: 22}}\n";
    ASSERT_TRUE(loader.LoadNow("main"));
    EXPECT_EQ(world.Find("P")->GetComponent<Probe>()->count, 22);
    std::ofstream(dir.File("part.yaml")) << "objects:\n  - name: P\n    components: {Probe: {count: z}}\n";
    EXPECT_FALSE(loader.LoadNow("main"));
    UseFixtureFiles();
}

TEST_F(SceneLoaderTest, AMissingSceneIsAnErrorThatNamesTheFile) {
    EXPECT_FALSE(loader.LoadNow("no_such_scene"));
    ASSERT_EQ(loader.errors().size(), 1u);
    EXPECT_EQ(loader.errors()[0].file, SceneFiles::SceneFile("no_such_scene"));
    EXPECT_EQ(log.Count(LogLevel::Error, "no such file"), 1);
    // The queued form reports the same error from inside Step. The log keeps the message of the
    // LoadNow above, so the count goes from one to two.
    loader.Load("no_such_scene");
    world.Step(kFrame);
    EXPECT_EQ(log.Count(LogLevel::Error, "no such file"), 2);
    // Neither failed request reaches the scene-loaded listener.
    EXPECT_TRUE(loaded.empty());
}

}  // namespace
}  // namespace bv::test
