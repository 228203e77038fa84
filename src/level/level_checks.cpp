// `barkvale validate` on the level files: the mistakes in a level's chain of steps that would
// otherwise only show at run time (a step armed from the start, a link to a prop or back to an
// earlier step, a checkpoint nobody can walk into, a carried item that never arrives, ...), and what
// the level flow does at the level's index (the character in play, the touch buttons shown).
#include <algorithm>
#include <functional>
#include <set>

#include "checkpoints/camera_look_triggers.h"
#include "checkpoints/stopping_walkers.h"
#include "checkpoints/task_game.h"
#include "level/level_file.h"
#include "level/level_presets.h"
#include "level/success_trigger.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_data.h"
#include "platform/scene/validate.h"
#include "activities/store.h"

namespace bv {

namespace {

using scene::CompDef;
using scene::Linked;
using scene::Val;

// A step of a level's chain and the field that names the step after it.
constexpr std::pair<const char*, const char*> kSteps[] = {
    {"Smart_Checkpoint", "NextParticle"}, {"Camera_chkpoint", "NextParticle"},
    {"Talking_Checkpoint", "NextCheckPoint"}, {"AI_bot_checkpoint", "Nextchkpoint"},
    {"ending_chkpoint", "Nextparticle"}, {"Breakfast", "NextCheckPoint"},
    {"DogStretch", "NextCheckpoint"}, {"payment", "NextCheckpint"},
    {"CleanWound", "NextParticles"}, {"TrailPickup", "Next"},
};
// The steps a character walks into: they need a trigger volume.
constexpr const char* kWalkedInto[] = {"Smart_Checkpoint", "Camera_chkpoint", "Talking_Checkpoint",
                                       "AI_bot_checkpoint", "ending_chkpoint"};
// What an object can carry and still be only a prop.
constexpr const char* kPropClasses[] = {"MeshRenderer", "Animator", "PosedModel", "ParticleSystem",
                                        "AudioSource", "Rigidbody", "Camera"};
// Routes walked point by point: an empty entry stops the walker for good.
constexpr std::pair<const char*, const char*> kRoutes[] = {
    {"Patrol", "points"}, {"Patrolling_AI_Bot", "waypoints"}, {"TheifRun", "waypoints"},
    {"Run", "waypoints"}, {"TheifLerp", "targetTransforms"},
};
// What hands the controls to another character mid-level: its characters are all in play.
constexpr const char* kControlSwitches[] = {"onlinestore", "player_changer", "FootBallPlayer", "football_throw",
                                            "choosedog"};
// Fields whose object is copied at run time (copies take the source's own active flag).
constexpr const char* kCopySources[] = {"BrokenCrate", "BrokenDrum", "HitParticle", "Sparkle", "COinsModel", "BoneModel"};

// Takes the list by reference to an array, so its length N comes from the type and adding a name
// to a list needs no other change. The match is on the exact class name; derived classes do not
// count.
template <size_t N>
bool In(const char* const (&list)[N], const std::string& name) {
    for (const char* c : list)
        if (name == c) return true;
    return false;
}

// Walks the linked scene and appends what it finds to the caller's error list. Objects lie parent
// first with their subtree right behind, so an object at index 40 with size 12 owns the indices 40
// to 51; every "in this level" test here is such a range. The roster and the buttons are gathered
// once for the scene, while `site_` and `switchesControl_` change with the level under check.
class LevelChecker {
public:
    // Keeps references to both arguments, so the scene and the error list have to outlive the
    // checker.
    LevelChecker(const Linked& linked, std::vector<SceneError>& errors) : l_(linked), errors_(errors) {}

