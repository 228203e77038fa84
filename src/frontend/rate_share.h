// The rating box and the share button.
//   RateUs  one to five stars with a matching face; a rating above three opens the store page;
//           closing the box in any way brings up the level's success box
//   Share   sends the app's store link through the platform's share sheet
#pragma once
#include <string>
#include <vector>

#include "level/game_manager.h"
#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/animator.h"

namespace bv {

class RateUs : public Behaviour {
public:
    Ref<Button> Submit_Btn;
    std::vector<Ref<GameObject>> Stars;
    std::vector<Ref<GameObject>> Emojies;  // by rating, 1 to 5
    int Rating = 0;
    Ref<GameObject> star_Panel;
    Ref<GameObject> feedback_Panel;
    Ref<Animator> MyAnim;
    Ref<GameManager> GM;  // unset: the running level's

    void Start() override;
    void PickStar(int value);
    void SubmitRating();
    void RatingDone();
    void Later();
    void Successbox();

    static void Reflect(ClassInfo<RateUs>& c);

private:
    GameManager* Manager();
};

class Share : public Behaviour {
public:
    std::string subject = "Barkvale";
    std::string body;  // the store page's web address; built from the package id when empty

    void Awake() override;
    void andriosTxtsharing();

    static void Reflect(ClassInfo<Share>& c);

private:
    Sequence ShareAfterTwoFrames();
};

}  // namespace bv
