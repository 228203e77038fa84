// The pet-store visit inside a level: the entrance that hands over to the store's camera and panel,
// the panel's two pages, and the choice of a dog or a puppy with a camera that glides from one
// candidate to the next. A chosen dog walks off on its patrol; a chosen puppy follows the family to
// the car.
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/audio.h"
#include "platform/physics/collider.h"

namespace bv {

class choosedog : public Behaviour {
public:
    std::vector<Ref<GameObject>> dogs;       // the candidates
    std::vector<Ref<GameObject>> positions;  // camera viewpoint per candidate
    Ref<GameObject> selectdogcam, maincam;
    Ref<GameObject> maincanvas, controlscanvas, selectdogscanvas, mapcnvas;
    Ref<GameObject> cornercam;  // where the camera goes once a dog is chosen
    Ref<GameObject> car, car_p;
    std::vector<Ref<GameObject>> Tutorial;  // two hints
    Ref<Button> Buy;
    int currdog = 0;
    bool constraints = false;  // free the chosen dog's rigid body
    float totaltime = 1;       // seconds the camera glides
    Ref<GameObject> target;
    int temp = 0;
    float timepassed = 0;

    void Start() override;
    void Update() override;
    void showdog(int candidate);
    void Choose();
    void Choose_puppy();

    static void Reflect(ClassInfo<choosedog>& c);

private:
    // The glide runs from the camera's pose at its start to the candidate's viewpoint, both taken then.
    void StartGlide();
    Sequence StartDog(int dog);
    Vec3 fromPosition_{0, 0, 0};
    Quat fromRotation_ = kIdentity;
    Ref<GameObject> view_;
};

class on_store_panel : public Behaviour {
public:
    Ref<GameObject> Store, still_cam, main_cam;

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(ClassInfo<on_store_panel>& c);

private:
    Sequence ShowStore();
};

class storepanel : public Behaviour {
public:
    std::vector<Ref<GameObject>> First, Second;  // the two pages
    AssetRef<AudioClip> ButonClick;

    void Start() override;
    void first();
    void second();
    void Hide(Ref<GameObject> item);
    void Show(Ref<GameObject> item);

    static void Reflect(ClassInfo<storepanel>& c);
};

}  // namespace bv
