#include "level/success_trigger.h"

#include "level/game_manager.h"
#include "platform/media/render.h"
#include "platform/physics/collider.h"

namespace bv {

void Success_Trigger::Reflect(ClassInfo<Success_Trigger>& c) {
    c.Field("GM", &Success_Trigger::GM).Operation("StayinParking", &Success_Trigger::StayinParking);
}
BV_REGISTER_COMPONENT(Success_Trigger);

void Success_Trigger::Start() {
    if (GameManager::Instance) GM = GameManager::Instance;
    else GM = world().FindObjectOfType<GameManager>();
}

GameManager* Success_Trigger::Manager() {
    // A task can finish the level in the same first frame as this component's own; take the instance.
    if (!GM) Start();
    return GM.get();
}

void Success_Trigger::StayinParking() {
    GameManager* gm = Manager();
    if (!gm) {
        LogWarning("Success_Trigger on '" + gameObject().name + "': no GameManager in the scene");
        return;
    }
    if (gm->levelWon()) {
        // A second goal or a second entry must not advance progress and pay again.
        LogInfo("Success_Trigger on '" + gameObject().name + "': the level is already won");
        return;
    }
    gm->MarkLevelWon();
    level::SetShown(gm->MapCanvas, false);
    gm->OnSuccessCam();
    gm->Invoke(&GameManager::LevelComplete, 2);
    gm->Invoke(&GameManager::OffSuccessCam, 5);
    gm->Invoke(&GameManager::ShowSuccessBox, 4);
}

void Success_Trigger::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    StayinParking();  // once per level; the rest on every entry
    GameManager* gm = Manager();
    if (!gm) return;
    gm->HideGameGUI();
    if (gm->VehicleCanvas) gm->VehicleCanvas->SetEnabled(false);
    if (auto* particles = GetComponent<ParticleSystem>()) particles->Stop();
}

void WinLevel() {
    auto gm = GameManager::Instance;
    if (!gm) {
        LogWarning("the level cannot be won: no GameManager in the scene");
        return;
    }
    auto* won = gm->GetComponent<Success_Trigger>();
    if (!won) won = gm->gameObject().AddComponent<Success_Trigger>();
    won->StayinParking();
}

}  // namespace bv
