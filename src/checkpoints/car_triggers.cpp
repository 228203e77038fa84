/*
 * Halts a tagged car that enters a trigger, and takes the character out of the car soon after the
 * level starts. The two scripts share no state: drag works on the collider it is given, start on
 * the car_enter_exit instance.
 */
#include "checkpoints/car_triggers.h"

#include "checkpoints/checkpoint_common.h"
#include "level/game_manager.h"
#include "npc/car.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle.h"

namespace bv {

// ---- drag ----------------------------------------------------------------------------------------

void drag::Reflect(ClassInfo<drag>& c) {
    c.Field("exit_car", &drag::exit_car).Field("car", &drag::car).Field("Joystick", &drag::Joystick);
}
BV_REGISTER_COMPONENT(drag);

void drag::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Car")) return;
    // The car's collider may sit on a part of it: the body and the engine are found above it.
    Rigidbody* body = other.attachedRigidbody();
    // Without an attached rigidbody the collider's own object counts as the car and its drag is
    // left alone; the engine search still climbs from there.
    car = body ? &body->gameObject() : &other.gameObject();
    if (body) body->drag = 6;
    if (auto* engine = car->GetComponentInParent<CarController>()) engine->StopEngine();
    // Joystick has an effect only together with exit_car, since it is read after this return.
    if (!exit_car) return;
    if (GameManager* gm = checkpoints::Manager()) {
        gm->ImageFade();
        if (Joystick) level::SetShown(gm->Joystick, true);
    }
}

// ---- start ---------------------------------------------------------------------------------------

void start::Reflect(ClassInfo<start>& c) { c.Operation("GetOut", &start::GetOut); }
BV_REGISTER_COMPONENT(start);

void start::Start() { Invoke(&start::GetOut, 1); }

void start::GetOut() {
    if (car_enter_exit::Instance) car_enter_exit::Instance->Ext();
}

}  // namespace bv
