// Poses a character model built of parts by the state its animator is in. Each pose names the
// animator state it belongs to and the parts it turns away from their rest pose, with an optional
// swing back and forth while the state plays (legs in a walk, a wagging tail), so a player sees what
// the character does: walk, run, jump, sit, idle. Parts the state's pose does not name ease back to
// their rest pose; a state without a pose rests the whole model.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bv {

class Animator;

class PosedModel : public Behaviour {
public:
    struct PartPose {
        Ref<GameObject> part;
        Vec3 angles{0, 0, 0};  // Euler degrees added to the rest pose
        Vec3 swing{0, 0, 0};   // Euler degrees at the peak of each swing, either way
        float phase = 0;       // in cycles: 0.5 swings opposite to 0
        Vec3 offset{0, 0, 0};  // metres the part moves from its rest place (a sitting dog's haunches)
        float lift = 0;        // metres the part rises at the peak of each swing (a hop, a bob)
        static void Reflect(RecordInfo<PartPose>& r);
    };
    struct Pose {
        std::string state;  // the animator state, base layer
        float cycles = 1;   // swings per second
        std::vector<PartPose> parts;
        static void Reflect(RecordInfo<Pose>& r);
    };

    std::vector<Pose> poses;
    float ease = 12;  // how quickly parts reach the pose (per second)
    // Whose state poses the model: unset, the animator on the model's own object. A playable figure
    // whose animator sits on the character (the cook of a kitchen step) names that one.
    Ref<Animator> animator;

    void Start() override;
    void LateUpdate() override;

    static void Reflect(ClassInfo<PosedModel>& c);

private:
    struct Rest {
        Ref<GameObject> part;
        Vec3 position;
        Quat rotation;
        Quat target;
        Vec3 targetPosition;
    };
    size_t RestOf(const GameObject* part) const;

    std::vector<Rest> rests_;
    std::vector<std::vector<size_t>> restIndex_;  // per pose, per part: its entry in rests_
    float time_ = 0;
};

}  // namespace bv
