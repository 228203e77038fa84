/*
 * Exercises a save store that maps text keys to 32-bit integers, kept in an SQLite file or in
 * memory, and the static facade that forwards to one. The parameterised tests put both kinds
 * through the same calls; the plain ones close and reopen a file to see what lasted. Another group
 * plants a damaged file first, then opens the path and follows the old bytes to their new name.
 * Temporary folders and log captures are created before the stores that use them, so a store
 * closes before either goes away.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>

#include "platform/prefs/prefs.h"
#include "prefs/prefs_test_files.h"
#include "support/test_support.h"

namespace bv {
namespace {

using test::EnvVar;
using test::LogCapture;
using test::TempDir;
using Entries = std::vector<std::pair<std::string, int>>;

// The same behaviour must hold for a store on disk and one in memory.
class PrefStoreKinds : public ::testing::TestWithParam<bool> {
protected:
    std::unique_ptr<PrefStore> Make() {
        return GetParam() ? PrefStore::Open(dir_.File("prefs.db")) : PrefStore::InMemory();
    }
    // The fixture is built anew for each test, so the on-disk kind starts without a file, just as
    // the in-memory kind starts empty.
    TempDir dir_;
};

// The suffix replaces gtest's default index, so a failure reads as OnDisk or InMemory instead of
// /0 or /1.
INSTANTIATE_TEST_SUITE_P(Prefs, PrefStoreKinds, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "OnDisk" : "InMemory"; });

TEST_P(PrefStoreKinds, OperationsDefaultsAndCase) {
    LogCapture log;
    auto store = Make();
    EXPECT_EQ(store->persistent(), GetParam());
    EXPECT_EQ(store->GetInt("coins"), 0);
    EXPECT_EQ(store->GetInt("coins", 7), 7);
    EXPECT_FALSE(store->HasKey("coins"));

    EXPECT_TRUE(store->SetInt("coins", 5));
    EXPECT_TRUE(store->SetInt("coins", 9));
    EXPECT_TRUE(store->SetInt("Coins", -1));
    store->SetInt("b", 2);
    store->SetInt("a", 0);
    EXPECT_EQ(store->GetInt("coins", 7), 9);
    EXPECT_EQ(store->GetInt("Coins"), -1);
    EXPECT_TRUE(store->HasKey("a"));  // a stored zero is still a key
    EXPECT_FALSE(store->HasKey("COINS"));
    // The order is by byte, neither by insertion nor ignoring case: 'C' (0x43) sorts before 'a'
    // (0x61), which puts "Coins" first and "coins" last.
    EXPECT_EQ(store->All(), (Entries{{"Coins", -1}, {"a", 0}, {"b", 2}, {"coins", 9}}));

    EXPECT_TRUE(store->DeleteAll());
    EXPECT_TRUE(store->All().empty());
    EXPECT_FALSE(store->HasKey("coins"));
    EXPECT_EQ(store->GetInt("coins", 3), 3);
    EXPECT_TRUE(log.lines().empty());
}

TEST_P(PrefStoreKinds, ListenersSeeEveryWrite) {
    auto store = Make();
    Entries writes;
    int deletes = 0;
    store->SetWriteListener([&](std::string_view key, int value) { writes.emplace_back(key, value); });
    store->SetDeleteAllListener([&] { ++deletes; });
    store->SetInt("music", 1);
    store->SetInt("music", 1);  // unchanged, still a write the game made
    store->DeleteAll();
    store->SetInt("sound", 0);
    // The delete between the second and third write leaves no entry here: it is heard once by its
    // own listener, not as a write per key.
    EXPECT_EQ(writes, (Entries{{"music", 1}, {"music", 1}, {"sound", 0}}));
    EXPECT_EQ(deletes, 1);
}

// A listener that throws is logged; the value is still kept, and the next write still heard.
TEST_P(PrefStoreKinds, AThrowingListenerLosesNothing) {
    test::LogCapture log;
    auto store = Make();
    int heard = 0;
    // The int thrown here is not a std::exception, so a handler for that type alone would let it
    // escape from SetInt. Counting before the throw lets the final 2 show that the listener stayed
    // installed after failing.
    store->SetWriteListener([&](std::string_view, int) {
        if (++heard == 1) throw 1;
    });
    store->SetDeleteAllListener([] { throw std::runtime_error("listener broke"); });
    EXPECT_TRUE(store->SetInt("music", 1));
    EXPECT_TRUE(store->SetInt("sound", 0));
    EXPECT_EQ(store->GetInt("music", -1), 1);
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(store->DeleteAll());
    EXPECT_TRUE(log.Contains("the save's write listener"));
    EXPECT_TRUE(log.Contains("the save's delete-all listener"));
}

TEST(PrefStore, ValuesSurviveReopen) {
    TempDir dir;
    const std::string path = dir.File("data/barkvale/prefs.db");  // parent directories missing
    // Listed in the byte order All() returns, so the two can be compared directly. The keys cover
    // case, a quote that would end an SQL string if pasted into a statement, a space and UTF-8;
    // the values reach both ends of int.
    const Entries values = {
        {"", 3},
        {"COINS", 0},
        {"Coins", -1},
        {"coins", 250},
        {"it's'; DROP TABLE prefs; --", 42},
        {"level 10", 1},
        {"max", INT_MAX},
        {"min", INT_MIN},
        {"niveau_\xc3\xa9t\xc3\xa9", 7},
    };
    LogCapture log;
    {
        auto store = PrefStore::Open(path);
        ASSERT_TRUE(store->persistent());
        // Storing 99 first makes the next loop overwrite existing rows, so a write that could
        // insert but not replace would show up as 99 after reopening.
        for (const auto& [k, v] : values) store->SetInt(k, 99);
        for (const auto& [k, v] : values) store->SetInt(k, v);
    }
    // The store made the file and both missing folders itself, and each must be open to its owner
    // alone.
    EXPECT_EQ(test::Mode(path), 0600u);
    EXPECT_EQ(test::Mode(dir.File("data/barkvale")), 0700u);
    EXPECT_EQ(test::Mode(dir.File("data")), 0700u);
    {
        auto store = PrefStore::Open(path);
        EXPECT_EQ(store->All(), values);
        store->DeleteAll();
        store->SetInt("after", 1);
    }
    EXPECT_EQ(PrefStore::Open(path)->All(), (Entries{{"after", 1}}));
    EXPECT_TRUE(log.lines().empty());
}

// Each maker leaves a damaged save at the path.
struct Damage {
    // Becomes part of the gtest test name, so it must be unique and hold just letters, digits and
    // underscores.
    const char* name;
    std::function<void(const std::string& path)> make;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Damage;
// without it a failure would print the struct as raw bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// A healthy save several pages long, written the way the store lays it out.
constexpr const char* kManyLevels =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID;"
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999)"
    " INSERT INTO prefs SELECT 'level' || i, i FROM n";

// The first three cases harm the file itself. The last two are well-formed SQLite databases with
// the wrong layout, one lacking the prefs table and one whose value column is TEXT, and they are
// set aside just the same.
const Damage kDamages[] = {
    {"Garbage",
     [](const std::string& p) {
         std::string junk;
         // The lines add up to 5890 bytes, more than the 100-byte SQLite header, so the file has
         // to be turned down for its content and not for being short.
         for (int i = 0; i < 300; ++i) junk += "not a save file " + std::to_string(i) + "\n";
         test::WriteBytes(p, junk);
     }},
    {"Truncated",
     [](const std::string& p) {
         test::Sql(p, kManyLevels);
         // The cut keeps the header and the start of the file, so it still looks like a database,
         // but one whose header promises more pages than are there.
         const std::string whole = test::ReadBytes(p);
         test::WriteBytes(p, whole.substr(0, whole.size() / 2));
     }},
    {"FreelistCountWrong",  // every row still reads; only the integrity check sees it
     [](const std::string& p) {
         // Deleting the 2000 rows hands their pages to the freelist, which gives the count changed
         // below real pages to disagree with. The SQL constant ends without a semicolon, hence the
         // leading one here.
         test::Sql(p,
                   std::string(kManyLevels) + "; DELETE FROM prefs; INSERT INTO prefs VALUES ('coins', 1)");
         std::string bytes = test::ReadBytes(p);
         bytes[39] = static_cast<char>(bytes[39] + 5);  // low byte of the big-endian freelist size
         test::WriteBytes(p, bytes);
     }},
    {"OtherTable",
     [](const std::string& p) {
         test::Sql(p, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)");
     }},
    {"TextValues",
     [](const std::string& p) { test::Sql(p, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT)"); }},
};

class PrefStoreDamaged : public ::testing::TestWithParam<Damage> {};

INSTANTIATE_TEST_SUITE_P(Prefs, PrefStoreDamaged, ::testing::ValuesIn(kDamages),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_P(PrefStoreDamaged, MovedAsideAndStartsEmpty) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    GetParam().make(path);
    // Read before the store opens, since opening moves the file; the copy set aside must match it
    // byte for byte.
    const std::string original = test::ReadBytes(path);

    LogCapture log;
    auto store = PrefStore::Open(path);
    const std::string aside = store->movedAside();
    EXPECT_TRUE(std::regex_match(aside, std::regex(".*/prefs\\.db\\.corrupt-\\d{8}-\\d{6}"))) << aside;
    EXPECT_EQ(test::ReadBytes(aside), original);
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->All().empty());
    // Fatal on a mismatch, because the next lines index the first entry.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    // The trailing space matters: the new name begins with the same path followed by ".corrupt-",
    // so without the space that name alone would satisfy the search.
    EXPECT_NE(log.lines()[0].text.find(path + " "), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find(aside), std::string::npos) << log.lines()[0].text;

    store->SetInt("coins", 1);
    store.reset();
    store = PrefStore::Open(path);
    EXPECT_EQ(store->All(), (Entries{{"coins", 1}}));
    // Still the one warning from the first opening: the fresh file that took the damaged one's
    // place reopens quietly.
    EXPECT_EQ(log.lines().size(), 1u);
}

