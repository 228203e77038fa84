// Washing, rinsing and wound care. The wound, the dog's wash and the basin are walked into and
// their buttons pressed as they come. The bath is played with the pointer: the tool bar's soap or
// water button, then the soap rubbed over the soap spots in turn (every pass in or out counts) until
// the bar is full and the soap goes, then the water dragged over each rinse spot; a lone draggable
// image (no spots) is dragged about until it has faded.
#include "activities/washing.h"
#include "walk_in.h"

namespace bv {
namespace {

class Washing : public WalkInStrategy {
public:
    Washing()
        : WalkInStrategy({"walking to the wash %s", "pressing the wash's button %s",
                          "waiting at the wash %s for its scene"}) {}

protected:
    void Find(Bot& bot, std::vector<Task>& out) override {
        bot.Each<CleanWound>([&](GameObject& go, CleanWound& w) {
            Task t{&go, {}};
            for (size_t i = 0; i < w.ActionButton.size() && i < t.buttons.size(); ++i)
                t.buttons[i] = ObjectOf(w.ActionButton[i]);
            out.push_back(t);
        });
        bot.Each<washdog>([&](GameObject& go, washdog&) { out.push_back({&go, {}}); });
        bot.Each<handface_wash>([&](GameObject& go, handface_wash& w) {
            out.push_back({&go, {ObjectOf(w.action_button)}});
        });
    }
};

bool Shown(const Ref<Image>& i) { return i && i->gameObject().activeInHierarchy() && i->enabled(); }
bool Pressable(const Ref<Button>& b) { return b && b->IsInteractable(); }

class Bath : public Strategy {
public:
    // How long one stroke of the soap or the water takes, and a drag of a lone image.
    static constexpr double kStroke = 0.4;
    static constexpr double kFadeDrag = 2.5;

    bool Play(Bot& bot) override {
        if (bot.gesturing()) {
            bot.Doing(stroke_, dragged_.get());
            return true;
        }
        ObjectEnable* bath = nullptr;
        bot.Each<ObjectEnable>([&](GameObject&, ObjectEnable& b) { bath = &b; });
        if (bath) return PlayBath(bot, *bath);
        GameObject* lone = nullptr;
        bot.Each<waterDrag>([&](GameObject& go, waterDrag&) { lone = lone ? lone : &go; });
        if (!lone) return false;
        // Dragged away from where it lies, for longer than its fade.
        const Vec2 at = lone->GetComponent<RectTransform>()
                            ? lone->GetComponent<RectTransform>()->screenRect().center()
                            : Vec2(0);
        return Stroke(bot, *lone, PointerSpot::At(at + Vec2(120, 0)), kFadeDrag,
                      "dragging %s until it fades");
    }

private:
    bool PlayBath(Bot& bot, ObjectEnable& bath) {
        if (Shown(bath.PickBar)) {
            if (Pressable(bath.showerButton))
                return bot.Press(*bath.showerButton, "pressing the bath's soap button %s"), true;
            if (Pressable(bath.WaterButton))
                return bot.Press(*bath.WaterButton, "pressing the bath's water button %s"), true;
        }
        if (Shown(bath.Soap)) {
            spots_.clear();
            bot.Each<Detect>([&](GameObject& go, Detect&) { spots_.push_back(&go); });
            if (spots_.empty()) return bot.Doing("waiting for the bath's soap spots", nullptr), true;
            GameObject* spot = spots_[next_++ % spots_.size()];
            return Stroke(bot, bath.Soap->gameObject(), PointerSpot::On(*spot), kStroke,
                          "rubbing the soap %s over the dog");
        }
        if (Shown(bath.water)) {
            GameObject* spot = nullptr;
            bot.Each<waterDetect>([&](GameObject& go, waterDetect&) { spot = spot ? spot : &go; });
            if (!spot) return bot.Doing("waiting for the bath's rinse spots", nullptr), true;
            return Stroke(bot, bath.water->gameObject(), PointerSpot::On(*spot), kStroke,
                          "rinsing with the water %s");
        }
        bot.Doing("waiting for the bath %s to go on", &bath.gameObject());
        return true;
    }
    bool Stroke(Bot& bot, GameObject& from, const PointerSpot& to, double seconds, const char* what) {
        dragged_ = &from;
        stroke_ = what;
        bot.Drag(from, to, seconds, what);
        return true;
    }

    std::vector<GameObject*> spots_;  // this frame's soap spots, kept for its storage
    size_t next_ = 0;                 // the soap spot to rub next
    Ref<GameObject> dragged_;         // what the stroke under way drags
    const char* stroke_ = "";
};

}  // namespace

std::unique_ptr<Strategy> MakeWashing() { return std::make_unique<Washing>(); }
std::unique_ptr<Strategy> MakeBath() { return std::make_unique<Bath>(); }

}  // namespace bv
