// Two closing checkpoint kinds.
//   AI_bot_checkpoint  a waypoint task for the guide bot: when the bot (not the player) walks in, it
//                      steps the bot on to its next waypoint, can play an animation on the bot and a
//                      pick-up on the player, switches props, can carry an item, and chains on
//   ending_chkpoint    a closing task for the player: the character stops, takes the checkpoint's
//                      heading, the controls hide while an animation plays, then props switch and the
//                      chain goes on or the level ends
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/animator_controller.h"

namespace bv {

class AI_bot_checkpoint : public Behaviour {
public:
    Ref<GameObject> bot;                 // the bot that came in
    AssetRef<AnimationClip> ActionAnim;  // the bot's state; set: the timed variant
    Ref<GameObject> Nextchkpoint;        // none: the level's last task
    bool enable_objects = false;
    std::vector<Ref<GameObject>> On_objects;
    float On_time = 1;
    bool disable_objects = false;
    std::vector<Ref<GameObject>> Off_objects;
    float Off_time = 1;
    Ref<GameObject> Player;  // plays "PickRightHand" with the bot's animation
    bool NeedLerp = false;   // carry Item into Endp at `on`
    bool Startlerp = false;
    Ref<GameObject> Item;
    Vec3 Startp{0, 0, 0};
    Quat StartR = kIdentity;
    Ref<GameObject> Endp;
    float TotalTime = 0;
    float TimePassed = 0;
    bool SuccessNOt = false;  // the last one does not end the level
    bool needon = false;      // untimed variant: still run `on`

    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    void CheckPointTask();
    void wait_for_animation();
    void next_waypoint();
    void on();
    void off();
    void succes();

    static void Reflect(ClassInfo<AI_bot_checkpoint>& c);
};

class ending_chkpoint : public Behaviour {
public:
    Ref<GameObject> Player;
    Ref<GameObject> Mainmodel;  // from the character's animation driver, at every entry
    std::string animation_name;
    bool animation = false;
    Ref<Button> actionbutton;
    Ref<GameObject> Nextparticle;  // none: the level's last task
    std::vector<Ref<GameObject>> onitems;
    std::vector<Ref<GameObject>> offitems;
    float onoff_time = 5;
    Ref<GameObject> hole;

    void OnTriggerEnter(Collider& other) override;

    void task();
    void UI();
    void Next();
    void ItemChange();

    static void Reflect(ClassInfo<ending_chkpoint>& c);

private:
    bool attached_ = false;
};

}  // namespace bv
