/*
 * Turns level files placed under Levels/<Mode> into the per-index tables that GameManager reads at
 * run time. Registration gives the scene code LevelFile as the type behind a "level" section and
 * FillLevelTables as a step over the built scene. That step takes candidates from FindLevelSites,
 * drops those whose folder, name, range or section is unusable, checks the numbering mode by mode,
 * then writes the remaining files into the scene's GameManager and into the Task_Game components
 * of their branches. Problems are collected in the errors list while work goes on, so one build
 * can report several.
 */
#include "level/level_file.h"

#include <algorithm>
#include <map>
#include <ranges>

#include "level/game_manager.h"
#include "level/progress_keys.h"
#include "platform/scene/scene_assembly.h"
#include "platform/scene/scene_data.h"

namespace bv {

void LevelFile::Pose::Reflect(RecordInfo<Pose>& r) {
    r.Name("LevelPose").Field("position", &Pose::position).Field("rotation", &Pose::rotation);
}

void LevelFile::Intro::Reflect(RecordInfo<Intro>& r) {
    r.Name("LevelIntro")
        .Field("from", &Intro::from)
        .Field("to", &Intro::to)
        .Field("time", &Intro::time)
        .Field("none", &Intro::none);
}

void LevelFile::Reflect(ClassInfo<LevelFile>& c) {
    c.Field("instruction", &LevelFile::instruction)
        .Field("start", &LevelFile::start)
        .Field("intro", &LevelFile::intro)
        .Field("counter", &LevelFile::counter)
        .Field("reward", &LevelFile::reward);
}
BV_REGISTER_COMPONENT(LevelFile);

namespace {

// The initializer runs for its two calls during static initialization; the constant's value
// carries no information.
const bool kRegistered = [] {
    scene::RegisterFileSection("level", ClassOf<LevelFile>());
    scene::RegisterAssembler(&FillLevelTables);
    return true;
}();

// Matches the whole folder name, case included: "Training" gives 1, "training" gives -1. The bound
// 3 has to follow the length of kLevelModes.
int ModeNumber(std::string_view name) {
    for (int m = 0; m < 3; ++m)
        if (name == kLevelModes[m]) return m;
    return -1;
}

// "03" -> 3; anything but two digits -> -1.
int IndexOf(std::string_view name) {
    if (name.size() != 2 || name[0] < '0' || name[0] > '9' || name[1] < '0' || name[1] > '9') return -1;
    return (name[0] - '0') * 10 + (name[1] - '0');
}

std::string TwoDigits(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

struct Level : LevelSite {
    LevelFile* file = nullptr;
    // Tells a field written in the file from one left at its default, which the LevelFile value
    // alone can't show: a start at the origin equals an omitted one. False when there is no level
    // map.
    bool Given(std::string_view field) const {
        return def && std::any_of(def->fields.begin(), def->fields.end(),
                                  [&](const scene::Val& v) { return v.field->name == field; });
    }
    // Falls back to the location of the level map when the field is absent, so an error about a
    // missing field still points into the file.
    scene::Loc At(std::string_view field) const {
        if (def)
            for (const scene::Val& v : def->fields)
                if (v.field->name == field) return v.loc;
        return def ? def->loc : scene::Loc{};
    }
};

// Grows the list just far enough to hold the index and puts fill in the new places; existing
// entries stay. With one entry, index 3 and fill -1, places 1 to 3 become -1. The index must not
// be negative, and a later growth of the same list invalidates the returned reference.
template <class T>
T& Slot(std::vector<T>& list, int index, const T& fill = T{}) {
    if (list.size() <= static_cast<size_t>(index)) list.resize(static_cast<size_t>(index) + 1, fill);
    return list[static_cast<size_t>(index)];
}

// The pose is set as local values under the branch, so it is relative to the level's root and the
// marker moves with it.
GameObject* PoseMarker(World& world, Scene& scene, GameObject* branch, const char* name, const LevelFile::Pose& p) {
    GameObject* o = world.CreateObjectIn(scene, name, branch);
    o->transform().localPosition = p.position;
    o->transform().localRotation = p.rotation;
    return o;
}

}  // namespace

// Files with an unknown folder or a malformed name are returned too, with -1 in mode or index, so
// that the caller can report them instead of losing them silently.
std::vector<LevelSite> FindLevelSites(const scene::Linked& linked) {
    const auto& objs = linked.objects;
    std::vector<LevelSite> sites;
    for (uint32_t i = 0; i < objs.size(); ++i) {
        // A level is a file made under Levels/<Mode> by include_each.
        const scene::ObjDef& o = *objs[i].def;
        const uint32_t parent = objs[i].parent;
        if (!o.openScope || parent == scene::kNone) continue;
        const uint32_t grand = objs[parent].parent;
        // The depth is fixed: Levels must itself be a root object, so one nested deeper doesn't
        // count, nor does a file two folders below it.
        if (grand == scene::kNone || objs[grand].parent != scene::kNone || objs[grand].def->name != "Levels") continue;
        LevelSite l;
        l.object = i;
        l.mode = ModeNumber(objs[parent].def->name);
        l.index = IndexOf(o.name);
        for (size_t k = 0; k < o.components.size(); ++k)
            if (o.components[k].cls == &ClassOf<LevelFile>()) {
                l.def = &o.components[k];
                // Component numbers run across the objects, so the position within this object is
                // added to the object's first number: first 40 and position 2 give 42.
                l.component = objs[i].firstComp + static_cast<uint32_t>(k);
            }
        sites.push_back(l);
    }
    return sites;
}

void FillLevelTables(const scene::Linked& linked, const scene::Builder& built, World& world, Scene& scene,
                     std::vector<SceneError>& errors) {
    const auto& objs = linked.objects;
    GameManager* gm = nullptr;
    for (uint32_t i = 0; i < objs.size() && !gm; ++i)
        for (size_t k = 0; k < objs[i].def->components.size(); ++k)
            if (objs[i].def->components[k].cls == &ClassOf<GameManager>() && !gm)
                gm = static_cast<GameManager*>(built.component(objs[i].firstComp + k));
    std::vector<Level> levels;
    for (const LevelSite& site : FindLevelSites(linked)) {
        const scene::ObjDef& o = *objs[site.object].def;
        const std::string where = "objects/Levels/" + objs[objs[site.object].parent].def->name + "/" + o.name;
        // The order of these checks matters: LevelCount needs a real mode, and the component
        // number means nothing without a level map. Each failure skips the file, so it gets at
        // most one error in this loop.
        if (site.mode < 0) {
            errors.push_back(scene::MakeError(o.loc, where, "level files live under Levels/Family, Levels/Training "
                                                            "or Levels/Adventure"));
            continue;
        }
        if (site.index < 0) {
            errors.push_back(scene::MakeError(o.loc, where, "a level file is named by its level index in two digits "
                                                            "(\"03.yaml\"), not \"" + o.name + ".yaml\""));
            continue;
        }
        // Indices start at 0, so in a mode of 20 levels file 19 passes and file 20 is refused.
        if (site.index >= keys::LevelCount(site.mode)) {
            errors.push_back(scene::MakeError(
                o.loc, where, std::string(kLevelModes[site.mode]) + " has levels 00 to " +
                                  TwoDigits(keys::LevelCount(site.mode) - 1) + "; there is no level " + o.name));
            continue;
        }
        if (!site.def) {
            errors.push_back(scene::MakeError(o.loc, where, "a level file needs a level: map (instruction, start, intro)"));
            continue;
        }
        Level l;
        static_cast<LevelSite&>(l) = site;
        l.file = static_cast<LevelFile*>(built.component(site.component));
        levels.push_back(l);
    }
    // A scene without usable level files ends here and needs no GameManager.
    if (levels.empty()) return;

    // Duplicates and gaps, mode by mode.
    std::map<std::pair<int, int>, const Level*> byIndex;
    // The map holds pointers into levels, so that vector must not grow from here on. try_emplace
    // keeps the first file for a mode and index; a later one is reported and never reaches the
    // tables.
    for (const Level& l : levels) {
        auto [it, fresh] = byIndex.try_emplace({l.mode, l.index}, &l);
        if (!fresh)
            errors.push_back(scene::MakeError(objs[l.object].def->loc, "objects/Levels/" + std::string(kLevelModes[l.mode]),
                                              "level " + TwoDigits(l.index) + " of " + kLevelModes[l.mode] +
                                                  " is given twice: here and in " +
                                                  *objs[it->second->object].def->loc.file));
    }
    // Only the direct predecessor is looked up, so a wide gap gives one error: with 00, 03 and 04
    // present, 03 reports 02 as missing, 04 finds 03, and 01 is not named.
    for (const auto& [key, l] : byIndex) {
        const int before = key.second - 1;
        if (before >= 0 && !byIndex.count({key.first, before}))
            errors.push_back(scene::MakeError(
                objs[l->object].def->loc, "objects/Levels/" + std::string(kLevelModes[key.first]),
                "level " + TwoDigits(before) + " of " + kLevelModes[key.first] + " is missing while " +
                    TwoDigits(key.second) + " exists: a mode's levels are numbered from 00 without gaps"));
    }

    if (!gm) {
        errors.push_back(scene::MakeError(objs[levels.front().object].def->loc, "objects/Levels",
                                          "level files need the scene's GameManager to list them; there is none"));
        return;
    }
    // Makes room for all three modes up front, so the reference m taken in the loop can't be
    // invalidated by a growth of Total_Modes.
    Slot(gm->Total_Modes, 2);
    for (const Level* l : byIndex | std::views::values) {
        const LevelFile& f = *l->file;
        GameObject* branch = built.object(l->object);
        GameManager::Mode& m = gm->Total_Modes[static_cast<size_t>(l->mode)];
        const std::string where = "objects/Levels/" + std::string(kLevelModes[l->mode]) + "/" + branch->name + "/level";
        // An entry already set in the scene stays: the file is reported and none of its values are
        // written, which avoids a level mixed from both sources.
        if (Slot(m.Levels, l->index)) {
            errors.push_back(scene::MakeError(l->def->loc, where,
                                              "GameManager.Total_Modes[" + std::to_string(l->mode) + "].Levels[" +
                                                  std::to_string(l->index) +
                                                  "] is set in the scene as well; the level file owns its entries"));
            continue;
        }
        Slot(m.Levels, l->index) = branch;
        if (f.instruction.empty())
            errors.push_back(scene::MakeError(l->At("instruction"), where + ".instruction",
                                              "a level needs its instruction (the text of the instruction box)"));
        Slot(m.Instruction, l->index) = f.instruction;
        if (!l->Given("start"))
            errors.push_back(scene::MakeError(l->def->loc, where + ".start",
                                              "a level needs its start pose: start: {position: [x, y, z], rotation: [0, yaw, 0]}"));
        Slot(m.Start_position, l->index) = PoseMarker(world, scene, branch, "_Start", f.start);
        GameManager::StartCutScene intro;
        // OwnCutScene makes f_StartCutScene return before it touches the cameras, so no flight
        // markers are created for it.
        if (l->Given("intro")) {
            intro.OwnCutScene = f.intro.none;
            if (!f.intro.none) {
                intro.StartPoint = PoseMarker(world, scene, branch, "_IntroFrom", f.intro.from);
                intro.TargetPoint = PoseMarker(world, scene, branch, "_IntroTo", f.intro.to);
            }
            intro.TimeOfScene = f.intro.time;
        }
        if (l->mode == keys::kFamily) {
            // Family's intros are the shared per-index entries; the other modes inherit them.
            if (!intro.given())
                errors.push_back(scene::MakeError(l->def->loc, where + ".intro",
                                                  "a Family level needs its intro flight (intro: {from, to, time}) "
                                                  "or intro: none"));
            Slot(gm->CutSceneNo, l->index) = intro;
        } else if (intro.given()) {
            // Written only when given, because GameManager::Intro otherwise falls back to the
            // shared entry: Training 04 without an intro uses CutSceneNo[4], which Family 04
            // fills.
            Slot(m.CutSceneNo, l->index) = intro;
        }
        // The fill of -1 marks levels without a reward of their own, which LevelReward answers
        // from the shared table. If only level 03 gives 50, the list becomes -1, -1, -1, 50; a
        // fill of 0 would count as a real reward.
        if (l->Given("reward")) Slot(m.LevelScore, l->index, -1) = f.reward;
        if (l->Given("counter")) {
            const scene::FlatObj& fo = objs[l->object];
            int counters = 0;
            // A branch occupies one run of the flat list, its root first and counted in size:
            // object 10 with size 4 covers 10 to 13. Each Task_Game found there receives the
            // record at this level's index.
            for (uint32_t j = l->object; j < l->object + fo.size; ++j)
                for (size_t k = 0; k < objs[j].def->components.size(); ++k)
                    if (objs[j].def->components[k].cls == &ClassOf<Task_Game>()) {
                        auto* task = static_cast<Task_Game*>(built.component(objs[j].firstComp + k));
                        Slot(task->QID, l->index) = f.counter;
                        ++counters;
                    }
            if (counters == 0)
                errors.push_back(scene::MakeError(l->At("counter"), where + ".counter",
                                                  "this level has no Task_Game to hold its counter record"));
        }
    }
}

}  // namespace bv
