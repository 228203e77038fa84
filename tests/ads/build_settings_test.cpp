/*
 * Exercises the build settings read from YAML: lookups with defaults, errors for malformed input,
 * and the values AdManager takes from them. The settings are class-wide, so a test calls Reset
 * before it loads or reads anything, and the tests that load their own text call it again at the
 * end so that their values don't reach the next test.
 */
#include <fstream>

#include "ads/ad_manager.h"
#include "platform/media/build_settings.h"
#include "support/level_fixture.h"

namespace bv::test {
namespace {

struct SettingsFile {
    TempDir dir;
    // Built from dir, so dir has to be declared first. The stream in the constructor is a
    // temporary that closes with its statement, so the text is on disk before Load opens it.
    std::string path = dir.File("settings.yaml");
    explicit SettingsFile(const std::string& text) { std::ofstream(path) << text; }
};

TEST(BuildSettings, TheShippedFileGivesTheAdIds) {
    LevelWorld w;
    BuildSettings::Reset();  // read content/settings.yaml again
    EXPECT_EQ(BuildSettings::Get("second_ads_placement", ""), "Interstitial_Android");
    EXPECT_EQ(BuildSettings::Get("package_id", ""), "com.barkvale.game");
    EXPECT_EQ(w.log.Count(LogLevel::Error, "settings.yaml"), 0);
}

TEST(BuildSettings, ValuesFromTheFileAndOneClearErrorForBadInput) {
    struct Row {
        const char* text;
        bool loads;
        const char* error;  // a fragment of the error, with the line
    };
    const Row rows[] = {
        {"rewarded_id: shop/rewarded\nads_test_mode: off\n", true, ""},
        {"rewarded_id: [a, b]\n", false, ":1:14: rewarded_id: expected a single value"},
        {"- just\n- a list\n", false, ":1:1: expected a mapping"},
        {"rewarded_id: 'unclosed\n", false, "settings.yaml:"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        BuildSettings::Reset();
        SettingsFile f(r.text);
        std::string error;
        EXPECT_EQ(BuildSettings::Load(f.path, error), r.loads);
        EXPECT_NE(error.find(r.error), std::string::npos) << error;
        // A rejected file contributes nothing, so both lookups return the default passed here. The
        // switch is "off" in the file and true by default, which is why the expected value is the
        // opposite of loads.
        EXPECT_EQ(BuildSettings::Get("rewarded_id", "default"), r.loads ? "shop/rewarded" : "default");
        EXPECT_EQ(BuildSettings::GetBool("ads_test_mode", true), !r.loads);
    }
    BuildSettings::Reset();
}

TEST(BuildSettings, ABadSwitchNamesItsLineAndKeepsTheDefault) {
    LevelWorld w;
    BuildSettings::Reset();
    SettingsFile f("package_id: x\nads_test_mode: sometimes\n");
    std::string error;
    ASSERT_TRUE(BuildSettings::Load(f.path, error));
    EXPECT_TRUE(BuildSettings::GetBool("ads_test_mode", true));
    EXPECT_EQ(w.log.Count(LogLevel::Error, "settings.yaml:2:16: ads_test_mode: expected true or false"), 1);
    BuildSettings::Reset();
}

TEST(BuildSettings, TheAdControllerTakesItsUnitIdsFromThem) {
    LevelWorld w;
    BuildSettings::Reset();
    SettingsFile f("small_banner_id: shop/banner\nsecond_ads_game_id: \"42\"\nads_test_mode: no\n");
    std::string error;
    ASSERT_TRUE(BuildSettings::Load(f.path, error)) << error;
    auto* ads = w.world.CreateObject("AdManager")->AddComponent<AdManager>();
    w.world.Step(0.02f);
    EXPECT_FALSE(ads->enableTestMode);
    EXPECT_EQ(AdManager::_smallBannerId, "shop/banner");
    EXPECT_EQ(AdManager::_secondAdsGameId, "42");
    EXPECT_EQ(AdManager::_rewardedId, "barkvale/rewarded");  // not in the file: the default
    BuildSettings::Reset();
}

}  // namespace
}  // namespace bv::test
