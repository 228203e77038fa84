#include "session.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/prefs/prefs.h"
#include "platform/runtime/runtime.h"
#include "platform/services/ad_sim.h"
#include "platform/services/application.h"
#include "platform/services/device_clock.h"

namespace bv {

GameSession::GameSession(RunOptions options) : options_(std::move(options)) {}

GameSession::~GameSession() {
    trace_.reset();
    world_.reset();
    if (Prefs::Current() == store_.get()) Prefs::Use(nullptr);
    if (clockSet_) DeviceClock::UseSystemTime();
    CloseLogFile();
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
    if (options_.hasSeed) {
        AdSimSettings settings = AdsSdk::settings();
        settings.seed = options_.seed;
        AdsSdk::Configure(settings);
        Random::Seed(static_cast<uint32_t>(options_.seed));
    }
    if (options_.hasDate || options_.hasTime) {
        LocalDateTime day = DeviceClock::LocalNow();
        if (options_.hasDate) day = {options_.year, options_.month, options_.day};
        DeviceClock::Set(DeviceClock::FromLocal(day.year, day.month, day.day, options_.hour, options_.minute));
        clockSet_ = true;
    }

    if (!options_.save.empty()) {
        store_ = PrefStore::Open(options_.save);
        if (!store_->persistent()) {
            error = options_.save + ": cannot use this save file (see the error above)";
            return false;
        }
    } else {
        const std::string path = DefaultSavePath();
        if (path.empty()) {
            LogWarning("no data folder for the save ($XDG_DATA_HOME and $HOME are unset): progress is kept in memory only");
            store_ = PrefStore::InMemory();
        } else {
            store_ = PrefStore::Open(path);
        }
    }
    Prefs::Use(store_.get());
    // The log goes beside the save, in the user's data folder unless --save names another place.
    if (store_->persistent()) {
        const std::string log = (std::filesystem::path(store_->path()).parent_path() / "barkvale.log").string();
        if (!OpenLogFile(log)) LogWarning("cannot write the log file " + log);
    }

    world_ = std::make_unique<World>();
    World& world = *world_;
    trace_ = std::make_unique<Trace>(world);
    trace_->WatchPrefs(*store_);
    if (options_.trace == "-") {
        trace_->SetOutput(&stdoutStream);
    } else if (!options_.trace.empty()) {
        traceFile_.open(options_.trace, std::ios::out | std::ios::trunc);
        if (!traceFile_) {
            error = options_.trace + ": cannot write the trace (" + std::strerror(errno) + ")";
            return false;
        }
        trace_->SetOutput(&traceFile_);
    }

    // The script's input pass must come first in the frame, before the Input service makes the
    // frame's input visible.
    if (!script.steps.empty()) script_ = &world.AddService<ScriptPlayer>(std::move(script), *trace_);
    InstallPlatformServices(world);
    UI& ui = UI::Of(world);
    ui.SetScreenSize(Vec2(static_cast<float>(options_.width), static_cast<float>(options_.height)));
    trace_->WatchClicks(ui);

    std::string why;
    if (!world.LoadNow(options_.scene, &why)) {
        error = "scene \"" + options_.scene + "\" cannot be loaded: " + why;
        return false;
    }
    trace_->AfterFrame();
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

GameSession::Outcome GameSession::Check(std::string& message) const {
    const uint64_t played = world_->clock().frameCount;
    if (script_ && script_->state() == ScriptPlayer::State::Failed) {
        message = script_->failure();
        return Outcome::Failed;
    }
    if (Application::quitRequested()) return Outcome::Finished;
    if (options_.hasUntil && Holds(options_.until, *world_, *trace_)) return Outcome::Finished;
    const bool scriptRunning = script_ && script_->state() == ScriptPlayer::State::Running;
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
    if (options_.frames == 0 && !options_.hasUntil && script_ && !scriptRunning && endWithScript_)
        return Outcome::Finished;
    return Outcome::Running;
}

}  // namespace bv
