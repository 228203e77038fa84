#include "platform/prefs/prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>
#include <unordered_map>

#include "platform/core/boundary.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_file.h"

namespace bv {
namespace {

// In one transaction with IF NOT EXISTS: two first starts on a new save both succeed.
constexpr const char* kCreateTable =
    "BEGIN IMMEDIATE; "
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID; "
    "COMMIT";
// A single statement inserts or overwrites, so a write needs no lookup and no explicit
// transaction.
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDeleteAll = "DELETE FROM prefs";

// Hashes std::string and std::string_view alike, so lookups by view allocate nothing.
struct KeyHash {
    using is_transparent = void;
    // Lookup by string_view needs is_transparent on both the hash and the comparison, which is why
    // ValueMap pairs this with std::equal_to<>.
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using ValueMap = std::unordered_map<std::string, int, KeyHash, std::equal_to<>>;

// Why a file could not be used: corrupt files are moved aside, anything else (busy, out of file
// handles, I/O trouble) leaves the file alone, since it may be perfectly good.
enum class Failure { None, Corrupt, Unavailable };

// A default-constructed Outcome means success, which is what the many "return {}" lines rely on.
struct Outcome {
    Failure failure = Failure::None;
    std::string reason;
};

// The connection reports extended result codes, whose low byte is the primary code.
// SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff gives 11, SQLITE_CORRUPT.
bool IsCorruption(sqlite3* db, int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return true;
        default:
            // A file that cannot be opened (permissions, descriptors, memory) may be perfectly good.
            (void)db;
            return false;
    }
}

// SQLite usually hands back a connection even when opening fails, and its message is the more
// specific one. The generic text for rc serves when there is no connection at all.
Outcome Fail(sqlite3* db, int rc, const std::string& what) {
    std::string reason = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return {IsCorruption(db, rc) ? Failure::Corrupt : Failure::Unavailable, std::move(reason)};
}

// Finalizes its statement on scope exit. The check functions rely on this: their statements are
// gone before Attach calls Close, so a rejected file is really released and can be renamed.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int prepared() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }
    // The explicit length keeps any NUL bytes inside the text. SQL NULL becomes an empty string.
    std::string Text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// A sound database yields exactly one row reading "ok"; otherwise each row describes a problem.
// The loop drains them all but keeps the first for the log. An error from the step itself goes
// through Fail, so a busy file is not mistaken for a corrupt one.
Outcome QuickCheck(sqlite3* db) {
    Statement check(db, "PRAGMA quick_check");
    if (check.prepared() != SQLITE_OK) return Fail(db, check.prepared(), "quick_check");
    std::string first;
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(check.get())) == SQLITE_ROW)
        if (rows++ == 0) first = check.Text(0);
    if (rc != SQLITE_DONE) return Fail(db, rc, "quick_check");
    if (rows == 1 && first == "ok") return {};
    std::replace(first.begin(), first.end(), '\n', ' ');  // keep the log entry on one line
    return {Failure::Corrupt, "quick_check: " + first};
}

// True when the file holds our table, false when it holds nothing at all yet.
Outcome CheckSchema(sqlite3* db, bool* hasTable) {
    *hasTable = false;
    Statement cols(db, "PRAGMA table_info(prefs)");
    if (cols.prepared() != SQLITE_OK) return Fail(db, cols.prepared(), "reading the schema");
    std::string layout;
    int rc;
    while ((rc = sqlite3_step(cols.get())) == SQLITE_ROW) {
        if (!layout.empty()) layout += ", ";
        layout += cols.Text(1) + " " + cols.Text(2) + (sqlite3_column_int(cols.get(), 5) ? " pk" : "");
    }
    if (rc != SQLITE_DONE) return Fail(db, rc, "reading the schema");
    if (!layout.empty()) {
        // Column types compare without case: SQLite keeps them as written.
        if (sqlite3_stricmp(layout.c_str(), "key TEXT pk, value INTEGER") != 0)
            return {Failure::Corrupt, "unexpected prefs table (" + layout + ")"};
        *hasTable = true;
        return {};
    }
    // With no prefs table, the file is accepted only if its schema is entirely empty, as in a new
    // file. Any other object means it is some other database, and our table must not be added to
    // it.
    Statement any(db, "SELECT count(*) FROM sqlite_schema");
    if (any.prepared() != SQLITE_OK) return Fail(db, any.prepared(), "reading the schema");
    rc = sqlite3_step(any.get());
    if (rc != SQLITE_ROW) return Fail(db, rc, "reading the schema");
    if (sqlite3_column_int(any.get(), 0) != 0) return {Failure::Corrupt, "no prefs table"};
    return {};
}