    void Run() {
        // Has to come before the level loop: CharacterRefs compares against `roster_` and
        // `buttons_`, and with both empty it would report nothing.
        FindRoster();
        // Goes over the whole scene, not just the levels, because fields such as the GameManager's
        // COinsModel sit outside the level branches.
        for (uint32_t i = 0; i < l_.objects.size(); ++i) CopySources(i);
        for (const LevelSite& site : FindLevelSites(l_)) {
            // Also keeps negative numbers away from CharacterRefs, which indexes kLevelModes with
            // the mode.
            if (site.mode < 0 || site.index < 0) continue;  // reported with the level tables
            // HasBot, Chains, OutOfPlay and the other helpers read the current level from here, so
            // it is set before the first of them runs.
            site_ = site;
            const uint32_t end = site.object + l_.objects[site.object].size;
            switchesControl_ = false;
            // A full pass of its own before Object: a control switch near the end of the branch
            // also excuses character references in objects that come before it.
            for (uint32_t j = site.object; j < end; ++j)
                for (const CompDef& c : l_.objects[j].def->components)
                    switchesControl_ = switchesControl_ || In(kControlSwitches, c.cls->name);
            for (uint32_t i = site.object; i < end; ++i) Object(i);
            Chains();
            OwnOpening(end);
            ShadowedRoots(end);
        }
    }

private:
    // Gives the first component whose class has exactly this name, or null. Code that must accept
    // derived classes, as for colliders, loops with scene::IsA instead.
    const CompDef* Comp(uint32_t obj, std::string_view cls) const {
        for (const CompDef& c : l_.objects[obj].def->components)
            if (c.cls->name == cls) return &c;
        return nullptr;
    }
    // Null means the component's field list holds no such entry; each caller decides what an
    // absent field stands for.
    static const Val* Field(const CompDef& c, std::string_view name) {
        for (const Val& v : c.fields)
            if (v.field->name == name) return &v;
        return nullptr;
    }
    // An absent field reads as false. Where absence must mean true, as for `useGravity` in
    // KitchenItem, call Field and test the value there.
    static bool Bool(const CompDef& c, std::string_view name) {
        const Val* v = Field(c, name);
        return v && v->b;
    }
    // Folds an absent field and an explicit null into kNone, so callers test for a missing link in
    // one way.
    static uint32_t Target(const CompDef& c, std::string_view name) {
        const Val* v = Field(c, name);
        return v && !v->null ? v->target : scene::kNone;
    }
    // Builds the name from the object upwards, putting each parent in front: Lamp under Room under
    // Level3 gives "Level3/Room/Lamp". A root object has parent kNone and gives its bare name.
    std::string PathOf(uint32_t i) const {
        std::string p = l_.objects[i].def->name;
        for (uint32_t at = l_.objects[i].parent; at != scene::kNone; at = l_.objects[at].parent)
            p = l_.objects[at].def->name + "/" + p;
        return p;
    }
    // With an empty `field` the report is about the component itself. With a name, the path ends
    // in ".field", and the location is the field's own if it is present, otherwise the
    // component's, so a report on a missing field still points at a place in the file.
    void Report(uint32_t obj, const CompDef& c, std::string_view field, std::string message, bool warning = false) {
        const Val* v = field.empty() ? nullptr : Field(c, field);
        std::string path = "objects/" + PathOf(obj) + "/" + c.cls->name;
        if (!field.empty()) path += "." + std::string(field);
        errors_.push_back(scene::MakeError(v ? v->loc : c.loc, std::move(path), std::move(message)));
        // MakeError takes no severity, so the flag is set on the entry just pushed; nothing may be
        // pushed between the two lines.
        errors_.back().warning = warning;
    }

