#include "session.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "level/progress_keys.h"
#include "platform/core/engine.h"
#include "platform/kits/input.h"
#include "platform/kits/ui.h"
#include "platform/nav/navmesh.h"
#include "platform/prefs/prefs.h"
#include "platform/runtime/runtime.h"
#include "platform/services/ad_sim.h"
#include "platform/services/application.h"
#include "platform/services/device_clock.h"
#include "key_shortcuts.h"
#include "recorder.h"
#include "version.h"

namespace bv {

GameSession::GameSession(RunOptions options) : options_(std::move(options)) {}

// The trace goes first: its destructor looks up the UI in the world, unhooks its listeners from
// the store and flushes into traceFile_, so all three must still exist.
GameSession::~GameSession() {
    trace_.reset();
    world_.reset();
    // If another session has made its own store current since, that one stays in place.
    if (Prefs::Current() == store_.get()) Prefs::Use(nullptr);
    if (clockSet_) DeviceClock::UseSystemTime();
}

bool GameSession::Start(std::ostream& stdoutStream, std::string& error) {
    if (!options_.content.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options_.content, ec)) {
            error = options_.content + ": no such content folder";
            return false;
        }
        Assets::SetContentDir(options_.content);
    }

    Script script;
    if (!options_.script.empty() && !LoadScript(options_.script, script, error)) return false;

    // The platform services keep state across runs in one process (tests): start from scratch.
    ResetPlatformState();
    // A level's walkable mesh is baked once per content, then read back from the cache folder; a
    // headless run, like its save, leaves the player's folders alone.
    NavMesh::SetCacheDirectory(options_.headless || DefaultCacheDir().empty() ? std::string() : DefaultCacheDir() + "/navmesh");
    if (options_.hasAds || options_.hasSeed) {
        AdSimSettings settings = options_.hasAds ? options_.ads.settings : AdsSdk::settings();
        if (options_.hasSeed) settings.seed = options_.seed;
        AdsSdk::Configure(settings);
    }
    if (options_.hasSeed) Random::Seed(static_cast<uint32_t>(options_.seed));
    if (options_.hasAds && options_.ads.offline) Application::SetInternetReachability(NetworkReachability::NotReachable);
    if (options_.hasDate || options_.hasTime) {
        LocalDateTime day = DeviceClock::LocalNow();
        if (options_.hasDate) day = {options_.year, options_.month, options_.day};
        DeviceClock::Set(DeviceClock::FromLocal(day.year, day.month, day.day, options_.hour, options_.minute));
        clockSet_ = true;
    }

    // A headless run without --save plays on a store in memory: tests never touch the player's save.
    const std::string save = !options_.save.empty() ? options_.save : options_.headless ? std::string() : DefaultSavePath();
    if (save.empty()) {
        if (!options_.headless)
            LogWarning("no data folder for the save ($XDG_DATA_HOME and $HOME are unset): progress is kept in memory only");
        store_ = PrefStore::InMemory();
    } else {
        store_ = PrefStore::OpenForGame(save, error);
        if (!store_) return false;
    }
    Prefs::Use(store_.get());
    if (options_.hasLevel) {
        // The gameplay scene plays the saved mode's next level.
        Prefs::SetInt(keys::kSavedMode, options_.mode);
        Prefs::SetInt(keys::NextLevelKey(options_.mode), options_.level);
    }

    world_ = std::make_unique<World>();
    World& world = *world_;
    trace_ = std::make_unique<Trace>(world);
    trace_->WatchPrefs(*store_);
    if (options_.trace == "-") {
        trace_->SetOutput(&stdoutStream);
    } else if (!options_.trace.empty()) {
        if (!traceFile_.Open(options_.trace, error)) return false;
        trace_->SetOutput(&traceFile_.stream());
    }

    // The script's input pass must come first in the frame, before the Input service makes the
    // frame's input visible.
    if (!script.steps.empty()) script_ = &world.AddService<ScriptPlayer>(std::move(script), *trace_);
    if (addDriver_) addDriver_(world, *trace_);
    // The recorder closes each frame's writes after the script and the bot, before the game sees them.
    if (!options_.record.empty()) recorder_ = &world.AddService<InputRecorder>(options_);
    InstallPlatformServices(world);
    world.AddService<KeyShortcuts>();
    UI& ui = UI::Of(world);
    if (recorder_) recorder_->Attach(Input::Of(world).state(), ui);
    ui.SetScreenSize(Vec2(static_cast<float>(options_.width), static_cast<float>(options_.height)));
    // Scenes lay out their UI for 1280x720; other windows scale it (a headless run is 1280x720).
    ui.SetReferenceResolution(Vec2(1280, 720));
    trace_->WatchClicks(ui);

    std::string why;
    if (!world.LoadNow(options_.scene, &why)) {
        error = "scene \"" + options_.scene + "\" cannot be loaded: " + why;
        return false;
    }
    trace_->AfterFrame();
    if (options_.profile) world.StartProfiling();  // from the first frame: the load is not a frame
    return true;
}

