/*
 * Moves and turns objects over time and plays a delayed death, using either sequences that wait
 * between steps or per-frame updates. SmoothLerp and ThrowObject begin on their own in Start, and
 * their operations can start the same sequence again. npc::Lerp waits for its lerp flag, and
 * LerpMe for a tagged character entering its trigger. LerpMe and ThrowObject also use the shared
 * GameManager and skip that part when it is missing.
 */
#include "npc/motion.h"

#include "level/game_manager.h"
#include "platform/media/animator.h"
#include "platform/media/render.h"
#include "platform/physics/collider.h"
#include "player/player_camera.h"
#include "player/roster_slots.h"

namespace bv {

// ---- SmoothLerp -----------------------------------------------------------------------------------

void SmoothLerp::Reflect(ClassInfo<SmoothLerp>& c) {
    c.Field("targetTransform", &SmoothLerp::targetTransform)
        .Field("lerpSpeed", &SmoothLerp::lerpSpeed)
        .Operation("SmoothMoveAndRotate", &SmoothLerp::SmoothMoveAndRotate);
}
BV_REGISTER_COMPONENT(SmoothLerp);

void SmoothLerp::Start() { SmoothMoveAndRotate(); }

void SmoothLerp::SmoothMoveAndRotate() { StartSequence(Glide()); }

// lerpSpeed acts as a duration: elapsed grows at twice the frame time, so 3 gives a glide of about
// 1.5 s. Zero or less skips the loop, and with it the division. t stays below 1, so the object can
// stop short of the goal: with lerpSpeed 1 and frames of 0.125 s, t is 0, 0.25, 0.5 and 0.75,
// leaving about 9% of the way.
Sequence SmoothLerp::Glide() {
    float elapsed = 0;
    while (elapsed < lerpSpeed) {
        const float t = elapsed / lerpSpeed;
        if (targetTransform) {
            // Each frame starts from where the object is now, so the glide eases out.
            const Transform& goal = targetTransform->transform();
            transform().SetPosition(Lerp(transform().position(), goal.position(), t));
            transform().SetRotation(Nlerp(transform().rotation(), goal.rotation(), t));
        }
        elapsed += 2 * time().deltaTime;
        co_await NextFrame();
    }
}

// ---- Lerp -----------------------------------------------------------------------------------------

namespace npc {

void Lerp::Reflect(ClassInfo<Lerp>& c) {
    c.Field("lerp", &Lerp::lerp)
        .Field("TotalTime", &Lerp::TotalTime)
        .Field("Timepassed", &Lerp::Timepassed)
        .Field("startp", &Lerp::startp)
        .Field("startR", &Lerp::startR)
        .Field("Obj", &Lerp::Obj)
        .Field("Endp", &Lerp::Endp);
}
BV_REGISTER_COMPONENT(Lerp);

// The start pose is taken once, here. If Obj is moved before lerp is set, it goes back to this
// pose as the move begins.
void Lerp::Start() {
    if (!Obj) return;
    startp = Obj->transform().position();
    startR = Obj->transform().rotation();
}

// Timepassed grows only while lerp is set, so clearing the flag pauses the move. After the end t
// stays 1 and Obj is put on Endp every frame, following it if it moves.
void Lerp::Update() {
    if (!lerp || !Obj || !Endp) return;
    if (Timepassed < TotalTime) Timepassed += time().deltaTime;
    // No time at all to take means the move is already done.
    const float t = TotalTime > 0 ? Clamp01(Timepassed / TotalTime) : 1.0f;
    const Transform& end = Endp->transform();
    Obj->transform().SetPosition(SlerpVector(startp, end.position(), t));
    Obj->transform().SetRotation(Slerp(startR, end.rotation(), t));
}

}  // namespace npc

// ---- LerpMe ---------------------------------------------------------------------------------------

void LerpMe::Reflect(ClassInfo<LerpMe>& c) {
    c.Field("LerpPos", &LerpMe::LerpPos)
        .Field("Move", &LerpMe::Move)
        .Field("Player", &LerpMe::Player)
        .Field("GM", &LerpMe::GM);
}
BV_REGISTER_COMPONENT(LerpMe);

void LerpMe::Start() { GM = GameManager::Instance; }

void LerpMe::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    Player = &other.gameObject();
    LogInfo("Enter");
    Move = true;
    if (!GM || !GM->MainCamera) return;
    if (auto* follow = GM->MainCamera->GetComponent<Player_Camera>()) {
        follow->PositionSet = false;
        follow->MoveCamera();
    }
}

void LerpMe::Update() {
    if (!Move) return;
    LogInfo("lerp");
    if (!Player || !LerpPos) return;
    // An exponential approach: it never quite arrives.
    Transform& body = Player->transform();
    // At 50 frames a second the factor is 4 * 0.02 = 0.08, which closes about 8% of the remaining
    // turn per frame. The position is left alone.
    body.SetRotation(Nlerp(body.rotation(), LerpPos->transform().rotation(), 4 * time().deltaTime));
}

// ---- ThrowObject ----------------------------------------------------------------------------------

void ThrowObject::Reflect(ClassInfo<ThrowObject>& c) {
    c.Field("targetPosition", &ThrowObject::targetPosition)
        .Field("lerpSpeed", &ThrowObject::lerpSpeed)
        .Field("Girl", &ThrowObject::Girl)
        .Field("ElectricShock", &ThrowObject::ElectricShock)
        .Field("Starparticles", &ThrowObject::Starparticles)
        .Operation("StartLerping", &ThrowObject::StartLerping)
        .Operation("LerpToTargetPosition", &ThrowObject::LerpToTargetPosition);
}
BV_REGISTER_COMPONENT(ThrowObject);

// The "Death" trigger comes about 2.3 s after the start: 1.3 s here, then 1 s in Collapse. Calling
// LerpToTargetPosition directly skips the first delay and ElectricShock.
void ThrowObject::Start() { Invoke(&ThrowObject::StartLerping, 1.3f); }

void ThrowObject::StartLerping() {
    if (ElectricShock && GameManager::Instance) GameManager::Instance->Play(ElectricShock, 1);
    LerpToTargetPosition();
}

void ThrowObject::LerpToTargetPosition() { StartSequence(Collapse()); }

Sequence ThrowObject::Collapse() {
    co_await WaitSeconds(1);
    if (auto* a = CharacterAnimator(&gameObject())) a->SetTrigger("Death");
    if (Starparticles) Starparticles->SetActive(true);
    if (Girl) Girl->SetActive(true);
}

}  // namespace bv
