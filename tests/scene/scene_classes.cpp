/*
 * Gives the scene tests their component classes, assets and folders. The Reflect functions tie the
 * names used in scene files to members and methods, and the registrations make the classes
 * available to the loader by name. Icons are added during static initialisation, while folders are
 * set only when a test calls UseFixtureFiles, which must come before it loads or validates by
 * name.
 */
#include "scene_classes.h"

#include <cstdlib>
#include <filesystem>

#include "platform/scene/scene_loader.h"

namespace bv::test {

// These counts run on across tests in the process, so a test that checks one has to reset it
// first.
int Probe::awakes = 0;
int Probe::destroys = 0;

void Level::Reflect(RecordInfo<Level>& r) {
    r.Field("Levels", &Level::Levels)
        .Field("Instruction", &Level::Instruction)
        .Field("LevelScore", &Level::LevelScore);
}

void Listener::Reflect(ClassInfo<Listener>& c) {
    c.Operation("Ping", &Listener::Ping)
        .Operation("Take", &Listener::Take)
        .Operation("TakeFloat", &Listener::TakeFloat)
        .Operation("TakeText", &Listener::TakeText)
        .Operation("TakeObject", &Listener::TakeObject)
        .Operation("TakeListener", &Listener::TakeListener);
}

void LoudListener::Reflect(ClassInfo<LoudListener>& c) { c.Operation("Ping", &Listener::Ping); }

void Probe::Reflect(ClassInfo<Probe>& c) {
    // Names map to values, not to positions: Happy is 5 and Angry therefore 6. Error messages list
    // the names in this order.
    c.Enum<Mood>({{"Calm", Mood::Calm}, {"Happy", Mood::Happy}, {"Angry", Mood::Angry}});
    c.Field("flag", &Probe::flag)
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .Field("size", &Probe::size)
        .Field("offset", &Probe::offset)
        .Field("weights", &Probe::weights)
        .Field("turn", &Probe::turn)
        .Field("tint", &Probe::tint)
        .Field("mood", &Probe::mood)
        .Field("target", &Probe::target)
        .Field("listener", &Probe::listener)
        .Field("icon", &Probe::icon)
        .Field("spawn", &Probe::spawn)
        .Field("Total_Modes", &Probe::Total_Modes)
        .Field("items", &Probe::items)
        .Field("onTap", &Probe::onTap)
        .Field("onDone", &Probe::onDone)
        .Operation("Bark", &Probe::Bark);
}

BV_REGISTER_COMPONENT(Listener);
BV_REGISTER_COMPONENT(LoudListener);
BV_REGISTER_COMPONENT(Probe);
BV_REGISTER_COMPONENT(Keeper);

namespace {
// The bool exists only so that its initialiser runs. Assets takes ownership of each icon, so the
// name is set before the pointer is moved away.
[[maybe_unused]] const bool kIcons = [] {
    for (const char* name : {"bone", "ball"}) {
        auto icon = std::make_unique<Icon>();
        icon->name = name;
        Assets::Add(Icon::kAssetType, std::move(icon));
    }
    return true;
}();
}  // namespace

std::string Fixtures() {
    if (const char* env = std::getenv("BV_FIXTURES"); env && *env) return env;
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures").string();
}

// Templates always go back to the fixtures, even with a scenesDir, so a test with its own
// templates must set that folder after this call.
void UseFixtureFiles(const std::string& scenesDir) {
    SceneFiles::SetScenesDir(scenesDir.empty() ? Fixtures() + "/scenes" : scenesDir);
    SceneFiles::SetTemplatesDir(Fixtures() + "/scenes/templates");
}

}  // namespace bv::test