void GameSession::Frame(float dt) {
    // A clock set by --date or --time moves with the frames, so a run replays to the second.
    if (clockSet_)
        DeviceClock::Advance(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(dt)));
    world_->Step(dt);
    trace_->AfterFrame();
}

// The order of the tests settles ties: a failed script wins over a quit request, and a condition
// that comes true on the very last allowed frame still finishes the run.
GameSession::Outcome GameSession::Check(std::string& message) const {
    const uint64_t played = world_->clock().frameCount;
    if (script_ && script_->state() == ScriptPlayer::State::Failed) {
        message = script_->failure();
        return Outcome::Failed;
    }
    if (Application::quitRequested()) return Outcome::Finished;
    if (options_.hasUntil && Holds(options_.until, *world_, *trace_)) return Outcome::Finished;
    const bool scriptRunning = script_ && script_->state() == ScriptPlayer::State::Running;
    // --frames 100 gives a limit of 100 with or without --until; --until alone gets
    // kUntilFrameLimit; with neither, 0 means no limit.
    const uint64_t limit = options_.frames > 0 ? static_cast<uint64_t>(options_.frames)
                           : options_.hasUntil ? static_cast<uint64_t>(kUntilFrameLimit)
                                               : 0;
    if (limit > 0 && played >= limit) {
        if (options_.hasUntil) {
            std::string why;
            Holds(options_.until, *world_, *trace_, &why);
            message = "--until \"" + options_.until.source + "\" still not true after " + std::to_string(played) +
                      " frames: " + why;
            return Outcome::Failed;
        }
        if (scriptRunning) {
            message = script_->Position() + ": the script had not finished after " + std::to_string(played) + " frames";
            return Outcome::Failed;
        }
        return Outcome::Finished;
    }
    // The script's end counts only when nothing else bounds the run: with --frames 300, a script
    // done at frame 120 leaves the game playing until 300.
    if (options_.frames == 0 && !options_.hasUntil && script_ && !scriptRunning && endWithScript_)
        return Outcome::Finished;
    return Outcome::Running;
}

// The standard output belongs to the caller, so it is flushed and tested but not closed; a file is
// closed, and that reports earlier losses as well.
bool GameSession::FinishTrace(std::string& error) {
    trace_->AfterFrame();
    if (options_.trace.empty()) return true;
    if (options_.trace == "-") {
        if (trace_->WriteFailed()) {
            error = "cannot write the trace to the standard output";
            return false;
        }
        return true;
    }
    return traceFile_.Close(error);
}

bool GameSession::FinishRecording(std::string& error) { return !recorder_ || recorder_->Write(error); }

// A win means the save holds the level's progress: a value it lacks makes the run fail (docs/behaviour-notes.md).
bool GameSession::SaveKept(std::string& error) {
    if (store_->Flush()) return true;
    std::string keys;
    for (const std::string& k : store_->Unsaved()) keys += (keys.empty() ? "" : ", ") + k;
    error = store_->path() + ": not every value could be saved (" + keys + "); see the errors above";
    return false;
}

}  // namespace bv

namespace bv {

bool GameSession::FinishProfile(std::ostream& report, std::string& error) {
    if (!options_.profile || !world_) return true;
    const std::unique_ptr<FrameProfile> profile = world_->StopProfiling();
    if (!profile) return true;
    report << profile->Report();
    if (options_.profileFile.empty()) return true;
    std::ofstream file(options_.profileFile, std::ios::binary | std::ios::trunc);
    file << profile->Table();
    file.close();
    if (!file) {
        error = options_.profileFile + ": cannot write the profile: " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace bv
