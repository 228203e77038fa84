// The example component of docs/components.md, compiled and tested here so the page stays true.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "support/test_support.h"

namespace bv {

// A food bowl: the dog eats from it while it stands within reach; an empty bowl hides its food,
// says so, and refills after a while.
class FoodBowl : public Behaviour {
public:
    float portions = 3;      // how much food is in it
    float eatPerSecond = 1;  // how fast the dog eats
    float reach = 1.5f;      // metres from the bowl
    float refillSeconds = 5;
    Ref<GameObject> dog;
    Ref<GameObject> food;  // the model of the food, hidden while empty

    void Awake() override { full_ = portions; }

    void Update() override {
        if (!dog || portions <= 0) return;
        if (glm::distance(dog->transform().position(), transform().position()) > reach) return;
        portions = std::max(0.0f, portions - eatPerSecond * time().deltaTime);
        if (portions <= 0) StartSequence(Emptied());
    }

    void Refill() {
        portions = full_;
        if (food) food->SetActive(true);
    }

    static void Reflect(ClassInfo<FoodBowl>& c) {
        c.Field("portions", &FoodBowl::portions)
            .Field("eatPerSecond", &FoodBowl::eatPerSecond)
            .Field("reach", &FoodBowl::reach)
            .Field("refillSeconds", &FoodBowl::refillSeconds)
            .Field("dog", &FoodBowl::dog)
            .Field("food", &FoodBowl::food)
            .Operation("Refill", &FoodBowl::Refill);
    }

private:
    Sequence Emptied() {
        co_await WaitSeconds(0.5f);  // the last bite
        if (food) food->SetActive(false);
        LogInfo("the bowl is empty");
        Invoke(&FoodBowl::Refill, refillSeconds);
    }

    float full_ = 0;
};
BV_REGISTER_COMPONENT(FoodBowl);

namespace {

TEST(FoodBowl, EmptiesWhileTheDogEatsThenRefills) {
    test::LogCapture log;
    World world;
    GameObject* dog = world.CreateObject("Dog");
    GameObject* bowl = world.CreateObject("Bowl");
    GameObject* food = world.CreateObject("Food", bowl);
    bowl->transform().SetPosition(Vec3(1, 0, 0));
    auto* b = bowl->AddComponent<FoodBowl>();
    b->dog = dog;
    b->food = food;
    constexpr float kDt = 0.1f;

    world.StepSeconds(2, kDt);
    EXPECT_NEAR(b->portions, 1, 0.15f);
    world.StepSeconds(2, kDt);  // empty, and the last bite taken
    EXPECT_EQ(b->portions, 0);
    EXPECT_FALSE(food->activeSelf());
    EXPECT_TRUE(log.Contains("the bowl is empty"));
    EXPECT_TRUE(b->IsInvoking(&FoodBowl::Refill));

    dog->transform().SetPosition(Vec3(10, 0, 0));  // away, so the refill stays full
    world.StepSeconds(5, kDt);
    EXPECT_EQ(b->portions, 3);
    EXPECT_TRUE(food->activeSelf());
}

}  // namespace
}  // namespace bv
