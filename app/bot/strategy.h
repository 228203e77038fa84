// The bot's strategies: one small one per kind of task, each in its own file of app/bot/. Every
// frame the bot asks them in the registry's order (registry.cpp) and the first that sees its kind of
// task on screen plays the frame; the rest wait for the next. A strategy looks with the bot's eyes
// and plays with its hands only (bot.h); docs/autoplay.md says how each decides.
#pragma once
#include <memory>
#include <vector>

namespace bv {

class Bot;

class Strategy {
public:
    virtual ~Strategy() = default;
    // Plays this frame when the screen shows this strategy's kind of task (or a wait that belongs to
    // it): true, and the strategies after it do not run this frame.
    virtual bool Play(Bot& bot) = 0;
};

// Every strategy, in the order they are asked (registry.cpp).
std::vector<std::unique_ptr<Strategy>> MakeStrategies();

// The strategies (one file each).
std::unique_ptr<Strategy> MakeInstructionBox();    // boxes.cpp: the instruction box's OK
std::unique_ptr<Strategy> MakeDialogue();          // boxes.cpp: a talking checkpoint's next line
std::unique_ptr<Strategy> MakeStore();             // store.cpp: the in-level store's buttons
std::unique_ptr<Strategy> MakePayPoint();          // store.cpp: walks into a pay point and pays
std::unique_ptr<Strategy> MakeBath();              // washing.cpp: the bath's soap and water drags
std::unique_ptr<Strategy> MakeWashing();           // washing.cpp: the wound, the dog's wash, the basin
std::unique_ptr<Strategy> MakeKitchen();           // kitchen.cpp: kitchen steps, food and medicine stations
std::unique_ptr<Strategy> MakeRoutines();          // routines.cpp: wake-up, stretch, shower, bowls
std::unique_ptr<Strategy> MakePickups();           // pickups.cpp: bones and coins of a trail, the bone throw
std::unique_ptr<Strategy> MakeDrive();             // drive.cpp: gets into the car and drives it
std::unique_ptr<Strategy> MakeFight();             // fight.cpp: strikes enemies in reach, keeps health
std::unique_ptr<Strategy> MakeCounters();          // counters.cpp: what counts toward Task_Game
std::unique_ptr<Strategy> MakeRace();              // race.cpp: the race button, then the finish line
std::unique_ptr<Strategy> MakeJog();               // jog.cpp: holds the jogging button down
std::unique_ptr<Strategy> MakeFootball();          // football.cpp: walks to the ball and kicks
std::unique_ptr<Strategy> MakeChase();             // chase.cpp: runs after a fleeing thief or animal
std::unique_ptr<Strategy> MakeGuide();             // guide.cpp: keeps near the guide
std::unique_ptr<Strategy> MakeBoardCar();          // drive.cpp: walks to a car that can be entered
std::unique_ptr<Strategy> MakeActionButton();      // checkpoints.cpp: an entered checkpoint's button
std::unique_ptr<Strategy> MakeWalkToCheckpoint();  // checkpoints.cpp: walks into the nearest armed one
std::unique_ptr<Strategy> MakeWaitForTask();       // checkpoints.cpp: waits for the level to go on

}  // namespace bv
