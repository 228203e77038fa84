// The order the bot asks its strategies in: boxes and dialogues first (they stop the game for the
// player), then the activities, then the checkpoint walk, and last the wait.
#include "strategy.h"

namespace bv {

std::vector<std::unique_ptr<Strategy>> MakeStrategies() {
    std::vector<std::unique_ptr<Strategy>> all;
    all.push_back(MakeInstructionBox());
    all.push_back(MakeDialogue());
    all.push_back(MakeStore());
    all.push_back(MakeBath());
    all.push_back(MakeActionButton());
    all.push_back(MakeDrive());
    all.push_back(MakeFight());
    all.push_back(MakePayPoint());
    all.push_back(MakeWashing());
    all.push_back(MakeKitchen());
    all.push_back(MakeRoutines());
    all.push_back(MakePickups());
    all.push_back(MakeCounters());
    all.push_back(MakeRace());
    all.push_back(MakeJog());
    all.push_back(MakeWalkToCheckpoint());
    all.push_back(MakeFootball());
    all.push_back(MakeChase());
    all.push_back(MakeGuide());
    all.push_back(MakeBoardCar());
    all.push_back(MakeWaitForTask());
    return all;
}

}  // namespace bv
