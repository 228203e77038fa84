// The checkpoint kind that cuts away to a fixed camera: the character (or the family car) reaches a
// spot, the screen fades, a still camera shows the scene for a few seconds while props are switched,
// then control returns and the next step lights up. With `lookatcam` off it is a quick task that
// switches props and chains on after 0.3 s; it can also park the car, or end on a scene button.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/audio_clip.h"
#include "platform/media/render.h"

namespace bv {

class Camera_chkpoint : public Behaviour {
public:
    Ref<GameObject> NextParticle;  // none: the level's last task
    Ref<GameObject> Player;        // the character or the car that came in
    std::vector<Ref<GameObject>> OnItems;
    std::vector<Ref<GameObject>> OffItems;  // switched off before OnItems come on
    float onof_time = 3;
    Ref<GameObject> Canvas;  // a HUD object hidden for the task
    Ref<Button> ActionButton;
    AssetRef<AudioClip> ActionSound;
    bool lookatcam = false;  // the camera variant
    Ref<bv::Camera> Maincamera;
    Ref<bv::Camera> Stillcam;
    float time = 5;  // how long the still camera stays
    bool ofobject_imidiaitely = false;
    bool setpositionandrotation = false;
    Ref<GameObject> spawnpoint;
    bool endontime = false;
    float endtime = 0;
    bool endonbutton = false;  // the cut ends through a scene binding
    bool changepositiom = false;  // park the car at `spawnposition`
    Ref<GameObject> spawnposition;
    bool animation = false;
    std::string animation_name;
    bool holdwalk = false;
    bool holdwalkfalse = false;
    bool holdwalkdoublearm_player = false;
    Ref<GameObject> holdwalkstop_obj;
    bool openspikes = false;
    float open_time = 0;
    Ref<GameObject> spikes;
    bool enable_end = false;
    std::vector<Ref<GameObject>> enables;
    bool disable_end = false;
    std::vector<Ref<GameObject>> disables;
    bool success_wait = false;  // the level-won sequence 2 s after the end
    bool sound = false;         // play `clip` `stime` seconds in, once
    AssetRef<AudioClip> clip;
    float stime = 0;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void CheckPointTask();
    void ItemChange();
    void camerachange();
    void checkpoint_status();
    void showcanvas();
    void task_function();
    void comp();
    void audio();

    static void Reflect(ClassInfo<Camera_chkpoint>& c);

private:
    Sequence LookAtCamera();
    Sequence Parking();
    Ref<GameObject> PlayerModel() const;

    Button::ListenerId listener_ = 0;
};

}  // namespace bv
