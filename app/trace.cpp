/*
 * Turns what happens in a run into JSON lines, one object per event, and keeps tallies that Count
 * answers from. Listeners on the log, the world, services, sounds, animators, clicks and
 * preferences all end in Emit, which builds the line, counts it, writes it when an output is set
 * and keeps it among the recent ones. Checkpoints are polled instead, by a small service of the
 * world that compares their state with the last one seen. AfterFrame flushes what a frame wrote,
 * and TraceFile owns the file under the stream.
 */
#include "trace.h"

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/animator.h"
#include "platform/media/audio.h"
#include "platform/prefs/prefs.h"
#include "platform/services/service_events.h"

namespace bv {
namespace {

// Checkpoint classes say so when they register (ClassInfo::Checkpoint).
bool HasCheckpoint(const GameObject& go) {
    for (const auto& c : go.components())
        if (c->classInfo().checkpoint) return true;
    return false;
}

void AppendNumber(std::string& out, double v) {
    // JSON has no way to write infinity or NaN.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[64];
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
    } else {
        std::snprintf(buf, sizeof buf, "%.4f", v);
        // Trailing zeros say nothing: 0.5000 -> 0.5.
        char* end = buf + std::char_traits<char>::length(buf);
        while (end > buf && end[-1] == '0') *--end = '\0';
        // The point stops the loop above, so 20.00001, printed as 20.0000, ends as 20 and not as
        // 2.
        if (end > buf && end[-1] == '.') *--end = '\0';
        // A small negative such as -0.00001 rounds to -0.0000 and is trimmed to -0; the sign is
        // dropped.
        if (std::string_view(buf) == "-0") std::snprintf(buf, sizeof buf, "0");
    }
    out += buf;
}

// Looks at the checkpoints at the end of every frame (before destruction and scene switches take
// effect) and just before a scene is torn down, so that no switch hides a change.
class CheckpointWatch : public Service {
public:
    const char* ProfileName() const override { return "trace"; }
    CheckpointWatch(Trace& trace, std::weak_ptr<bool> alive) : trace_(trace), alive_(std::move(alive)) {}
    void EndFrame() override {
        if (!alive_.expired()) trace_.PollCheckpoints();
    }
    void BeforeSceneSwitch() override {
        if (!alive_.expired()) trace_.PollCheckpoints();
    }

private:
    Trace& trace_;
    // Expires with the Trace. The world owns this service and may outlive the trace, and a poll
    // after that would go through a dangling reference.
    std::weak_ptr<bool> alive_;
};

}  // namespace

Trace::Trace(World& world) : world_(world), alive_(std::make_shared<bool>(true)) {
    timeScale_ = world.clock().timeScale;
    logListener_ = AddLogListener([this](LogLevel level, std::string_view text) {
        // Kept apart from the lines for Count to search; beyond kLogMemory the oldest text is
        // dropped.
        logTexts_.emplace_back(text);
        if (logTexts_.size() > kLogMemory) logTexts_.pop_front();
        Emit("log", {}, {Str("level", LogLevelName(level)), Str("text", text)});
    });
    // The destructor does not take the world's own listeners back, so they hold this weak pointer
    // and do nothing once the trace is gone.
    std::weak_ptr<bool> alive = alive_;
    world.AddService<CheckpointWatch>(*this, alive);
    world.AddSceneLoadedListener([this, alive](const Scene& scene) {
        if (alive.expired()) return;
        Emit("scene_loaded", scene.name(), {Str("scene", scene.name())});
        watched_.clear();  // a new set of objects to watch, taken as they are at the load
        // With the list empty, the scan takes each checkpoint's present state as its start, so
        // those already active at the load bring no `activated` line.
        ScanCheckpoints();
    });
    world.AddTimeScaleListener([this, alive](float scale) {
        if (alive.expired() || scale == timeScale_) return;
        timeScale_ = scale;
        Emit("time_scale", {}, {Num("scale", scale)});
    });
    serviceListener_ = AddServiceListener([this](const ServiceEvent& e) {
        if ((e.service == "ads" || e.service == "ads2") && (e.action == "shown" || e.action == "hidden")) {
            Emit(e.action == "shown" ? "ad_shown" : "ad_hidden", e.subject,
                 {Str("format", e.subject), Str("unit", e.detail)});
        } else if (e.service == "analytics" && e.action == "event") {
            Emit("analytics", e.subject, {Str("name", e.subject)});
        } else if (e.service == "url" && e.action == "open") {
            Emit("url", e.subject, {Str("url", e.subject)});
        } else {
            // Tallied by the service's name, so Count cannot tell its actions apart; they stand
            // only in the line.
            Emit("service", e.service,
                 {Str("service", e.service), Str("action", e.action), Str("subject", e.subject),
                  Str("detail", e.detail)});
        }
    });
    audioListener_ = Audio::AddPlayListener([this](const PlayedSound& s) {
        Emit("sound", s.clip, {Str("clip", s.clip), Str("source", s.source), Num("volume", s.volume)});
    });
    animatorListener_ = Animator::AddStateListener([this](const Animator& a, int layer, std::string_view state) {
        const std::string path = a.gameObject().Path();
        Emit("animator_state", state, {Str("object", path), Str("state", state), Num("layer", layer)});
    });
}

