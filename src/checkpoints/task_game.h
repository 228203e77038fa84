// The level's task counter: a score target, enemies to beat and bones to collect for the current
// level, read from its per-level records, with the on-screen score counter of Training levels.
// Reaching a target wins the level through the level-won sequence on its own object.
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"

namespace bv {

// One level's targets.
struct QuestID {
    std::vector<Ref<GameObject>> Enemies;  // their number; in levels 4 and 5 the third is held back
    std::vector<Ref<GameObject>> Bones;    // their number
    int scoretarget = 0;                   // 0: the score never wins
    bool countneed = false;                // show the score counter

    static void Reflect(RecordInfo<QuestID>& r);
};

class Task_Game : public Behaviour {
public:
    Ref<GameObject> Scount;  // the score counter
    Ref<Text> scounter;      // the running score
    Ref<Text> starget;       // the target
    Ref<GameObject> Player;
    Ref<GameObject> Player_mate;
    Ref<GameObject> Maincam;
    int temp = 0;
    int LevelID = 0;
    std::vector<QuestID> QID;  // by level index
    int value = 0;             // enemies still to beat
    int requiredbones = 0;     // bones still to collect

    static Ref<Task_Game> Instance;

    void Start() override;

    void RemainingScore(int score);
    void RemainingBones();
    void RemaningEnemies();

    static void ResetForTests() { Instance = nullptr; }
    static void Reflect(ClassInfo<Task_Game>& c);

private:
    const QuestID& Record() const;
    void Win();
};

}  // namespace bv