    // ---- one object of a level
    void Object(uint32_t i) {
        // The tests below are independent of each other, so one component can pass through
        // several: an AI_bot_checkpoint is tested for its trigger volume, for a bot in the level
        // and for its glide time.
        const scene::ObjDef& o = *l_.objects[i].def;
        for (const CompDef& c : o.components) {
            const std::string& cls = c.cls->name;
            if (In(kWalkedInto, cls)) TriggerVolume(i, c);
            if (cls == "Talking_Checkpoint" && Target(c, "DialoguePanel") == scene::kNone)
                Report(i, c, "DialoguePanel", "a talking checkpoint needs a dialogue panel to show its lines");
            if (cls == "Camera_chkpoint") StillCamera(i, c);
            if (cls == "AI_bot_checkpoint" && !HasBot())
                Report(i, c, "", "a bot checkpoint waits for a bot (Patrolling_AI_Bot), and this level has none");
            // Two classes glide an item to the hand, with different signs of it: a
            // Smart_Checkpoint sets the flag NeedLerp, an AI_bot_checkpoint has an Item linked.
            if ((cls == "Smart_Checkpoint" && Bool(c, "NeedLerp")) ||
                (cls == "AI_bot_checkpoint" && Target(c, "Item") != scene::kNone)) {
                const Val* t = Field(c, "TotalTime");
                // Written as "not greater than 0" so that an absent time, 0, a negative number and
                // NaN are all reported.
                if (!t || !(t->f[0] > 0))
                    Report(i, c, "TotalTime", "the carried item glides over TotalTime seconds; with 0 it never reaches the hand");
            }
            if (cls == "kitchenitems") KitchenItem(i);
            // Reports each empty entry by its index from 0. An absent or empty route list passes
            // without a report.
            for (const auto& [routeClass, field] : kRoutes)
                if (cls == routeClass)
                    if (const Val* v = Field(c, field))
                        for (size_t k = 0; k < v->items.size(); ++k)
                            if (v->items[k].null)
                                Report(i, c, field, "entry " + std::to_string(k) + " is empty (~): the walker stops there for good");
            // Points are records, not links, so the test looks for a `position` among the fields
            // given in the point. An empty point has no fields at all, any_of over nothing is
            // false, and it is reported too.
            if (cls == "myPath")
                if (const Val* points = Field(c, "points"))
                    for (size_t k = 0; k < points->items.size(); ++k)
                        if (!std::any_of(points->items[k].items.begin(), points->items[k].items.end(),
                                         [](const Val& m) { return m.field->name == "position"; }))
                            Report(i, c, "points", "point " + std::to_string(k) +
                                                       " is empty (~ or no position): the path runs to the world's origin");
            if (cls == "Task_Game" && !Comp(i, "Success_Trigger"))
                Report(i, c, "", "a Task_Game wins through a Success_Trigger on its own object, and this one has none");
            // Runs for every component whatever its class, since a reference to a character or
            // button can sit in any field.
            CharacterRefs(i, c);
        }
    }

    void CopySources(uint32_t i) {
        // Looks at the source's own active flag and not at its parents': a source that is itself
        // active under an inactive parent passes, because a copy takes over just the source's
        // flag.
        for (const CompDef& c : l_.objects[i].def->components)
            for (const Val& v : c.fields)
                if (In(kCopySources, v.field->name) && v.ref && v.target != scene::kNone &&
                    !l_.objects[v.target].def->active)
                    Report(i, c, v.field->name, "copies of \"" + PathOf(v.target) +
                                                    "\" would be inactive like it; make the source active (or a template)");
    }

    void TriggerVolume(uint32_t i, const CompDef& c) {
        // Looks at colliders on the checkpoint's own object; one on a child does not count. The
        // two flags keep "no collider" apart from "colliders, but no trigger", as the cures
        // differ. One trigger is enough, so a solid collider beside it is fine.
        bool collider = false, trigger = false;
        for (const CompDef& other : l_.objects[i].def->components)
            if (scene::IsA(other.cls, &ClassOf<Collider>())) {
                collider = true;
                trigger = trigger || Bool(other, "isTrigger");
            }
        if (!collider)
            Report(i, c, "", "a checkpoint is entered through a trigger volume: give its object a collider with isTrigger: true");
        else if (!trigger)
            Report(i, c, "", "none of this checkpoint's colliders is a trigger (isTrigger: true), so walking in does nothing");
    }

    void StillCamera(uint32_t i, const CompDef& c) {
        // Both tests apply only with `lookatcam` on; a Camera_chkpoint without it needs neither a
        // still camera nor a call to end it.
        if (Bool(c, "lookatcam") && Target(c, "Stillcam") == scene::kNone)
            Report(i, c, "Stillcam", "a still-camera checkpoint (lookatcam) needs its still camera");
        if (Bool(c, "lookatcam") && Bool(c, "endonbutton") && !Bound(i))
            Report(i, c, "endonbutton", "the still camera waits for a bound call to end it, and nothing calls this checkpoint");
    }

    // Whether some event or button of the scene calls a component of object `i`.
    bool Bound(uint32_t i) const {
        // A std::function because the lambda calls itself to reach lists nested in records; an
        // `auto` lambda could not name itself here.
        std::function<bool(const Val&)> calls = [&](const Val& v) {
            // List entries may have no field of their own, so `v.field` is tested before its type
            // is read.
            if (v.field && v.field->type->kind == TypeKind::Binding && v.target == i) return true;
            for (const Val& item : v.items) {
                // An entry with an operation set is a call. The match is on the object, so a call
                // to another component of the same object counts as bound as well.
                if (item.op && item.target == i) return true;
                if (calls(item)) return true;
            }
            return false;
        };
        // Searches the whole scene rather than the level's range, since a button that ends the
        // still camera can belong to the shared HUD.
        for (const scene::FlatObj& f : l_.objects)
            for (const CompDef& c : f.def->components)
                for (const Val& v : c.fields)
                    if (calls(v)) return true;
        return false;
    }

