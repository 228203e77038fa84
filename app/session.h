// One run of the game, set up the same way for the window and the headless runner: the world with
// its services, the preference store, the trace and the script, and the rules that end the run.
#pragma once
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "options.h"
#include "platform/core/world.h"
#include "script_player.h"
#include "trace.h"

namespace bv {

class InputRecorder;
class PrefStore;

class GameSession {
public:
    explicit GameSession(RunOptions options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Opens what the options name (content folder, save, script, trace) and loads the first scene.
    // `stdoutStream` takes the trace for `--trace -`. On failure returns false with one message (the
    // run's exit code is then 2).
    bool Start(std::ostream& stdoutStream, std::string& error);

    // Plays one frame.
    void Frame(float dt);
    // Sends the rest of the trace on its way; false (with the reason) when it could not be written.
    bool FinishTrace(std::string& error);
    // Writes the --record script (when asked for); false with the reason.
    bool FinishRecording(std::string& error);
    // With --profile: prints the top costs of the frames played to `report` and writes every frame's
    // figures to the profile's file when one is named; false (with the reason) when it cannot be written.
    bool FinishProfile(std::ostream& report, std::string& error);
    // Writes again what the save refused during the run; false (naming the keys) when the save still
    // lacks a value: the run's exit code is then 2, even for a level won.
    bool SaveKept(std::string& error);

    enum class Outcome { Running, Finished, Failed };
    // How the run stands after the frames played so far; a failure comes with its message.
    Outcome Check(std::string& message) const;
    // Adds a service that plays input (the autoplay bot) beside the script, ahead of the Input service,
    // once the store is open and before the first scene loads. Set before Start.
    void SetInputDriver(std::function<void(World&, Trace&)> add) { addDriver_ = std::move(add); }
    // In a window the run goes on after the script unless a screenshot waits for its end.
    void SetEndWithScript(bool on) { endWithScript_ = on; }

    World& world() { return *world_; }
    Trace& trace() { return *trace_; }
    ScriptPlayer* script() { return script_; }
    PrefStore& prefs() { return *store_; }
    const RunOptions& options() const { return options_; }

private:
    RunOptions options_;
    std::unique_ptr<PrefStore> store_;  // before the world: components may still write while it goes
    std::unique_ptr<World> world_;
    std::unique_ptr<Trace> trace_;
    TraceFile traceFile_;
    ScriptPlayer* script_ = nullptr;  // a service of the world
    InputRecorder* recorder_ = nullptr;  // a service of the world, with --record
    std::function<void(World&, Trace&)> addDriver_;
    bool endWithScript_ = true;
    bool clockSet_ = false;  // --date or --time froze the device clock
};

}  // namespace bv