// These callbacks hold a bare `this` and must be taken back before the object goes. The world and
// the watched store are used here too, so both have to outlive the trace.
Trace::~Trace() {
    RemoveLogListener(logListener_);
    RemoveServiceListener(serviceListener_);
    Audio::RemovePlayListener(audioListener_);
    Animator::RemoveStateListener(animatorListener_);
    if (clickObserver_)
        if (UI* ui = world_.GetService<UI>()) ui->RemoveClickObserver(clickObserver_);
    if (prefs_) {
        prefs_->SetWriteListener(nullptr);
        prefs_->SetDeleteAllListener(nullptr);
    }
    if (out_) out_->flush();
}

void Trace::WatchClicks(UI& ui) {
    clickObserver_ = ui.AddClickObserver([this](const Button& b) {
        const std::string path = b.gameObject().Path();
        Emit("click", path, {Str("object", path)});
    });
}

void Trace::WatchPrefs(PrefStore& store) {
    prefs_ = &store;
    store.SetWriteListener([this](std::string_view key, int value) {
        Emit("pref", key, {Str("key", key), Num("value", value)});
    });
    store.SetDeleteAllListener([this] { Emit("prefs_cleared", {}, {}); });
}

void Trace::Emit(std::string_view kind, std::string_view subject, std::initializer_list<Field> fields) {
    const Clock& clock = world_.clock();
    line_.clear();
    line_ += "{\"frame\":";
    AppendNumber(line_, static_cast<double>(clock.frameCount));
    line_ += ",\"time\":";
    AppendNumber(line_, clock.time);
    line_ += ",\"kind\":";
    AppendJsonString(line_, kind);
    for (const Field& f : fields) {
        line_ += ',';
        AppendJsonString(line_, f.name);
        line_ += ':';
        if (f.isNumber) AppendNumber(line_, f.number);
        else AppendJsonString(line_, f.text);
    }
    line_ += '}';
    // Counted with or without an output, so Count works in a run that writes no trace.
    Tally(kind, subject);
    if (out_) {
        *out_ << line_ << '\n';
        wrote_ = true;
    }
    recent_.push_back(line_);
    if (recent_.size() > kRecent) recent_.pop_front();
}

void Trace::Tally(std::string_view kind, std::string_view subject) {
    auto bump = [](Counter& counter, std::string_view key) {
        if (auto it = counter.find(key); it != counter.end()) ++it->second;
        else counter.emplace(std::string(key), 1);
    };
    bump(byKind_, kind);
    if (subject.empty()) return;
    key_.assign(kind);
    // The separator keeps pairs apart: without it, kind `ab` with subject `c` and kind `a` with
    // subject `bc` would share a counter.
    key_ += '\x1f';
    key_ += subject;
    bump(byKindAndSubject_, key_);
}