// A hand-edited value the game could not have written costs only its own key: the rest of the save
// stays, in place, and each bad key is named once per opening until it is written again.
TEST(PrefStore, ABadValueDropsOnlyItsKey) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    // Without STRICT, SQLite lets an INTEGER column hold text or 2.5. Five of the eight rows are
    // bad. Cut to 32 bits, 4294967296 would pass for 0 and -2147483649 for 2147483647, so the
    // range has to be checked before narrowing; -2147483648 is the lowest value that fits and is
    // kept.
    test::Sql(path,
              "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
              "INSERT INTO prefs VALUES ('PlayerCoins', 5400), ('SavedLevel_M1', 7), ('gems', 4294967296),"
              " ('low', -2147483649), ('name', 'lots'), ('half', 2.5), (X'00ff', 3), ('M1', -2147483648)");
    LogCapture log;
    auto store = PrefStore::Open(path);
    EXPECT_EQ(store->movedAside(), "");
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->All(), (Entries{{"M1", INT_MIN}, {"PlayerCoins", 5400}, {"SavedLevel_M1", 7}}));
    EXPECT_EQ(log.Count(LogLevel::Warning, path), 5);
    for (const char* named : {"'gems' holds a value past the 32-bit range (4294967296)", "'low' holds a value past",
                              "'name' holds a value that is not a whole number (lots)", "'half' holds a value that is not",
                              "a row whose key is not text is ignored"})
        EXPECT_TRUE(log.Contains(named)) << named;
    EXPECT_FALSE(store->HasKey("gems"));

    store->SetInt("gems", 12);
    store.reset();
    store = PrefStore::Open(path);
    EXPECT_EQ(store->GetInt("gems"), 12);
    EXPECT_EQ(store->GetInt("PlayerCoins"), 5400);
    // Five warnings from the first opening and four from the second, as writing 12 replaced the
    // bad 'gems' row while the other four are still in the file.
    EXPECT_EQ(log.Count(LogLevel::Warning, path), 5 + 4);
}

