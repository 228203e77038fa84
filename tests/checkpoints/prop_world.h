// The checkpoint fixture with what the prop scripts add: props with a trigger volume and a floating
// rigid body, the level's task counter, the hit sounds of the level controller, and the character
// taking another tag to stand for something else walking in.
#pragma once
#include <memory>
#include <string>

#include "checkpoint_world.h"
#include "checkpoints/task_game.h"
#include "platform/media/audio_clip.h"
#include "platform/physics/rigidbody.h"

namespace bv::test {

class PropWorld : public CheckpointWorld {
public:
    PropWorld() {
        gm->hitsount = Sound("prop_hit");
        gm->Breakthings = Sound("prop_break");
        gm->picksound_ = Sound("prop_pick");
    }

    static const AudioClip* Sound(const std::string& name) {
        auto clip = std::make_unique<AudioClip>();
        clip->name = name;
        std::string error;
        SynthesizeClip("tone 440 Hz 0.1 s", *clip, error);
        return static_cast<const AudioClip*>(Assets::Add(AudioClip::kAssetType, std::move(clip)));
    }
    static int Played(const std::string& clip) { return Audio::silent()->CountOf(clip); }

    // A volume that floats (no gravity) and can be pushed, turned `yaw` degrees about the vertical.
    template <class T>
    T* Body(const std::string& name, Vec3 at, float yaw = 0) {
        T* c = Checkpoint<T>(name, at);
        c->transform().SetEulerAngles({0, yaw, 0});
        c->gameObject().template AddComponent<Rigidbody>()->useGravity = false;
        return c;
    }
    static Vec3 Velocity(Component* c) { return c->GetComponent<Rigidbody>()->velocity(); }

    // The level's task counter, winning at `target`.
    Task_Game* Counter(int target) {
        GameObject* go = world.CreateObject("Tasks", Branch(0, 0));
        go->AddComponent<Success_Trigger>();
        auto* task = go->AddComponent<Task_Game>();
        QuestID q;
        q.scoretarget = target;
        task->QID = {q};
        Step();
        return task;
    }

    // The character walks in as something other than the player.
    void WalkInAs(const std::string& tag, GameObject* volume) {
        hero->tag = tag;
        WalkInto(volume);
    }
};

}  // namespace bv::test