    bool HasBot() const {
        // A bot in another level's branch does not help this checkpoint, so the search stays
        // inside the current level's range.
        const uint32_t end = site_.object + l_.objects[site_.object].size;
        for (uint32_t j = site_.object; j < end; ++j)
            if (Comp(j, "Patrolling_AI_Bot")) return true;
        return false;
    }

    void KitchenItem(uint32_t i) {
        const CompDef* body = Comp(i, "Rigidbody");
        // Without a Rigidbody, or with a kinematic one, gravity does not move the item, so its
        // colliders do not matter.
        if (!body || Bool(*body, "isKinematic")) return;
        // A body without gravity floats where it stands until the character pushes it.
        if (const Val* gravity = Field(*body, "useGravity"); gravity && !gravity->b) return;
        // One solid collider is enough to hold the item up, and an absent isTrigger counts as
        // solid.
        for (const CompDef& other : l_.objects[i].def->components)
            if (scene::IsA(other.cls, &ClassOf<Collider>()) && !Bool(other, "isTrigger")) return;
        Report(i, *body, "", "this item falls: its only colliders are triggers; give it a solid collider too");
    }

    // ---- the chain of steps
    void Chains() {
        const uint32_t end = site_.object + l_.objects[site_.object].size;
        // Keyed by object index, because a link names an object and not a component. The component
        // is kept so that a loop can be reported at the field that makes the link.
        std::map<uint32_t, std::pair<const CompDef*, uint32_t>> next;  // step -> (its link, the next step)
        for (uint32_t i = site_.object; i < end; ++i)
            for (const CompDef& c : l_.objects[i].def->components)
                for (const auto& [cls, field] : kSteps)
                    if (c.cls->name == cls) {
                        const uint32_t to = Target(c, field);
                        // A step without a link ends its chain. It gets no entry in `next`, and
                        // that is where the walk below stops.
                        if (to == scene::kNone) continue;
                        next[i] = {&c, to};
                        // The prop test comes first, so an active prop gives one report and not
                        // two. An active object without components passes both tests: there is
                        // nothing on it to arm.
                        if (IsProp(to))
                            Report(i, c, field, "links to \"" + PathOf(to) + "\", which is a prop, not a checkpoint or step");
                        else if (l_.objects[to].def->active && !l_.objects[to].def->components.empty())
                            Report(i, c, field, "the next step \"" + PathOf(to) +
                                                    "\" is active from the start, so it is armed before this one is done; "
                                                    "give it active: false");
                    }
        // A link back to a step already done: that step is gone by then, which counts as the last task.
        for (const auto& [from, link] : next) {
            // Each step is tried as a start, and `seen` makes the walk end even in a loop. With
            // links 1 to 2, 2 to 3 and 3 to 2, the walk from 1 stops at 2 and reports nothing, as
            // 1 is outside the loop; the walks from 2 and from 3 return to their start and are
            // reported. A step linked to itself is caught on the first turn.
            std::set<uint32_t> seen{from};
            for (uint32_t at = link.second;;) {
                if (seen.count(at)) {
                    if (at == from)
                        Report(from, *link.first, FieldOf(*link.first),
                               "the chain from here comes back to this step, which is gone by then: the level would "
                               "be won at that link");
                    break;
                }
                seen.insert(at);
                auto it = next.find(at);
                if (it == next.end()) break;
                at = it->second.second;
            }
        }
    }
    // Turns a step component back into the name of its link field. Chains passes components it
    // found through kSteps, so the empty result is not reached from there.
    static const char* FieldOf(const CompDef& c) {
        for (const auto& [cls, field] : kSteps)
            if (c.cls->name == cls) return field;
        return "";
    }
    // Something seen or bumped into and nothing else; an empty object is a deliberate quiet step.
    bool IsProp(uint32_t obj) const {
        // Without this line an empty object would pass the loop below and count as a prop.
        if (l_.objects[obj].def->components.empty()) return false;
        // One component outside the prop list and the colliders is enough to make it a step: a
        // MeshRenderer with a collider is a prop, the same pair with a Success_Trigger is not.
        for (const CompDef& c : l_.objects[obj].def->components)
            if (!In(kPropClasses, c.cls->name) && !scene::IsA(c.cls, &ClassOf<Collider>())) return false;
        return true;
    }