TEST(PrefStore, RepeatedRecoveriesKeepEveryFile) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    LogCapture log;
    std::vector<std::string> asides;
    for (const char* junk : {"first junk", "second junk", "third junk"}) {
        test::WriteBytes(path, junk);
        // The temporary store closes at the end of this statement, before the next round writes
        // junk to the same path. Rounds may fall within one second, and the time in the name has
        // no finer part, so the names must differ by something more.
        asides.push_back(PrefStore::Open(path)->movedAside());
        EXPECT_EQ(test::ReadBytes(asides.back()), junk);
    }
    EXPECT_NE(asides[0], asides[1]);
    EXPECT_NE(asides[1], asides[2]);
    // Read again after the last round, to catch a later move that landed on the first file.
    EXPECT_EQ(test::ReadBytes(asides[0]), "first junk");
}

TEST(PrefStore, UnwritableLocationFallsBackToMemory) {
    TempDir dir;
    test::WriteBytes(dir.File("file"), "x");
    // This blocks creation even for root, which permission bits would not.
    const std::string path = dir.File("file/prefs.db");  // its "directory" is a regular file
    LogCapture log;
    auto store = PrefStore::Open(path);
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(log.Count(LogLevel::Error, "will not persist"), 1);
    EXPECT_TRUE(log.Contains(dir.File("file")));
    store->SetInt("coins", 4);
    EXPECT_EQ(store->GetInt("coins"), 4);
    EXPECT_EQ(test::ReadBytes(dir.File("file")), "x");
}

