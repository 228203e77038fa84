// The level's task counter: its counts and counter at the level's first frame, and the three ways
// of winning (score, bones, enemies), with records that are missing or short.
#include <string>
#include <vector>

#include "checkpoints/task_game.h"
#include "support/level_fixture.h"

namespace bv::test {
namespace {

// Loads a chosen level with a task counter in its branch and gives it one record per level, from
// which the counter takes the target score, bones and enemies for the current level. Tests then
// report points, bones or defeated enemies one call at a time and watch for the call that wins.
// Records known in advance go in through the constructor and are read on the first frame; those
// that hold objects of the world are set afterwards, and Start is called again to read them.
struct TaskLevel : LevelWorld {
    Task_Game* task = nullptr;
    GameObject* counter = nullptr;

    // The counter sits in the level's branch, so its first frame comes with the level's start.
    TaskLevel(int mode, int level, std::vector<QuestID> records) {
        Select(mode, level);
        Load();
        GameObject* go = world.CreateObject("Tasks", Branch(mode, level));
        go->AddComponent<Success_Trigger>();
        task = go->AddComponent<Task_Game>();
        counter = world.CreateObject("Score", world.Find("HUD"));
        counter->SetActive(false);
        task->Scount = counter;
        task->scounter = world.CreateObject("Running", counter)->AddComponent<Text>();
        task->starget = world.CreateObject("Target", counter)->AddComponent<Text>();
        // Filled after the component is added but before the first step, because the first frame
        // picks the record for the level.
        task->QID = std::move(records);
        Step(2);
    }
    std::vector<Ref<GameObject>> Objects(const std::string& name, int n, bool active = true) {
        std::vector<Ref<GameObject>> out;
        for (int i = 0; i < n; ++i) {
            GameObject* go = world.CreateObject(name + std::to_string(i));
            go->SetActive(active);
            out.emplace_back(go);
        }
        return out;
    }
};

QuestID Record(int target, bool countneed = false) {
    QuestID q;
    // Bones and Enemies stay empty, so with such a record only the score can win.
    q.scoretarget = target;
    q.countneed = countneed;
    return q;
}

TEST(TaskGame, TheScoreCounterShowsOnlyInTrainingAndNeverInLevelsOneAndTwo) {
    struct Case {
        int mode, level;
        bool countneed, shown;
    };
    // Four records cover indexes 0 to 3. The last two rows each change one thing in the shown
    // level 3 of mode 1: first countneed, then the mode.
    for (const Case c : {Case{1, 0, true, true}, Case{1, 1, true, false}, Case{1, 2, true, false},
                         Case{1, 3, true, true}, Case{1, 3, false, false}, Case{0, 3, true, false}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        TaskLevel w(c.mode, c.level, std::vector<QuestID>(4, Record(30, c.countneed)));
        EXPECT_EQ(Task_Game::Instance.get(), w.task);
        EXPECT_EQ(w.task->LevelID, c.level);
        EXPECT_EQ(w.counter->activeSelf(), c.shown);
        // The target text is filled in even where the counter stays hidden.
        EXPECT_EQ(w.task->starget->text, "30");
    }
}

TEST(TaskGame, ScoreWinsWhenItFirstReachesOrPassesTheTarget) {
    struct Case {
        int target;
        std::vector<int> steps;
        int winsAfter;  // the step that wins, or -1
    };
    // The target need not be hit exactly: with 25 and steps of 10 the score goes 10, 20, 30, and
    // the step at index 2 wins.
    const Case cases[] = {
        {30, {10, 10, 10, 10}, 2},
        {25, {10, 10, 10, 10}, 2},  // a step past the target still wins
        {5, {20, 10}, 0},
        {0, {10, 10}, -1},  // a target of 0 never wins by score
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("target " + std::to_string(c.target));
        TaskLevel w(0, 3, std::vector<QuestID>(4, Record(c.target)));
        int wonAt = -1;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            w.task->RemainingScore(c.steps[i]);
            // Keeps only the first winning step, so a later step, such as the fourth 10 after the
            // target of 30 was met, does not change the result.
            if (wonAt < 0 && w.gm->levelWon()) wonAt = static_cast<int>(i);
        }
        EXPECT_EQ(wonAt, c.winsAfter);
        EXPECT_EQ(w.task->scounter->text, std::to_string(w.task->temp));
    }
}

TEST(TaskGame, BonesWinWhenAllAreCollected) {
    TaskLevel w(0, 3, {});
    w.task->QID = std::vector<QuestID>(4);
    // The record is chosen by level number, so level 3 needs index 3 and at least four records.
    w.task->QID[3].Bones = w.Objects("Bone", 2);
    w.task->Start();
    EXPECT_EQ(w.task->requiredbones, 2);
    w.task->RemainingBones();
    EXPECT_FALSE(w.gm->levelWon());
    w.task->RemainingBones();
    EXPECT_TRUE(w.gm->levelWon());
}

TEST(TaskGame, TheThirdEnemyOfLevelFourComesWhenOneIsLeft) {
    // Level 6 is the comparison: it has the same three enemies, but its third one is not brought
    // in.
    for (int level : {4, 6}) {
        SCOPED_TRACE(level);
        TaskLevel w(2, level, {});
        w.task->QID = std::vector<QuestID>(7);
        auto enemies = w.Objects("Enemy", 3);
        enemies[2]->SetActive(false);
        w.task->QID[static_cast<size_t>(level)].Enemies = enemies;
        w.task->Start();
        // The hidden third enemy is counted too, so three defeats are needed.
        EXPECT_EQ(w.task->value, 3);
        w.task->RemaningEnemies();
        EXPECT_FALSE(enemies[2]->activeSelf());
        // The count goes from 2 to 1 here, which is the moment the third enemy appears on level 4.
        w.task->RemaningEnemies();
        EXPECT_EQ(enemies[2]->activeSelf(), level == 4);
        EXPECT_FALSE(w.gm->levelWon());
        w.task->RemaningEnemies();
        EXPECT_TRUE(w.gm->levelWon());
    }
}

TEST(TaskGame, MissingRecordsAndEnemiesAreReportedNotIndexed) {
    TaskLevel w(2, 5, std::vector<QuestID>(2));
    EXPECT_EQ(w.log.Count(LogLevel::Warning, "no QID record for level 5"), 1);
    // Two records cannot serve index 5, so the counter warns and carries on with zeros.
    EXPECT_EQ(w.task->value, 0);
    EXPECT_EQ(w.task->starget->text, "0");
    // Six records make index 5 valid, and Start reads it again.
    w.task->QID = std::vector<QuestID>(6);
    w.task->QID[5].Enemies = w.Objects("Enemy", 2);
    w.task->Start();
    w.task->RemaningEnemies();  // one left, and no third to reveal
    EXPECT_EQ(w.log.Count(LogLevel::Warning, "level 5 has no third enemy"), 1);
    // The missing third enemy only causes a warning: the count still goes from 1 to 0 and wins.
    w.task->RemaningEnemies();
    EXPECT_TRUE(w.gm->levelWon());
}

}  // namespace
}  // namespace bv::test