    // ---- the level flow at this index
    void FindRoster() {
        for (uint32_t i = 0; i < l_.objects.size(); ++i)
            if (const CompDef* roster = Comp(i, "PlayerActive")) {
                // `fits` turns the position in the list into the preset letter of that character.
                // Empty entries are left out, which is harmless here because the letter is stored
                // with the root.
                auto add = [&](std::string_view field, auto fits) {
                    if (const Val* v = Field(*roster, field))
                        for (size_t k = 0; k < v->items.size(); ++k)
                            if (v->items[k].target != scene::kNone) roster_.push_back({v->items[k].target, fits(k)});
                };
                // Position decides for humans: entry 0 is A and entry 1 is B. Later entries get
                // '?', which OutOfPlay passes over, so references to them are not reported.
                add("Player", [](size_t k) { return k == 0 ? 'A' : k == 1 ? 'B' : '?'; });
                add("Dogs", [](size_t) { return 'D'; });
                add("Puppies", [](size_t) { return 'P'; });
            }
        for (uint32_t i = 0; i < l_.objects.size(); ++i)
            if (const CompDef* gm = Comp(i, "GameManager"))
                if (const Val* v = Field(*gm, "CfppButtons"))
                    for (size_t k = 0; k < v->items.size(); ++k) buttons_.push_back(v->items[k].target);
    }

    // A playable character the level flow leaves out of this level.
    const char* OutOfPlay(uint32_t target) const {
        // Presets and roster letters share one alphabet except for Q, which also accepts the
        // puppies and is therefore compared as P.
        const char preset = static_cast<char>(level::PresetOf(site_.mode, site_.index));
        const char wanted = preset == 'Q' ? 'P' : preset;
        for (const auto& [root, kind] : roster_) {
            // A reference counts if it points at the character's root or anything below it. With a
            // dog rooted at 200 and size 30, a link to 215 in a level of preset A returns "a dog";
            // in a level of preset D the entry is skipped and the result is null.
            if (kind == '?' || kind == wanted) continue;
            const uint32_t end = root + l_.objects[root].size;
            if (target >= root && target < end) return kind == 'A' ? "the first human" : kind == 'B' ? "the second human"
                                                    : kind == 'D' ? "a dog" : "a puppy";
        }
        return nullptr;
    }

    void CharacterRefs(uint32_t i, const CompDef& c) {
        // The second animal of a two-character level is brought into play by `twoplayer` itself.
        const bool bringsIntoPlay = c.cls->name == "twoplayer" || switchesControl_;
        // Local to one component, so a list with five links into the same dog gives one warning,
        // while another field or component gets its own.
        std::set<std::string> reported;  // once per field
        // Descends into lists and records but hands down the name of the outermost field, which is
        // the one Report can find on the component.
        std::function<void(const Val&, const std::string&)> look = [&](const Val& v, const std::string& field) {
            if (v.ref && v.target != scene::kNone) {
                if (const char* who = bringsIntoPlay || reported.count(field) ? nullptr : OutOfPlay(v.target))
                    reported.insert(field), Report(i, c, field, "\"" + PathOf(v.target) + "\" belongs to " + who + ", who is not in play in " +
                                            kLevelModes[site_.mode] + " level " + std::to_string(site_.index) +
                                            " (the level flow gives it " +
                                            level::PresetName(level::PresetOf(site_.mode, site_.index)) + ")",
                           true);
                // Applies even where the character test is waived, and is not limited to once per
                // field. The link has to name the button's own object; one to a child of it is not
                // matched.
                for (size_t b = 0; b < buttons_.size(); ++b)
                    if (buttons_[b] != scene::kNone && v.target == buttons_[b] &&
                        !level::ButtonShown(site_.mode, site_.index, static_cast<int>(b)))
                        Report(i, c, field, "touch button " + std::to_string(b) + " (\"" + PathOf(v.target) +
                                                "\") is not shown in this level by the level flow",
                               true);
            }
            for (const Val& item : v.items) look(item, field);
        };
        for (const Val& v : c.fields) look(v, v.field->name);
    }

