// The checkpoint kind that plays a conversation. When the character walks in, the dialogue panel
// opens on the current line and the speaker's talk animation starts; the panel's next button steps
// through the lines. After the last line the panel closes and the chain goes on (or the level is
// won). Driving the family car in skips the talk: it only chains on, or ends the drive and the level.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/animator.h"

namespace bv {

class GameManager;

// One line of a conversation.
struct DialogueControl {
    std::string DialogueStatment;
    AssetRef<AnimationClip> talk;  // the speaker's state, by the clip's name
    Ref<Animator> player;          // the speaker
    bool AfterChatOn = false;      // reached by NextDialogue: show OnObject
    Ref<GameObject> OnObject;

    static void Reflect(RecordInfo<DialogueControl>& r);
};

class Talking_Checkpoint : public Behaviour {
public:
    Ref<GameManager> GM;
    Ref<GameObject> NextCheckPoint;  // none: the level's last task
    Ref<GameObject> focus_on_this;   // the character keeps looking at it
    Ref<GameObject> Rotation_towrd;
    Ref<GameObject> Player;
    Ref<GameObject> lerpPos;
    bool need_to_off = false;  // every entry: off_item off, On_item on
    std::vector<Ref<GameObject>> off_item;
    std::vector<Ref<GameObject>> On_item;
    bool NoTLerp = false;  // at the end, give the controls back instead of the camera glide
    std::vector<DialogueControl> dialogue;
    Ref<Image> DialoguePanel;
    Ref<Text> DialogueText;
    int i = 0;  // the current line
    bool positionset = false;
    bool rotationset = false;
    bool joyStickoff = false;
    bool offjoystick_ifnext = false;
    bool FollowPointchange = false;
    Ref<GameObject> FollowPoint;
    Ref<GameObject> TempFollowPoint;
    float y = 0;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    void NextDialogue();

    static void Reflect(ClassInfo<Talking_Checkpoint>& c);

private:
    void EnterOnFoot(GameObject& character);
    void DriveThrough();
    void Register();
    void ShowLine(const DialogueControl& line);
    void HandBack();
};

}  // namespace bv
