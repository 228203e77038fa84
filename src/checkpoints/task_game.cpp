/*
 * Keeps a level's running tally of score, enemies and bones and declares the win when one of them
 * reaches its goal. Start picks the level's record from QID and fills the two countdowns, value
 * and requiredbones, so it has to run before enemies or bones are reported. The three operations
 * each move one tally, independently of the others, and all end in Win, which hands over to the
 * Success_Trigger on the same object.
 */
#include "checkpoints/task_game.h"

#include "level/game_manager.h"
#include "level/progress_keys.h"
#include "level/success_trigger.h"
#include "platform/prefs/prefs.h"

namespace bv {

using level::SetShown;

Ref<Task_Game> Task_Game::Instance;

void QuestID::Reflect(RecordInfo<QuestID>& r) {
    r.Name("QuestID")
        .Field("Enemies", &QuestID::Enemies)
        .Field("Bones", &QuestID::Bones)
        .Field("scoretarget", &QuestID::scoretarget)
        .Field("countneed", &QuestID::countneed);
}

void Task_Game::Reflect(ClassInfo<Task_Game>& c) {
    c.Field("Scount", &Task_Game::Scount)
        .Field("scounter", &Task_Game::scounter)
        .Field("starget", &Task_Game::starget)
        .Field("Player", &Task_Game::Player)
        .Field("Player_mate", &Task_Game::Player_mate)
        .Field("Maincam", &Task_Game::Maincam)
        .Field("temp", &Task_Game::temp)
        .Field("LevelID", &Task_Game::LevelID)
        .Field("QID", &Task_Game::QID)
        .Field("value", &Task_Game::value)
        .Field("requiredbones", &Task_Game::requiredbones);
    c.Operation("RemainingScore", &Task_Game::RemainingScore)
        .Operation("RemainingBones", &Task_Game::RemainingBones)
        .Operation("RemaningEnemies", &Task_Game::RemaningEnemies);
}
BV_REGISTER_COMPONENT(Task_Game);

// An index outside QID yields a shared empty record, so callers get a valid reference and read
// zero targets and empty lists instead of checking the range themselves.
const QuestID& Task_Game::Record() const {
    static const QuestID kNone{};
    if (LevelID < 0 || static_cast<size_t>(LevelID) >= QID.size()) return kNone;
    return QID[static_cast<size_t>(LevelID)];
}

void Task_Game::Start() {
    Instance = this;
    // Must come before Record() is used, since the record is looked up by LevelID. Without a
    // GameManager instance the LevelID already in the field stays in force.
    if (auto gm = GameManager::Instance) LevelID = gm->ID;
    if (LevelID < 0 || static_cast<size_t>(LevelID) >= QID.size())
        LogWarning("Task_Game on '" + gameObject().Path() + "': no QID record for level " + std::to_string(LevelID) +
                   "; it counts as empty");
    const QuestID& record = Record();
    value = static_cast<int>(record.Enemies.size());
    requiredbones = static_cast<int>(record.Bones.size());
    if (starget) starget->text = std::to_string(record.scoretarget);
    if (Prefs::GetInt(keys::kSavedMode) == keys::kTraining) {
        if (record.countneed) SetShown(Scount, true);
        // Runs after the countneed test on purpose of order: levels 1 and 2 end with the counter
        // hidden whatever their record says.
        if (LevelID == 1 || LevelID == 2) SetShown(Scount, false);
    }
}

void Task_Game::Win() {
    if (auto* won = GetComponent<Success_Trigger>()) won->StayinParking();
    else LogWarning("Task_Game on '" + gameObject().Path() + "': no Success_Trigger on its object");
}

void Task_Game::RemainingScore(int score) {
    const int before = temp;
    temp += score;
    if (scounter) scounter->text = std::to_string(temp);
    // A step past the target still wins: items add their own scores (docs/behaviour-notes.md).
    const int target = Record().scoretarget;
    // Wins on the step that crosses the target, not on each step above it. With a target of 50,
    // going from 40 to 60 wins; going on from 60 to 70 does not, because before is already past
    // 50.
    if (target > 0 && before < target && temp >= target) Win();
}

void Task_Game::RemainingBones() {
    --requiredbones;
    if (requiredbones <= 0) Win();
}

void Task_Game::RemaningEnemies() {
    --value;
    // With three enemies value runs 3, 2, 1, so the held-back third one appears once two have been
    // beaten.
    if (value == 1 && (LevelID == 4 || LevelID == 5)) {
        const auto& enemies = Record().Enemies;
        if (enemies.size() > 2) SetShown(enemies[2], true);
        else
            LogWarning("Task_Game on '" + gameObject().Path() + "': level " + std::to_string(LevelID) +
                       " has no third enemy to reveal");
    }
    if (value <= 0) Win();
}

}  // namespace bv