    // `intro: none`: the level's own opening shows the instruction box (a cutscene, or a camera path
    // that ends in it); without one the controls never come on.
    void OwnOpening(uint32_t end) {
        // A level site may have no definition component; then there is no `intro` to read and the
        // check ends quietly.
        const Val* intro = site_.def ? Field(*site_.def, "intro") : nullptr;
        const bool none = intro && std::any_of(intro->items.begin(), intro->items.end(),
                                               [](const Val& v) { return v.field->name == "none" && v.b; });
        if (!none) return;
        // One of the three classes anywhere in the branch settles it; whether that opening really
        // ends in the instruction box is not checked.
        for (uint32_t j = site_.object; j < end; ++j)
            if (Comp(j, "Game_CutScene") || Comp(j, "Cutscene_Manager") || Comp(j, "myPath")) return;
        // Pushed directly because the path names "level.intro" and not a component class. `intro`
        // cannot be null here, since `none` is true only when it was found.
        errors_.push_back(scene::MakeError(intro->loc, "objects/" + PathOf(site_.object) + "/level.intro",
                                           "intro: none leaves the instruction box to the level's own opening "
                                           "cutscene (Game_CutScene, Cutscene_Manager or myPath), and this level has none"));
    }

    // A level object named like a root object of the scene: in the level's paths the name means the
    // level's own object, which a reader (or the writer) easily takes for the root one.
    void ShadowedRoots(uint32_t end) {
        std::set<std::string> roots;
        // Stepping by size jumps over each subtree and so lands on roots alone: with roots of size
        // 5 and 40, the visited indices are 0, 5 and 45. A size counts the object itself, so the
        // step is at least 1.
        for (uint32_t r = 0; r < l_.objects.size(); r += l_.objects[r].size) roots.insert(l_.objects[r].def->name);
        // The same stepping, started just behind the level's root, visits its direct children;
        // deeper objects of the same name are not reported.
        for (uint32_t c = site_.object + 1; c < end; c += l_.objects[c].size)
            if (roots.count(l_.objects[c].def->name)) {
                errors_.push_back(scene::MakeError(l_.objects[c].def->loc, "objects/" + PathOf(c),
                                                   "\"" + l_.objects[c].def->name +
                                                       "\" is also a root object of the scene; in this level's paths it "
                                                       "names the level's own object"));
                // A warning, because the name is legal and merely easy to misread.
                errors_.back().warning = true;
            }
    }

    const Linked& l_;
    std::vector<SceneError>& errors_;
    // Valid from the moment Run assigns it; FindRoster and CopySources run earlier and must not
    // read it.
    LevelSite site_;
    bool switchesControl_ = false;  // the level hands the controls to another character
    std::vector<std::pair<uint32_t, char>> roster_;  // character roots, by preset letter
    std::vector<uint32_t> buttons_;                  // the touch buttons 0..3
};

// The value is not used; initialising it registers the check at program start. A new checker is
// built for each call, so no roster or level carries over between scenes.
[[maybe_unused]] const int kLevelChecks =
    RegisterSceneCheck([](const Linked& linked, const scene::Builder&, std::vector<SceneError>& errors) {
        LevelChecker(linked, errors).Run();
    });

// These checks run on the typed component rather than the linked file data, and hand the list's
// length to the shared BreedList rule.
[[maybe_unused]] const int kBreedLists[] = {
    RegisterComponentCheck<script_changer>([](const script_changer& s, CheckReport& report) {
        report.BreedList("total_Player", s.total_Player.size());
    }),
    RegisterComponentCheck<lookat>([](const lookat& s, CheckReport& report) {
        // Without `ifplayer` the length of `Players` is left unchecked.
        if (s.ifplayer) report.BreedList("Players", s.Players.size());
    }),
};

// Equal values pass: a quantity of 3 with limit 3 is accepted, 4 with limit 3 is an error naming
// the item's index.
[[maybe_unused]] const int kStoreLimits = RegisterComponentCheck<onlinestore>([](const onlinestore& s, CheckReport& report) {
    for (size_t k = 0; k < s.No_of_items.size(); ++k)
        if (s.No_of_items[k].Quantity_of_item > s.No_of_items[k].limit)
            report.Error("No_of_items", "item " + std::to_string(k) + " starts with Quantity_of_item " +
                                            std::to_string(s.No_of_items[k].Quantity_of_item) + " above its limit " +
                                            std::to_string(s.No_of_items[k].limit) + ": the store never closes");
});

}  // namespace

}  // namespace bv