// A row the game could not have written (a key that is not text, a value that is not a 32-bit
// integer) is left out with a warning naming it: the rest of the save, progress and coins, is kept.
Outcome LoadValues(sqlite3* db, const std::string& file, ValueMap* values) {
    Statement rows(db, "SELECT key, value FROM prefs");
    if (rows.prepared() != SQLITE_OK) return Fail(db, rows.prepared(), "reading values");
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        // The types first: reading a column converts it.
        if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT) {
            LogWarning("prefs: " + file + ": a row whose key is not text is ignored");
            continue;
        }
        const char* bad = nullptr;
        if (sqlite3_column_type(rows.get(), 1) != SQLITE_INTEGER) bad = "a value that is not a whole number";
        std::string key = rows.Text(0);
        const sqlite3_int64 v = sqlite3_column_int64(rows.get(), 1);
        if (!bad && (v < INT_MIN || v > INT_MAX)) bad = "a value past the 32-bit range";
        if (bad) {
            LogWarning("prefs: " + file + ": key '" + key + "' holds " + bad + " (" + rows.Text(1) +
                       "); it is ignored and reads as unset");
            continue;
        }
        values->emplace(std::move(key), static_cast<int>(v));
    }
    if (rc != SQLITE_DONE) return Fail(db, rc, "reading values");
    return {};
}

Outcome Exec(sqlite3* db, const char* sql, const char* what) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, what);
    return {};
}

}  // namespace

struct PrefStore::Impl {
    std::string path;
    std::string movedAside;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* deleteAll = nullptr;
    ValueMap values;
    // Keys whose last write did not reach the disk: writing the same value again must retry.
    std::set<std::string, std::less<>> unsynced;
    WriteListener onWrite;
    DeleteAllListener onDeleteAll;

    // The save's lock, held by a game (or a tool that writes) for as long as the store lives.
    std::string lockedPath;
    int lockFd = -1;

    ~Impl() {
        if (upsert && !unsynced.empty()) WriteUnsynced();
        for (const std::string& key : unsynced)
            LogError("prefs: " + key + "=" + std::to_string(values.at(key)) + " could not be kept in " + path +
                     ": the disk refused it until the game closed");
        Close();
        prefs_file::UnlockSave(lockedPath, lockFd);
    }