TEST(Prefs, FacadeWithoutStoreIsHarmless) {
    LogCapture log;
    Prefs::Use(nullptr);
    EXPECT_EQ(Prefs::GetInt("coins"), 0);
    EXPECT_EQ(Prefs::GetInt("coins", 5), 5);
    EXPECT_FALSE(Prefs::HasKey("coins"));
    Prefs::SetInt("coins", 3);
    Prefs::DeleteAll();
    // A write with no store names the lost key and value in the log. The second line counted below
    // comes from DeleteAll; the reads fall back to their defaults silently.
    EXPECT_EQ(log.Count(LogLevel::Error, "coins=3"), 1);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(Prefs, FacadeForwardsUntilTheStoreGoes) {
    auto store = PrefStore::InMemory();
    Prefs::Use(store.get());
    Prefs::SetInt("coins", 3);
    EXPECT_EQ(store->GetInt("coins"), 3);
    EXPECT_EQ(Prefs::GetInt("coins", 5), 3);
    EXPECT_TRUE(Prefs::HasKey("coins"));
    Prefs::DeleteAll();
    EXPECT_FALSE(store->HasKey("coins"));
    // The facade holds a plain pointer and does not own the store. Destroying the store must clear
    // that pointer without a call to Use, or the read below would go through a dangling one.
    store.reset();
    EXPECT_EQ(Prefs::Current(), nullptr);
    EXPECT_EQ(Prefs::GetInt("coins", 5), 5);
}

TEST(Prefs, DefaultSavePath) {
    struct Case {
        const char* xdg;
        const char* expected;
    };
    // An absolute XDG_DATA_HOME is taken as the base; a relative one is passed over, as an unset
    // one is, in favour of .local/share under HOME.
    const Case cases[] = {
        {"/data/me", "/data/me/barkvale/prefs.db"},
        {nullptr, "/home/me/.local/share/barkvale/prefs.db"},
        {"", "/home/me/.local/share/barkvale/prefs.db"},
        {"relative/dir", "/home/me/.local/share/barkvale/prefs.db"},
    };
    EnvVar home("HOME", "/home/me");
    for (const Case& c : cases) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        // The fallback text keeps a null pointer from being streamed as a C string.
        EXPECT_EQ(DefaultSavePath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
}  // namespace bv
