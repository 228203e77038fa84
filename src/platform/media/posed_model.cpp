/*
 * Moves the parts of a model each frame toward the pose that matches its animator's current state.
 * Start records the rest transform of the parts the poses name, and an index leading from each
 * pose entry to its rest record. LateUpdate resets the targets to rest, overwrites those of the
 * first matching pose, then eases the live transforms toward them. The indices are built once, so
 * poses and their part lists must not grow or be reordered after Start.
 */
#include "platform/media/posed_model.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/media/animator.h"

namespace bv {

namespace {
constexpr size_t kNone = static_cast<size_t>(-1);  // a pose entry without a part
}  // namespace

void PosedModel::PartPose::Reflect(RecordInfo<PartPose>& r) {
    r.Field("part", &PartPose::part)
        .Field("angles", &PartPose::angles)
        .Field("swing", &PartPose::swing)
        .Field("phase", &PartPose::phase)
        .Field("offset", &PartPose::offset)
        .Field("lift", &PartPose::lift);
}

void PosedModel::Pose::Reflect(RecordInfo<Pose>& r) {
    r.Field("state", &Pose::state).Field("cycles", &Pose::cycles).Field("parts", &Pose::parts);
}

void PosedModel::Reflect(ClassInfo<PosedModel>& c) {
    c.Field("poses", &PosedModel::poses).Field("ease", &PosedModel::ease).Field("animator", &PosedModel::animator);
}

BV_REGISTER_COMPONENT(PosedModel);

size_t PosedModel::RestOf(const GameObject* part) const {
    for (size_t i = 0; i < rests_.size(); ++i)
        if (rests_[i].part.get() == part) return i;
    return rests_.size();
}

void PosedModel::Start() {
    if (!animator) animator = GetComponent<Animator>();
    restIndex_.resize(poses.size());
    for (size_t p = 0; p < poses.size(); ++p) {
        for (const PartPose& pp : poses[p].parts) {
            GameObject* part = pp.part.get();
            size_t i = part ? RestOf(part) : kNone;
            // A part named by several poses gets one shared record, taken from its transform as it
            // stands at Start.
            if (part && i == rests_.size()) {
                const Transform& t = part->transform();
                rests_.push_back({pp.part, t.localPosition, t.localRotation, t.localRotation, t.localPosition});
            }
            restIndex_[p].push_back(i);
        }
    }
}

void PosedModel::LateUpdate() {
    const float dt = world().clock().deltaTime;
    time_ += dt;
    const std::string_view state = animator ? animator->currentState(0) : std::string_view();
    for (Rest& r : rests_) {
        r.target = r.rotation;
        r.targetPosition = r.position;
    }
    for (size_t p = 0; p < poses.size(); ++p) {
        const Pose& pose = poses[p];
        if (pose.state != state) continue;
        for (size_t k = 0; k < pose.parts.size(); ++k) {
            if (restIndex_[p][k] == kNone) continue;
            const PartPose& pp = pose.parts[k];
            Rest& r = rests_[restIndex_[p][k]];
            // With cycles 1 and time 0.25, phase 0 gives a wave of 1 and phase 0.5 gives -1; lift
            // uses the absolute value, so it peaks twice per cycle.
            const float wave = std::sin(6.2831853f * (pose.cycles * time_ + pp.phase));
            r.target = r.rotation * EulerToQuat(pp.angles + pp.swing * wave);
            r.targetPosition = r.position + pp.offset + kUp * (pp.lift * std::fabs(wave));
        }
        break;
    }
    // Exponential easing keeps the speed independent of frame rate: ease 12 at 60 frames per
    // second closes about 18% of the gap each frame.
    const float k = 1 - std::exp(-ease * dt);
    for (Rest& r : rests_) {
        GameObject* part = r.part.get();
        if (!part) continue;
        Transform& t = part->transform();
        t.localRotation = Slerp(t.localRotation, r.target, k);
        t.localPosition += (r.targetPosition - t.localPosition) * k;
    }
}

}  // namespace bv
