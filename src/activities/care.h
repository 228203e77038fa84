// Care tasks and household objects: the feeding and medicine stations where the character puts down
// medicine (and food) for the dogs, a dog that starts eating, a milk bowl that fills, the pharmacy
// shelf, the mother's scripted picks of the door key and the TV remote, and the automatic doors.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/media/render.h"

namespace bv {

class Animator;
class Patrol;

// What the two stations share: the arrival, the hidden HUD and the medicine button shown 1 s later.
class CareStation : public Behaviour {
public:
    Ref<GameObject> personcam;
    Ref<GameObject> othercam;
    Ref<GameObject> player;  // acts at the station: its animator plays the steps
    std::string Animation_name;  // not read
    Ref<GameObject> medicine;
    Ref<GameObject> meddrop_btn;
    Ref<GameObject> chkpoint;
    Ref<GameObject> player_position;
    Ref<GameObject> Setting, pause, skiplevel, Scorebar;
    bool success_chk = true;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;

    void ShowMedicineButton();

protected:
    virtual void Arrived() {}
    void PlayOnPlayer(const char* state) const;
    // The shared start of the medicine button: click, button gone, the state, joystick and map hidden.
    void StartMedicine(const char* state);
    // The level is won once; the station's own part runs first.
    bool FirstSuccess();
};

class fooddrop : public CareStation {
public:
    Ref<GameObject> food;
    Ref<GameObject> fooddrop_btn;
    Ref<GameObject> particles;

    void medcine_drop();
    void MedicinePlaced();
    void Food_drop();
    void success();

    static void Reflect(ClassInfo<fooddrop>& c);

protected:
    void Arrived() override;

private:
    bool dropped_ = false;  // the food button acts once
};

class Drop_Medicine : public CareStation {
public:
    std::vector<Ref<GameObject>> DogEat;  // four dogs

    void medcine_drop();
    void success();

    static void Reflect(ClassInfo<Drop_Medicine>& c);
};

// A dog walking in turns to this object's heading and starts eating; the trigger then goes.
class EatMed : public Behaviour {
public:
    Ref<GameObject> player;  // the dog that came

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<EatMed>& c);
};

// A milk box pours into the bowl; under a fade the scene's items are switched.
class milk_in_bowl : public Behaviour {
public:
    Ref<GameObject> button;
    std::vector<Ref<GameObject>> offitems;
    std::vector<Ref<GameObject>> onitems;
    Ref<GameObject> animated_milk_box;
    AssetRef<Material> real_material;
    Ref<GameObject> milk_animated;
    Ref<GameObject> Particles;

    void Start() override;

    void milk_on_bowl();
    void StartFade();
    void SwitchItems();

    static void Reflect(ClassInfo<milk_in_bowl>& c);
};

// The pharmacy shelf: the pharmacist walking by stops, picks the medicine up and walks on. Once.
class med_on : public Behaviour {
public:
    Ref<GameObject> medicn;
    Ref<GameObject> parmacist;  // the one who came
    bool stop_on = false;
    Ref<GameObject> stopp;

    void OnTriggerEnter(Collider& other) override;

    void PickMedicine();
    void WalkOn();

    static void Reflect(ClassInfo<med_on>& c);

private:
    Patrol* PharmacistPatrol() const;
};

// The mother picks the key off the ground under a still camera, then follows the character.
class opendoorwithkey : public Behaviour {
public:
    Ref<GameObject> mom;
    Ref<Animator> Anim;  // the mother's, taken on the first frame
    std::string pickRightHand;
    float keypicktime = 1;
    float camera_ontime = 1;
    Ref<GameObject> keyonground, keyinhand, Maincamera, Stillcam;

    void Start() override;

    static void Reflect(ClassInfo<opendoorwithkey>& c);

protected:
    Sequence PickKey();
    virtual Sequence AfterPick();
};

// The same pick for the TV remote; afterwards she points it at the TV and it comes on.
class pickRemote : public opendoorwithkey {
public:
    Ref<GameObject> CameraOn;
    std::string Click;
    Ref<GameObject> Tvtexture;

    static void Reflect(ClassInfo<pickRemote>& c);

protected:
    Sequence AfterPick() override;
};

// An automatic door: anything walking in switches its objects; the door opens while one of its
// opening tags is inside and closes 1 s after one of its closing tags leaves.
class DoorSettings : public Behaviour {
public:
    std::vector<Ref<GameObject>> OnObject;
    std::vector<Ref<GameObject>> OffObject;
    Ref<GameObject> door_with_animator;  // may be empty

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void Close();

    static void Reflect(ClassInfo<DoorSettings>& c);

protected:
    struct Kind {
        const char* animatorBool;
        std::vector<std::string> opening, closing;
    };
    virtual const Kind& kind() const;
    void SetOpen(bool open);
};

class DoorSettings_minus : public DoorSettings {
public:
    static void Reflect(ClassInfo<DoorSettings_minus>& c);

protected:
    const Kind& kind() const override;
};

class DoorSettings_plus : public DoorSettings {
public:
    static void Reflect(ClassInfo<DoorSettings_plus>& c);

protected:
    const Kind& kind() const override;
};

}  // namespace bv