    // Statements are finalized first because sqlite3_close_v2 keeps a connection alive while any
    // remain. The pointers are nulled so that a second call, such as the one from the destructor,
    // does nothing. The loaded values stay.
    void Close() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(deleteAll);
        sqlite3_close_v2(db);
        upsert = deleteAll = nullptr;
        db = nullptr;
    }

    // Opens the file, validates it and loads every value. On failure nothing stays open, so the
    // caller may rename the file.
    Outcome Attach(const std::string& file) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
        int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
        Outcome out = rc == SQLITE_OK ? Validate(file) : Fail(db, rc, "open");
        if (out.failure != Failure::None) {
            Close();
            values.clear();
        } else {
            path = file;
        }
        return out;
    }

    Outcome Validate(const std::string& file) {
        sqlite3_busy_timeout(db, 2000);
        // Until the file is accepted, closing must not checkpoint: a rejected file keeps its bytes.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        // One read transaction: another process creating the table meanwhile is seen whole or not at all.
        Outcome out = Exec(db, "BEGIN", "reading");
        if (out.failure == Failure::None) out = QuickCheck(db);
        bool hasTable = false;
        if (out.failure == Failure::None) out = CheckSchema(db, &hasTable);
        ValueMap loaded;
        if (out.failure == Failure::None && hasTable) out = LoadValues(db, file, &loaded);
        if (out.failure == Failure::None) out = Exec(db, "COMMIT", "reading");
        if (out.failure != Failure::None) return out;
        values = std::move(loaded);
        if (!writable()) return {};

        out = SwitchToWal();
        if (out.failure == Failure::None) out = Exec(db, "PRAGMA synchronous = FULL", "setting synchronous");
        if (out.failure == Failure::None && !hasTable) out = Exec(db, kCreateTable, "creating the table");
        if (out.failure != Failure::None) return out;
        for (auto [sql, stmt] : {std::pair{kUpsert, &upsert}, std::pair{kDeleteAll, &deleteAll}}) {
            const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (rc != SQLITE_OK) return Fail(db, rc, "preparing statements");
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return {};
    }

    bool writable() const { return db && sqlite3_db_readonly(db, "main") == 0; }

    // Changing the journal mode needs the file to itself and does not wait for it (the busy timeout
    // does not apply), so a second process opening the same new save retries for a while.
    Outcome SwitchToWal() {
        Outcome out;
        // 100 attempts 20 ms apart give about two seconds, in line with the busy timeout. Errors
        // other than busy return at once.
        for (int attempt = 0; attempt < 100; ++attempt) {
            out = Exec(db, "PRAGMA journal_mode = WAL", "switching to WAL");
            if (out.failure == Failure::None || (sqlite3_errcode(db) & 0xff) != SQLITE_BUSY) return out;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return out;
    }

    bool Write(std::string_view key, int value) {
        if (!upsert) {
            LogError("prefs: could not save " + std::string(key) + " to " + path + ": the file is read-only");
            unsynced.emplace(key);
            return false;
        }
        const int rc = Upsert(key, value);
        if (rc == SQLITE_DONE) {
            if (auto u = unsynced.find(key); u != unsynced.end()) unsynced.erase(u);
            // The disk takes writes again: what it refused before goes with this one.
            if (!unsynced.empty()) WriteUnsynced();
            return true;
        }
        LogError("prefs: could not save " + std::string(key) + "=" + std::to_string(value) + " to " + path +
                 ": " + sqlite3_errmsg(db));
        unsynced.emplace(key);
        return false;
    }

    // Writes again each value the disk refused; the first refusal stops the round.
    void WriteUnsynced() {
        for (auto it = unsynced.begin(); it != unsynced.end();) {
            if (Upsert(*it, values.at(*it)) != SQLITE_DONE) return;
            it = unsynced.erase(it);
        }
    }

    int Upsert(std::string_view key, int value) {
        // An empty view may carry a null pointer, which SQLite would bind as NULL rather than "".
        sqlite3_bind_text(upsert, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()),
                          SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, value);
        const int rc = sqlite3_step(upsert);
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
        return rc;
    }
};

namespace {

// Not owned. The PrefStore destructor clears it when the current store dies, so it does not
// dangle.
PrefStore* g_current = nullptr;

}  // namespace

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PrefStore::~PrefStore() {
    if (g_current == this) g_current = nullptr;
}

std::unique_ptr<PrefStore> PrefStore::InMemory() {
    return std::unique_ptr<PrefStore>(new PrefStore(std::make_unique<Impl>()));
}

std::unique_ptr<PrefStore> PrefStore::Open(const std::string& path) { return Open(path, std::make_unique<Impl>()); }