int Trace::Count(std::string_view kind, std::string_view subject) const {
    if (subject.empty()) {
        auto it = byKind_.find(kind);
        return it == byKind_.end() ? 0 : it->second;
    }
    // Log lines are tallied without a subject, so the kept texts are searched for it as a
    // substring. Texts already dropped are not counted, while a count with no subject still covers
    // every log line.
    if (kind == "log") {
        int n = 0;
        for (const std::string& text : logTexts_)
            if (text.find(subject) != std::string::npos) ++n;
        return n;
    }
    lookup_.assign(kind);
    lookup_ += '\x1f';
    lookup_ += subject;
    auto it = byKindAndSubject_.find(lookup_);
    return it == byKindAndSubject_.end() ? 0 : it->second;
}

void Trace::ScanCheckpoints() {
    scannedObjects_ = world_.objectCount();
    std::vector<Watched> found;
    auto walk = [&](auto& self, GameObject* go) -> void {
        if (HasCheckpoint(*go)) {
            // The path is fixed at the scan, and later lines use it as it was then. An object
            // first found in a rescan starts from its present state, so one created active brings
            // no line.
            Watched w{Ref<GameObject>(go), go->Path(), go->activeInHierarchy()};
            // An object watched before keeps its last state, so a change is not lost in the rescan.
            for (const Watched& old : watched_)
                if (old.object == w.object) w.active = old.active;
            found.push_back(std::move(w));
        }
        for (GameObject* child : go->children()) self(self, child);
    };
    for (GameObject* root : world_.RootObjects()) walk(walk, root);
    watched_ = std::move(found);
}

// A checkpoint is armed when it becomes active in the hierarchy, which also happens when a parent
// (a level branch) is switched on; no single object's flag change shows that, so the checkpoints'
// states are compared frame by frame. The object list is rescanned only when objects came or went.
void Trace::PollCheckpoints() {
    if (world_.objectCount() != scannedObjects_) ScanCheckpoints();
    for (Watched& w : watched_) {
        GameObject* go = w.object.get();
        // A destroyed checkpoint gets no `deactivated` line; its entry goes at the next rescan.
        if (!go) continue;
        const bool active = go->activeInHierarchy();
        if (active == w.active) continue;
        w.active = active;
        Emit(active ? "activated" : "deactivated", w.path, {Str("object", w.path)});
    }
}

void Trace::AfterFrame() {
    if (wrote_ && out_) {
        out_->flush();
        wrote_ = false;
    }
}

struct TraceFile::Impl {
    std::string path;
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buffer;
    // Borrows the buffer, so it is declared after it and destroyed first.
    std::ostream stream{nullptr};
};

TraceFile::TraceFile() : impl_(std::make_unique<Impl>()) {}
TraceFile::~TraceFile() {
    std::string ignored;
    Close(ignored);
}

bool TraceFile::Open(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path + ": cannot write the trace (" + std::strerror(errno) + ")";
        return false;
    }
    impl_->path = path;
    // The buffer takes over the descriptor and closes it when it is closed or destroyed.
    impl_->buffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::out, 1 << 16);
    impl_->stream.rdbuf(impl_->buffer.get());
    impl_->stream.clear();
    return true;
}

std::ostream& TraceFile::stream() { return impl_->stream; }

bool TraceFile::Close(std::string& error) {
    // A second call, such as the destructor's after an explicit Close, finds no buffer and
    // succeeds.
    if (!impl_->buffer) return true;
    errno = 0;
    impl_->stream.flush();
    // The stream's fail state sticks, so a write that failed at any earlier flush is reported here
    // as well; the reason is left out when errno holds none by now.
    const bool written = !impl_->stream.fail() && impl_->buffer->close() != nullptr;
    const int why = errno;
    // Detached before the buffer is destroyed, or the stream would point at freed memory.
    impl_->stream.rdbuf(nullptr);
    impl_->buffer.reset();
    if (written) return true;
    error = impl_->path + ": cannot write the trace" + (why ? std::string(" (") + std::strerror(why) + ")" : "");
    return false;
}

}  // namespace bv
