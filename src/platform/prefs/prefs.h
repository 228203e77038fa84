// The game's saved state: signed 32-bit integers by case-sensitive string key (coins, unlocks, level
// progress, sound settings). A store is backed by one SQLite file; every write is committed to disk
// before the call returns, and reads are served from a map loaded when the store opens. A save that
// cannot be read is moved aside, never deleted, and the game goes on with an empty store.
//
// Game code talks to the process-wide `Prefs` façade; the app (or a test) owns the `PrefStore` and
// hands it to `Prefs::Use`. Stores are used from the main thread only.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bv {

class PrefStore {
public:
    using WriteListener = std::function<void(std::string_view key, int value)>;
    using DeleteAllListener = std::function<void()>;

    // The game's way in. Creates the file (0600) and its parent directory (0700) when missing. A file
    // that cannot be opened or is corrupt is renamed to `<path>.corrupt-<YYYYmmdd-HHMMSS>` and the
    // store starts empty, with a warning; if no file can be written at all, the store lives in memory
    // only and an error says writes will not persist. Never returns null.
    static std::unique_ptr<PrefStore> Open(const std::string& path);

    // The game's save: like Open, but a path that is not a regular file, cannot be read or is in use
    // by another game ("FILE is in use by another barkvale (pid N)") is refused with the reason, and
    // nothing is touched. The store holds the save's lock for as long as it lives.
    static std::unique_ptr<PrefStore> OpenForGame(const std::string& path, std::string& error);

    // For tools that inspect a save: nothing is moved aside and nothing is created unless `create`
    // is set, which also takes the save's lock (a save in use by a game is refused). Returns null
    // with a message naming the file when it cannot be used as it is.
    static std::unique_ptr<PrefStore> OpenStrict(const std::string& path, bool create, std::string* error);

    // A store with no file behind it (tests, and the fallback when the disk refuses us).
    static std::unique_ptr<PrefStore> InMemory();

    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    int GetInt(std::string_view key) const { return GetInt(key, 0); }
    int GetInt(std::string_view key, int fallback) const;
    bool HasKey(std::string_view key) const;
    // True once the value is on disk (always true for an in-memory store). On a failed write the
    // error is logged and the value still holds for this session, so the game stays consistent; it
    // is written again with the next write that succeeds, with Flush, and when the store closes
    // (the log says so when the disk still refuses it then).
    bool SetInt(std::string_view key, int value);
    // Writes again every value the disk refused; true when none is left unsaved.
    bool Flush();
    // The keys whose values are not on disk, sorted (byte order).
    std::vector<std::string> Unsaved() const;
    bool DeleteAll();
    // Every key and value, sorted by key (byte order).
    std::vector<std::pair<std::string, int>> All() const;

    // Called after every SetInt / DeleteAll (the trace records them). One listener of each kind.
    void SetWriteListener(WriteListener listener);
    void SetDeleteAllListener(DeleteAllListener listener);

    // False when writes go nowhere but memory.
    bool persistent() const;
    // The file behind the store; empty for an in-memory store.
    const std::string& path() const;
    // Where an unreadable save was moved at open; empty when nothing was moved.
    const std::string& movedAside() const;

    struct Impl;

private:
    explicit PrefStore(std::unique_ptr<Impl> impl);
    static std::unique_ptr<PrefStore> Open(const std::string& path, std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Process-wide access for game code. With no store set, reads give 0 (or the default) and each write
// logs an error; nothing crashes. A store that is destroyed while in use unsets itself.
class Prefs {
public:
    static void Use(PrefStore* store);
    static PrefStore* Current();

    static int GetInt(std::string_view key) { return GetInt(key, 0); }
    static int GetInt(std::string_view key, int fallback);
    static bool HasKey(std::string_view key);
    static void SetInt(std::string_view key, int value);
    static void DeleteAll();
};

// $XDG_DATA_HOME/barkvale/prefs.db, else $HOME/.local/share/barkvale/prefs.db. Empty when neither
// names a usable directory (the game then runs with an in-memory store).
std::string DefaultSavePath();

}  // namespace bv