// Always returns a store. The impl comes from the caller so that a lock already taken for the save
// moves along with it, including into the memory-only fallback.
std::unique_ptr<PrefStore> PrefStore::Open(const std::string& path, std::unique_ptr<Impl> impl) {
    // Moves impl out, so each use must be the last thing the function does with it.
    auto memoryOnly = [&impl](const std::string& why) {
        LogError("prefs: " + why + "; writes will not persist this session");
        impl->Close();
        return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
    };
    if (path.empty()) return memoryOnly("no save location (neither XDG_DATA_HOME nor HOME is set)");

    std::string error;
    // Anything but a regular file (a folder, a socket, a dangling link) is never moved aside.
    if (!prefs_file::CheckSavePath(path, &error)) return memoryOnly(error);
    if (!prefs_file::EnsureParentDirectory(path, &error))
        return memoryOnly("cannot save to " + path + ": " + error);
    if (prefs_file::Exists(path))
        prefs_file::MakePrivate(path);
    else if (!prefs_file::CreatePrivateFile(path, &error))
        return memoryOnly(error);

    // Only a corrupt file is moved aside and replaced, and the replacement gets a single attempt.
    // An unavailable file stays where it is, because its contents may be intact.
    Outcome out = impl->Attach(path);
    if (out.failure == Failure::Unavailable)
        return memoryOnly("cannot use save file " + path + " (" + out.reason + "); it is left untouched");
    if (out.failure == Failure::Corrupt) {
        const std::string aside = prefs_file::MoveAside(path, &error);
        if (aside.empty())
            return memoryOnly("save file " + path + " is unreadable (" + out.reason + ") and " + error);
        // Recorded before the second attempt, so the store still tells where the old file went if
        // the new one fails too.
        impl->movedAside = aside;
        LogWarning("prefs: save file " + path + " was unreadable (" + out.reason + "); moved it aside to " +
                   aside + " and started with an empty store");
        if (!prefs_file::CreatePrivateFile(path, &error)) return memoryOnly(error);
        out = impl->Attach(path);
        if (out.failure != Failure::None)
            return memoryOnly("cannot use new save file " + path + " (" + out.reason + ")");
    }
    // Closing the connection makes later writes memory-only, so SetInt returns true for them
    // without logging an error each time. The values loaded by Attach remain readable.
    if (!impl->writable()) {
        // Keep what the file holds for this session rather than starting over.
        impl->path.clear();
        LogError("prefs: save file " + path + " is read-only: its values are loaded, but writes will not persist "
                 "this session");
        impl->Close();
        return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
    }
    return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

// Takes the save's lock before anything opens the file, then insists on a store that can write. A
// memory-only or read-only result is refused, and destroying it also releases the lock.
std::unique_ptr<PrefStore> PrefStore::OpenForGame(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "the save path is empty";
        return nullptr;
    }
    if (!prefs_file::CheckSavePath(path, &error)) return nullptr;
    std::string why;
    if (!prefs_file::EnsureParentDirectory(path, &why)) {
        error = "cannot save to " + path + ": " + why;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->lockFd = prefs_file::LockSave(path, &error);
    if (impl->lockFd < 0) return nullptr;
    impl->lockedPath = path;
    std::unique_ptr<PrefStore> store = Open(path, std::move(impl));
    if (!store->persistent()) {
        error = path + ": cannot use this save file (see the error above)";
        return nullptr;
    }
    return store;
}

// For callers that must not alter a bad file: it is reported and never moved aside. The lock and
// the creation of a missing file happen only when create is true. A read-only file still opens,
// and because its connection stays open, SetInt returns false on it.
std::unique_ptr<PrefStore> PrefStore::OpenStrict(const std::string& path, bool create, std::string* error) {
    if (path.empty()) {
        *error = "the save path is empty";
        return nullptr;
    }
    if (!prefs_file::CheckSavePath(path, error)) return nullptr;
    int lockFd = -1;
    if (create) {
        if (!prefs_file::EnsureParentDirectory(path, error)) return nullptr;
        lockFd = prefs_file::LockSave(path, error);
        if (lockFd < 0) return nullptr;
    }
    if (!prefs_file::Exists(path)) {
        if (!create) {
            *error = path + ": no such file";
            return nullptr;
        }
        std::string why;
        if (!prefs_file::CreatePrivateFile(path, &why)) {
            *error = why;
            // No Impl owns the lock yet, so it is released by hand. From the next step on, the
            // Impl destructor does that.
            prefs_file::UnlockSave(path, lockFd);
            return nullptr;
        }
    }
    auto impl = std::make_unique<Impl>();
    impl->lockFd = lockFd;
    impl->lockedPath = path;
    const Outcome out = impl->Attach(path);
    if (out.failure != Failure::None) {
        *error =
            path + ": " + (out.failure == Failure::Corrupt ? "not a readable save file: " : "") + out.reason;
        return nullptr;
    }
    return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

int PrefStore::GetInt(std::string_view key, int fallback) const {
    const auto it = impl_->values.find(key);
    return it == impl_->values.end() ? fallback : it->second;
}

bool PrefStore::HasKey(std::string_view key) const { return impl_->values.contains(key); }

bool PrefStore::SetInt(std::string_view key, int value) {
    Impl& s = *impl_;
    auto it = s.values.find(key);
    // Writing a value the disk already holds costs an fsync for nothing, so it is skipped.
    const bool onDisk = it != s.values.end() && it->second == value && !s.unsynced.contains(key);
    if (it == s.values.end())
        s.values.emplace(std::string(key), value);
    else
        it->second = value;
    const bool ok = onDisk || !s.db || s.Write(key, value);
    // A listener that throws loses nothing of the save, nor the rest of the frame.
    if (s.onWrite) Guarded([&] { s.onWrite(key, value); }, [] { return std::string("the save's write listener"); });
    return ok;
}

bool PrefStore::DeleteAll() {
    Impl& s = *impl_;
    s.values.clear();
    s.unsynced.clear();
    bool ok = true;
    if (s.db) {
        const int rc = s.deleteAll ? sqlite3_step(s.deleteAll) : SQLITE_READONLY;
        if (s.deleteAll) sqlite3_reset(s.deleteAll);
        ok = rc == SQLITE_DONE;
        if (!ok)
            LogError("prefs: could not delete the saved values in " + s.path + ": " +
                     (s.deleteAll ? sqlite3_errmsg(s.db) : "the file is read-only"));
    }
    if (s.onDeleteAll) Guarded(s.onDeleteAll, [] { return std::string("the save's delete-all listener"); });
    return ok;
}

// The map has no order of its own; sorting by key gives the same list for the same contents.
std::vector<std::pair<std::string, int>> PrefStore::All() const {
    std::vector<std::pair<std::string, int>> all(impl_->values.begin(), impl_->values.end());
    std::sort(all.begin(), all.end());
    return all;
}

bool PrefStore::Flush() {
    Impl& s = *impl_;
    if (s.upsert && !s.unsynced.empty()) s.WriteUnsynced();
    return s.unsynced.empty();
}

std::vector<std::string> PrefStore::Unsaved() const {
    return std::vector<std::string>(impl_->unsynced.begin(), impl_->unsynced.end());
}

void PrefStore::SetWriteListener(WriteListener listener) { impl_->onWrite = std::move(listener); }
void PrefStore::SetDeleteAllListener(DeleteAllListener listener) { impl_->onDeleteAll = std::move(listener); }

// The upsert statement exists only once Validate has got through all its steps on a writable file,
// and Close clears it.
bool PrefStore::persistent() const { return impl_->upsert != nullptr; }
const std::string& PrefStore::path() const { return impl_->path; }
const std::string& PrefStore::movedAside() const { return impl_->movedAside; }

// The store must be kept alive by the caller. Passing null leaves no store in use: reads then
// return the fallback quietly, while writes and delete-all log an error.
void Prefs::Use(PrefStore* store) { g_current = store; }
PrefStore* Prefs::Current() { return g_current; }

int Prefs::GetInt(std::string_view key, int fallback) {
    return g_current ? g_current->GetInt(key, fallback) : fallback;
}

bool Prefs::HasKey(std::string_view key) { return g_current && g_current->HasKey(key); }

void Prefs::SetInt(std::string_view key, int value) {
    if (g_current)
        g_current->SetInt(key, value);
    else
        LogError("prefs: no store in use; " + std::string(key) + "=" + std::to_string(value) +
                 " is not saved");
}

void Prefs::DeleteAll() {
    if (g_current)
        g_current->DeleteAll();
    else
        LogError("prefs: no store in use; delete-all ignored");
}

std::string DefaultSavePath() {
    // XDG paths must be absolute; a relative one is ignored, as the base directory rules say.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A value such as "data" fails the leading slash test and falls through to HOME.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/barkvale/prefs.db";
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset, and the user database is asked instead. If that gives nothing
    // either, the empty result makes Open fall back to memory and OpenForGame fail.
    if (!home || !home[0]) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || !home[0]) return {};
    return std::string(home) + "/.local/share/barkvale/prefs.db";
}

}  // namespace bv
