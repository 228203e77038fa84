// A level file's own facts (content/scenes/gameplay/<mode>/<NN>.yaml, its `level:` map): the
// instruction, the start pose, the intro flight, the task counter's record and the reward. It sits on
// the level's branch root; when the scene is built, the level controller's per-index tables are
// filled from every level file found (FillLevelTables), so the controller reads them as before.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "checkpoints/task_game.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_error.h"

namespace bv {

namespace scene {
struct Linked;
struct CompDef;
class Builder;
}  // namespace scene

class LevelFile : public Component {
public:
    struct Pose {
        Vec3 position{0, 0, 0};
        Quat rotation = kIdentity;
        static void Reflect(RecordInfo<Pose>& r);
    };
    // The camera flies from `from` towards `to` for `time` seconds, then the instruction box opens.
    // `none`: the level opens with a cutscene of its own instead (it shows the box).
    struct Intro {
        Pose from, to;
        float time = 3;
        bool none = false;
        static void Reflect(RecordInfo<Intro>& r);
    };

    std::string instruction;
    Pose start;
    Intro intro;
    QuestID counter;  // the level's Task_Game record
    int reward = -1;  // -1: the shared per-index coin entry

    static void Reflect(ClassInfo<LevelFile>& c);
};

// The level files' mode folders under `Levels`, by mode number.
inline constexpr const char* kLevelModes[] = {"Family", "Training", "Adventure"};

// A level file as the scene compiled it: its branch (an index into `linked.objects`), its mode and
// index (-1 when its folder or its name is none), its level: map and that component's index (null
// and 0 when the file has none).
struct LevelSite {
    uint32_t object = 0;
    int mode = -1, index = -1;
    const scene::CompDef* def = nullptr;
    uint32_t component = 0;
};
std::vector<LevelSite> FindLevelSites(const scene::Linked& linked);

// Fills the level controller's tables from the level files of a built scene; gaps, duplicates,
// indices past the mode's last and missing facts are errors naming the level's file.
void FillLevelTables(const scene::Linked& linked, const scene::Builder& built, World& world, Scene& scene,
                     std::vector<SceneError>& errors);

}  // namespace bv
