// The run's trace: a readable record of what the game did, one JSON object per line, each with the
// frame, the game time and the kind of event (docs/trace.md lists every kind and field). It listens
// to the engine's own feeds (scene loads, log lines, sounds, clicks, animator states, the time scale,
// the platform services and the preference store) and keeps counts that scripts and --until test.
// The last lines are also kept in memory for the desktop overlay.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/ref.h"

namespace bv {

class GameObject;
class PrefStore;
class UI;
class World;

class Trace {
public:
    // Subscribes to the feeds of `world` and of the process (log, sounds, services, animators).
    explicit Trace(World& world);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Where the lines go (null: nowhere). The stream must outlive the trace or be replaced first.
    void SetOutput(std::ostream* out) { out_ = out; }
    // True once a line could not be written (a full disk, a closed pipe).
    bool WriteFailed() const { return out_ && out_->fail(); }
    // Reports the store's writes and resets from now on.
    void WatchPrefs(PrefStore& store);
    // Reports the clicks of the world's UI (a service of the same world).
    void WatchClicks(UI& ui);

    // Called after each frame: sends the frame's lines on their way.
    void AfterFrame();
    // Reports checkpoint objects switched on or off since the last look (done by the trace's own
    // service at the end of every frame and before every scene switch).
    void PollCheckpoints();

    // Events of `kind` so far; with a subject, only those about it (see docs/trace.md: the scene,
    // event name, key, clip, format, URL, object path or state; for log lines, a part of the text).
    int Count(std::string_view kind, std::string_view subject = {}) const;
    // The most recent lines, oldest first (at most kRecent).
    const std::deque<std::string>& recent() const { return recent_; }
    static constexpr size_t kRecent = 64;
    // Log lines kept for matching by a part of their text.
    static constexpr size_t kLogMemory = 100000;

    // One field of an event: a string or a number, written in the order given.
    struct Field {
        std::string_view name;
        std::string_view text;
        double number = 0;
        bool isNumber = false;
    };
    static Field Str(std::string_view name, std::string_view value) { return {name, value, 0, false}; }
    static Field Num(std::string_view name, double value) { return {name, {}, value, true}; }
    // Writes an event now, stamped with the world's frame and game time; `subject` is what Count
    // matches it by.
    void Emit(std::string_view kind, std::string_view subject, std::initializer_list<Field> fields);

private:
    struct Watched {
        Ref<GameObject> object;
        std::string path;
        bool active = false;
    };
    void ScanCheckpoints();
    void Tally(std::string_view kind, std::string_view subject);

    World& world_;
    std::ostream* out_ = nullptr;
    PrefStore* prefs_ = nullptr;
    std::shared_ptr<bool> alive_;  // the world's listeners cannot be removed: they test this first
    int logListener_ = 0, serviceListener_ = 0, audioListener_ = 0, animatorListener_ = 0, clickObserver_ = 0;
    float timeScale_ = 1;

    std::vector<Watched> watched_;
    size_t scannedObjects_ = SIZE_MAX;

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Counter = std::unordered_map<std::string, int, Hash, std::equal_to<>>;
    Counter byKind_, byKindAndSubject_;  // the second keyed "kind\x1fsubject"
    std::deque<std::string> logTexts_;    // recent log lines, matched by a part of their text
    std::deque<std::string> recent_;
    std::string line_, key_;
    mutable std::string lookup_;  // Count's key, kept to spare an allocation per question
    bool wrote_ = false;
};

// The file a trace is written to: opened close-on-exec (a link opener's child never inherits it),
// created 0644 and truncated.
class TraceFile {
public:
    TraceFile();
    ~TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;
    bool Open(const std::string& path, std::string& error);
    std::ostream& stream();
    // Flushes and closes; false when anything written was lost.
    bool Close(std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bv
