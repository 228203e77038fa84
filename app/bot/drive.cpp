// Driving the family car. Getting in: with nothing else to walk to, the character walks into the
// car's volume while it can be entered, and presses the enter button once it shows. Driving: the
// pedal and the steering axes ("Vertical", "Horizontal", as the arrow keys and the on-screen pedals
// give them) take the car into the nearest armed checkpoint, and once none is left, into an exit
// zone, whose exit button is then pressed.
#include <algorithm>
#include <cmath>

#include "bot.h"
#include "npc/car.h"
#include "platform/kits/ui.h"
#include "strategy.h"

namespace bv {
namespace {

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

car_enter_exit* TheCar() {
    car_enter_exit* car = car_enter_exit::Instance.get();
    return car && car->isActiveAndEnabled() ? car : nullptr;
}

Button* Shown(const Ref<GameObject>& go) {
    Button* b = go && go->activeInHierarchy() ? go->GetComponent<Button>() : nullptr;
    return b && b->IsInteractable() ? b : nullptr;
}

class Drive : public Strategy {
public:
    // The steering angle that turns the wheel fully, and the distance at which the car slows down.
    static constexpr float kFullSteerDegrees = 25;
    static constexpr float kSlowDistance = 6;

    bool Play(Bot& bot) override {
        car_enter_exit* car = TheCar();
        if (!car) return false;
        if (!car->car_controls) {
            if (Button* enter = Shown(car->btn))
                return bot.Press(*enter, "getting into the car with %s"), true;
            return false;
        }
        GameObject& body = car->gameObject();
        GameObject* target = nullptr;
        float best = 0;
        for (GameObject* armed : bot.armed()) {
            if (bot.Entered(*armed)) continue;
            const float d = glm::length(Flat(armed->transform().position() - body.transform().position()));
            if (!target || d < best) target = armed, best = d;
        }
        if (!target) {
            exits_.clear();
            Button* out = nullptr;
            bot.Each<car_exit>([&](GameObject& go, car_exit& zone) {
                if (Button* b = Shown(zone.btn)) out = b;
                exits_.push_back(&go);
            });
            if (out) return bot.Press(*out, "getting out of the car with %s"), true;
            if (!exits_.empty()) target = exits_.front();
        }
        if (!target) {
            bot.Doing("waiting in the car %s for a checkpoint to drive to", &body);
            return true;
        }
        if (InsideTrigger(*target, body) == 1) {
            bot.MarkEntered(*target);
            bot.Pedals(0, 0);
            bot.Doing("waiting in the car at %s", target);
            return true;
        }
        const Vec3 to = Flat(target->transform().position() - body.transform().position());
        const Vec3 forward = Flat(body.transform().forward());
        const float angle = std::atan2(forward.x * to.z - forward.z * to.x, glm::dot(forward, to));  // left +
        const float steer = std::clamp(-glm::degrees(angle) / kFullSteerDegrees, -1.0f, 1.0f);
        const float throttle = std::fabs(glm::degrees(angle)) > 90 ? 0.3f
                               : glm::length(to) < kSlowDistance   ? 0.5f
                                                                   : 1;
        bot.Pedals(throttle, steer);
        bot.Doing("driving the car to %s", target);
        return true;
    }

private:
    std::vector<GameObject*> exits_;  // this frame's exit zones, kept for its storage
};

// Walks to the car when it can be entered and nothing else is armed.
class BoardCar : public Strategy {
public:
    bool Play(Bot& bot) override {
        car_enter_exit* car = TheCar();
        if (!car || car->car_controls || !bot.player() ||
            InsideTrigger(car->gameObject(), *bot.player()) == -1)
            return false;
        GameObject& body = car->gameObject();
        if (!bot.Entered(body) && bot.WalkTo(body, 1, "walking to the car %s") == Walker::Step::Walking)
            return true;
        bot.MarkEntered(body);
        bot.Doing("waiting at the car %s for its enter button", &body);
        return true;
    }
};

}  // namespace

std::unique_ptr<Strategy> MakeDrive() { return std::make_unique<Drive>(); }
std::unique_ptr<Strategy> MakeBoardCar() { return std::make_unique<BoardCar>(); }

}  // namespace bv
