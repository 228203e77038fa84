// The care levels' washing: the wound-cleaning timeline with its two presses, the dog wash and its
// timer, the basin wash chained or last, and the bath's soap and water stages played with the pointer.
#include <string>

#include "activities/washing.h"
#include "checkpoints/checkpoint_world.h"
#include "platform/media/audio_clip.h"
#include "uifx/effects.h"

namespace bv::test {
namespace {

// Plays the care tasks against the clock: the tests enter a trigger or press a button, then
// measure when cameras, effects, buttons and the win appear. The Care worlds give the character a
// small animator controller with the parameters and states that the checks read, and Wound adds a
// full set of props to it. The bath has its own world, a canvas on which soap, hose and spots are
// moved as screen elements or dragged through pointer events. In both, fields are filled before
// the first step, and tolerances are given in frames because changes show only at frame ends.
const AnimatorController* CareController(const std::string& name) {
    auto c = std::make_unique<AnimatorController>();
    c->name = name;
    for (const char* p : {"BackPackIdle", "bend", "handwash", "mapshow"}) c->Parameter(p, AnimatorParameterType::Bool);
    const int layer = c->AddLayer("Base");
    for (const char* s : {"idle", "BackPackIdl", "bend", "wash"}) c->State(layer, s);
    return static_cast<const AnimatorController*>(Assets::Add(AnimatorController::kAssetType, std::move(c)));
}

struct Care : CheckpointWorld {
    // Replaces the controller the base world gave the character, so that the states and flags used
    // by the washing code exist.
    Care() { heroModel->GetComponent<Animator>()->runtimeAnimatorController = CareController("care_hero"); }
    // Counts only plays on the game manager's object, matched by the clip's name.
    int Plays(const AudioClip* clip) const { return Audio::silent()->CountOf(clip->name, &gm->gameObject()); }
    bool ControlsShown() const { return gm->Joystick->activeSelf() && gm->CfppButtons[0]->activeSelf(); }
};

// ---- CleanWound

struct Wound : Care {
    // These members are built in order after the base world is complete, so their initialisers may
    // already create objects in it. The constructor body then connects them.
    CleanWound* wound = Checkpoint<CleanWound>("Wound", {10, 0, 0});
    GameObject* next = Volume("Next", {20, 0, 0});
    // The person camera starts on and the close-up off, so the swap in the scene and the swap back
    // at its end can both be seen.
    GameObject* person = Prop("PersonCam", true);
    GameObject* closeUp = Prop("CloseUp", false);
    GameObject* kit = Prop("Kit", true);
    GameObject* hold = Prop("Hold", true);
    GameObject* bandage = Prop("Bandage", true);
    Button* clean = ActionButton("Clean");
    Button* apply = ActionButton("Apply");

    Wound() {
        wound->TotalTime = 2;
        wound->PersonCamera = person;
        wound->CutscneCamera = closeUp;
        wound->ActionButton = {clean, apply};
        wound->Item = kit;
        wound->Endp = hold;
        wound->NeedLerp = true;
        wound->NextParticles = next;
        wound->Bandage = bandage;
        wound->Cleansound = click;
        // Set apart from the kit's starting place, so that the carry has a distance to cover.
        hold->transform().SetPosition({4, 1, 0});
        // The cleaning effects, bandages and sprite fades are parallel lists of four, and a short
        // list is something scene validation reports.
        for (int k = 0; k < 4; ++k) {
            wound->cleanParticles.emplace_back(Prop("Clean" + std::to_string(k), false));
            wound->banageOn.emplace_back(Prop("Banage" + std::to_string(k), false));
            SpriteFade* fade = Prop("Dirt" + std::to_string(k), true)->AddComponent<SpriteFade>();
            // Disabled at first, because enabling the fades is one of the timed steps.
            fade->SetEnabled(false);
            wound->spriteFades.emplace_back(fade);
        }
        Step();
    }
};

TEST(CleanWound, TimelineFromThePressesWithTotalTimeTwo) {
    // The saved value 0 means sound on and 1 means sound off, so the clean sound is expected only
    // in the first round.
    for (int sounds : {0, 1}) {
        SCOPED_TRACE("sounds " + std::to_string(sounds));
        Wound w;
        w.Set("sounds", sounds);
        w.WalkInto(&w.wound->gameObject());
        EXPECT_FALSE(w.wound->GetComponent<BoxCollider>()->enabled());  // it triggers once
        EXPECT_FALSE(w.ControlsShown());
        ASSERT_TRUE(w.clean->Click());
        EXPECT_FALSE(w.clean->gameObject().activeSelf());
        EXPECT_NEAR(w.Until([&] { return w.closeUp->activeSelf(); }), 0.8, kFrame);  // the set-up
        EXPECT_FALSE(w.person->activeSelf());
        // The state is spelled "BackPackIdl" and the flag "BackPackIdle". They are two different
        // names, and both must be kept exactly.
        EXPECT_EQ(w.State(w.heroModel), "BackPackIdl");
        EXPECT_TRUE(w.Bool(w.heroModel, "BackPackIdle"));
        EXPECT_EQ(w.kit->parent(), w.hold);
        // The clock starts here, at the camera swap 0.8 s after the press, so the times below
        // count from the swap and not from the click.
        Moments setUp(w, {{"particles", [&] { return w.wound->cleanParticles[0]->activeSelf(); }},
                          {"fades", [&] { return w.wound->spriteFades[3]->enabled(); }},
                          {"bandage button", [&] { return w.apply->gameObject().activeSelf(); }},
                          {"carried", [&] { return Distance(w.kit->transform().position(), w.hold->transform().position()) < 0.01f; }}});
        setUp.Run(7.2f);
        // The carry lasts exactly TotalTime, which the world sets to 2.
        ExpectAt(setUp["carried"], 2, "item carried", 2);
        ExpectAt(setUp["particles"], 3, "cleaning effects");
        ExpectAt(setUp["fades"], 5, "sprite fades", 2);
        ExpectAt(setUp["bandage button"], 7, "bandage button", 3);
        // One play so far with the sound on. The bandage press adds one more, which gives the 2 at
        // the end, where a doubled press would have given 3.
        EXPECT_EQ(w.Plays(w.click), sounds == 0 ? 1 : 0);
        ASSERT_TRUE(w.apply->Click());
        w.apply->Click();  // pressed twice: the scene still ends once (one clean sound, below)
        // A new clock from the bandage press: the bandage is on after 3 s, and the controls and
        // the next checkpoint return together after 6 s.
        Moments press(w, {{"bandaged", [&] { return w.wound->banageOn[0]->activeSelf() && !w.bandage->activeSelf(); }},
                          {"controls", [&] { return w.ControlsShown(); }},
                          {"next", [&] { return w.next->activeSelf(); }}});
        press.Run(6.5f);
        ExpectAt(press["bandaged"], 3, "bandage on");
        ExpectAt(press["controls"], 6, "controls back", 3);
        ExpectAt(press["next"], 6, "next armed", 3);
        EXPECT_TRUE(w.person->activeSelf());
        EXPECT_FALSE(w.closeUp->activeSelf());
        EXPECT_FALSE(w.Bool(w.heroModel, "BackPackIdle"));
        EXPECT_EQ(w.Plays(w.click), sounds == 0 ? 2 : 0);  // the clean sound keeps to the sound switch
        // Nothing is left at the checkpoint's path, so the finished task has been removed from the
        // level.
        EXPECT_EQ(w.world.Find("Levels/Mode0/0/Wound"), nullptr);
    }
}

// ---- washdog

TEST(WashDog, TimerFillsOverTheWashOnlyAndTheLevelIsWonTwoSecondsAfter) {
    Care w;
    washdog* wash = w.Checkpoint<washdog>("Wash", {10, 0, 0});
    wash->totaltime = 3;
    wash->foam = w.Prop("Foam", false);
    wash->bubbles = w.Prop("Bubbles", true);
    wash->timer = w.Prop("Timer", false)->AddComponent<Image>();
    wash->fillimage = w.Prop("Fill", true)->AddComponent<Image>();
    // A timer counted from the start of the level would already stand near 2.5 / 3 when the wash
    // begins, and the check for an almost empty bar below would fail.
    w.Run(2.5f);  // the level has been going for a while before the wash
    w.WalkInto(&wash->gameObject());
    w.Step(2);  // staying inside
    EXPECT_FALSE(wash->joystick);
    // The rub starts 1 s after the entry. The two steps already spent inside account for the
    // tolerance of two frames.
    EXPECT_NEAR(w.Until([&] { return wash->timer->gameObject().activeSelf(); }), 1, 2 * kFrame);
    EXPECT_EQ(w.State(w.heroModel), "wash");
    w.Step();
    EXPECT_LT(wash->fillimage->fillAmount(), 0.05f);  // the timer starts empty at the rub
    // Half of the 3 s total: 1.5 / 3 = 0.5.
    w.Run(1.5f);
    EXPECT_NEAR(wash->fillimage->fillAmount(), 0.5f, 0.03f);
    // Leaving the trigger must not stop the wash or its timer.
    w.WalkAway();
    // Switched on by force, to show that the wash hides it again on the next step instead of only
    // once.
    w.gm->Joystick->SetActive(true);
    w.Step();
    EXPECT_FALSE(w.gm->Joystick->activeSelf());  // hidden for good
    // Of the 3 s wash 1.5 s remain, and the win follows 2 s after that, 3.5 s in all. The few
    // single steps taken in between make up the tolerance.
    const double won = w.Until([&] { return w.gm->levelWon(); });
    EXPECT_NEAR(won, 1.5 + 2, 3 * kFrame);
    EXPECT_FALSE(wash->timer->gameObject().activeSelf());
    EXPECT_FALSE(wash->bubbles->activeSelf());
    EXPECT_TRUE(w.Bool(w.heroModel, "bend"));
}

// ---- handface_wash

TEST(HandFaceWash, ChainedTaskDropsTheCameraAtOnceTheLastOneWinsAtFourSeconds) {
    // Both rounds set success to true and differ only in next_chkpoint, so the presence of a next
    // checkpoint is what decides between chaining on and winning.
    for (bool chained : {true, false}) {
        SCOPED_TRACE(chained ? "chained" : "last");
        Care w;
        handface_wash* basin = w.Checkpoint<handface_wash>("Basin", {10, 0, 0});
        GameObject* next = w.Volume("Next", {20, 0, 0});
        basin->action_button = w.ActionButton("Wash");
        basin->camera = w.Prop("CloseUp", false);
        basin->particle = w.Prop("Water", false);
        basin->joystickoff = true;
        basin->success = true;
        if (chained) basin->next_chkpoint = next;
        w.Step();
        w.WalkInto(&basin->gameObject());
        ASSERT_TRUE(basin->action_button->Click());
        EXPECT_TRUE(w.Bool(w.heroModel, "handwash"));
        EXPECT_TRUE(basin->particle->activeSelf());
        EXPECT_FALSE(w.gm->CfppButtons[3]->activeSelf());
        // A chained task gives up the close-up in the same call that arms the next checkpoint. The
        // last task keeps it until the washing is over.
        EXPECT_EQ(basin->camera->activeSelf(), !chained);
        EXPECT_EQ(next->activeSelf(), chained);
        // The camera is a separate prop, so this pointer stays usable after the task that referred
        // to it has gone.
        GameObject* camera = basin->camera.get();  // the task is gone at 4 s
        Moments m(w, {{"won", [&] { return w.gm->levelWon(); }},
                      {"camera off", [&] { return !camera->activeSelf(); }},
                      {"done", [&] { return !w.Bool(w.heroModel, "handwash"); }}});
        m.Run(4.5f);
        // Here -1 stands for a moment that must not come: a chained task does not win the level.
        ExpectAt(m["won"], chained ? -1 : 4, "level won");
        ExpectAt(m["camera off"], chained ? 0 : 4, "camera off");
        ExpectAt(m["done"], 4, "washing over");
        if (chained) {
            EXPECT_TRUE(w.gm->CfppButtons[3]->activeSelf());  // the won level keeps the HUD hidden
        }
    }
}

TEST(HandFaceWash, WithoutButtonTheSecondEntryActs) {
    Care w;
    handface_wash* basin = w.Checkpoint<handface_wash>("Basin", {10, 0, 0});
    w.Step();
    w.WalkInto(&basin->gameObject());
    // No action button is set, so the first entry only prepares the task. The character has to
    // leave and enter again to start the washing.
    EXPECT_FALSE(w.Bool(w.heroModel, "handwash"));
    w.WalkAway();
    w.WalkInto(&basin->gameObject());
    EXPECT_TRUE(w.Bool(w.heroModel, "handwash"));
}

// ---- the bath

struct Bath : CheckpointWorld {
    GameObject* panel = world.CreateObject("Bath", Branch(0, 0));
    ObjectEnable* bath = nullptr;
    Image* fill = nullptr;
    Button* soapButton = nullptr;
    Button* waterButton = nullptr;

    Bath() {
        panel->AddComponent<Canvas>()->sortOrder = 10;
        GameObject* controller = world.CreateObject("Controller", panel);
        bath = controller->AddComponent<ObjectEnable>();
        // Hidden while its two buttons below are active, so showing this one parent brings up
        // both. It must be created before them, since Element looks the parent up by path.
        bath->PickBar = Element("PickBar", false);
        soapButton = Element("PickBar/Soap", true)->gameObject().AddComponent<Button>();
        waterButton = Element("PickBar/Water", true)->gameObject().AddComponent<Button>();
        soapButton->AddListener([this] { bath->soapSetup(); });
        waterButton->AddListener([this] { bath->WaterSetup(); });
        // The field called showerButton holds the soap button, and the water button has a field of
        // its own.
        bath->showerButton = soapButton;
        bath->WaterButton = waterButton;
        bath->Soap = Element("Soap", false);
        bath->water = Element("Water", false);
        bath->FillBar = Element("FillBar", false);
        fill = Element("FillBar/Fill", true);
        fill->SetFillAmount(0);
        bath->FillingBar = fill;
        // The bath expects three hints and uses them by position: the first appears with the soap,
        // the third when the water is unlocked.
        for (int k = 0; k < 3; ++k) bath->tutorial.emplace_back(Element("Hint" + std::to_string(k), false));
        bath->Bubbles = Prop("Bubbles", true);
        bath->OffDog = Prop("DirtyDog", true);
        bath->OnDog = Prop("CleanDog", false);
        bath->camera = Prop("BathCam", true);
        Step();
    }
    Image* Element(const std::string& path, bool active) {
        // For "PickBar/Soap" the parent is "PickBar" and the name "Soap". Without a slash rfind
        // gives npos, and npos + 1 wraps round to 0, so substr returns the whole path as the name
        // and the panel is the parent.
        const size_t slash = path.rfind('/');
        GameObject* parent = slash == std::string::npos ? panel : panel->Find(path.substr(0, slash));
        GameObject* go = world.CreateObject(path.substr(slash + 1), parent);
        Image* image = go->AddComponent<Image>();
        go->SetActive(active);
        return image;
    }
    // A screen-space trigger at an offset from the screen's centre.
    GameObject* Spot(const std::string& name, Vec2 at, const std::string& tag = "") {
        Image* image = Element(name, true);
        image->rectTransform()->SetAnchoredPosition(at);
        // At 40 by 40, elements placed at -200 and 200 are well apart and touch only when a test
        // moves one onto the other.
        image->rectTransform()->SetSize({40, 40});
        image->gameObject().tag = tag;
        image->gameObject().AddComponent<UITrigger2D>();
        return &image->gameObject();
    }
};

TEST(Bath, WaterWaitsForAFullSoapBarAndEachSoapPassCounts) {
    Bath b;
    EXPECT_TRUE(b.bath->PickBar->gameObject().activeSelf());
    // The click is refused because the button is not interactable yet, so its listener never runs.
    EXPECT_FALSE(b.waterButton->Click());  // soap comes first
    EXPECT_FALSE(b.bath->water->gameObject().activeSelf());
    ASSERT_TRUE(b.soapButton->Click());
    EXPECT_TRUE(b.bath->Soap->gameObject().activeSelf());
    EXPECT_TRUE(b.bath->tutorial[0]->gameObject().activeSelf());
    // The fill bar is not shown at the press, so the test waits a little over 2 s before checking
    // it.
    b.Run(2.1f);
    EXPECT_TRUE(b.bath->FillBar->gameObject().activeSelf());
    GameObject* bubbleParent = b.Prop("BubbleParent", true);
    GameObject* bubble = b.Prop("BubbleModel", true);
    Detect* spot = b.Spot("Spot", {200, 0})->AddComponent<Detect>();
    // A quarter for each count. One pass in and out gives two counts, 2 * 0.25 = 0.5, along with
    // two bubble copies under DesiredParent, so two passes fill the bar.
    spot->triggerCount = 0.25f;
    spot->Bubble.object = bubble;
    spot->DesiredParent = bubbleParent;
    GameObject* soap = b.Spot("SoapBar", {-200, 0}, "soap");
    b.Step();
    // The step after each move is needed because the overlap is noticed only when a frame runs.
    // Two moves without a step would be no pass at all.
    auto rub = [&](Vec2 at) {
        soap->GetComponent<RectTransform>()->SetAnchoredPosition(at);
        b.Step();
    };
    rub({200, 0});   // in
    rub({-200, 0});  // out
    EXPECT_FLOAT_EQ(b.fill->fillAmount(), 0.5f);
    EXPECT_EQ(bubbleParent->childCount(), 2u);
    rub({200, 0});
    rub({-200, 0});
    // Four counts of 0.25 make exactly 1, and reaching it swaps which of the two buttons can be
    // pressed.
    EXPECT_EQ(b.fill->fillAmount(), 1.0f);
    EXPECT_FALSE(b.soapButton->interactable);
    EXPECT_TRUE(b.waterButton->interactable);
    EXPECT_TRUE(b.bath->tutorial[2]->gameObject().activeSelf());
    ASSERT_TRUE(b.waterButton->Click());
    // Both stages share one bar, so the water stage has to empty it before its own counting
    // begins.
    EXPECT_EQ(b.fill->fillAmount(), 0.0f);
    EXPECT_TRUE(b.bath->water->gameObject().activeSelf());

    // Rinse spots count once each; the full bar cleans the dog 2 s later and wins.
    GameObject* water = b.Spot("Hose", {-200, 100}, "Water");
    std::vector<Ref<GameObject>> rinses;
    // Both spots lie in the same place, so the hose reaches them together. One gives 0.6, which is
    // not enough, and two give 1.2, which the bar shows as its maximum of 1.
    for (int k = 0; k < 2; ++k) {
        GameObject* rinse = b.Spot("Rinse" + std::to_string(k), {200, 100});
        rinse->AddComponent<waterDetect>()->triggerCount = 0.6f;
        rinses.emplace_back(rinse);
    }
    b.Step();
    water->GetComponent<RectTransform>()->SetAnchoredPosition({200, 100});
    b.Step(2);
    EXPECT_EQ(b.fill->fillAmount(), 1.0f);
    // The Refs were taken while the spots existed, so a false one means that the spot's object has
    // been destroyed.
    for (const Ref<GameObject>& rinse : rinses) EXPECT_FALSE(rinse) << "a rinsed spot goes";
    EXPECT_FALSE(b.bath->Bubbles->activeSelf());
    // The win is delayed by 2 s after the bar is full, and the dirty dog is exchanged for the
    // clean one by then.
    EXPECT_NEAR(b.Until([&] { return b.gm->levelWon(); }), 2, 2 * kFrame);
    EXPECT_TRUE(b.bath->OnDog->activeSelf());
    EXPECT_FALSE(b.bath->OffDog->activeSelf());
    EXPECT_FALSE(b.bath->gameObject().activeSelf());
}

// Pairs the dragged image with its component, so a test can read the alpha and the outcome side by
// side.
struct Hose {
    Image* image;
    waterDrag* drag;
};
Hose DragHose(Bath& b) {
    Image* hose = b.Element("Hose", true);
    hose->SetAlpha(1.0f);
    waterDrag* drag = hose->gameObject().AddComponent<waterDrag>();
    // The image that fades is the dragged element itself, starting from an alpha of 1.
    drag->WaterImage = hose;
    drag->BubbleParticleles = b.Prop("Foam", false);
    // One clean dog for each breed, chosen by position. Dog and model are both inactive, so the
    // win has to switch on the two of them.
    for (int breed = 0; breed < 4; ++breed) {
        GameObject* dog = b.Prop("Clean" + std::to_string(breed), false);
        b.world.CreateObject("Model", dog)->SetActive(false);
        drag->selectedDog.emplace_back(dog);
    }
    drag->selectedDogoff = b.Prop("Dirty", true);
    drag->Camera = b.Prop("Cam", true);
    return {hose, drag};
}

// A drag held for the whole fade wins, also at a frame rate whose frames step over the 0.01 alpha.
TEST(Bath, AHeldDragWinsAfterTwoSecondsAtAnyFrameRate) {
    // The fade takes 2 s, so a frame of 0.07 s removes 0.035 of alpha: about 0.02 is left after 28
    // frames, and the 29th goes below zero without ever stopping near 0.01. Frames of 0.02 s take
    // off 0.01 each.
    for (float frame : {0.02f, 0.07f}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        Bath b;
        Hose h = DragHose(b);
        b.Step();
        UI& ui = UI::Of(b.world);
        const Vec2 at = h.image->rectTransform()->screenRect().center();
        ui.PointerDown(at);
        b.world.StepFrames(1, frame);
        // The drag begins with this move, not with the press, so the clock below is started only
        // after the frame that handles it.
        ui.PointerMove(at + Vec2(30, 0));
        b.world.StepFrames(1, frame);
        const double from = b.Now();
        while (!b.gm->levelWon() && b.Now() - from < 3) b.world.StepFrames(1, frame);
        // The tolerance grows with the frame length, since the win can be seen only at the end of
        // a frame.
        EXPECT_NEAR(b.Now() - from, 2, 2 * frame);
    }
}

TEST(Bath, AReleasedDragRestartsTheFadeAndAFullFadeWins) {
    Bath b;
    auto [hose, drag] = DragHose(b);
    // Set before the first step, so that the hose picks the third dog, index 2, instead of the
    // default.
    b.Set("selecteddog", 2);
    b.Step();
    UI& ui = UI::Of(b.world);
    const Vec2 at = hose->rectTransform()->screenRect().center();
    // Press and move are given a frame each, so the pointer is already down on the hose when it
    // starts to move.
    auto press = [&] {
        ui.PointerDown(at);
        b.Step();
        ui.PointerMove(at + Vec2(30, 0));
        b.Step();
    };
    press();
    EXPECT_TRUE(drag->BubbleParticleles->activeSelf());
    // Half of the 2 s fade: 1 - 1 / 2 = 0.5.
    b.Run(1);
    EXPECT_NEAR(hose->alpha(), 0.5f, 0.05f);
    ui.PointerUp(at);
    b.Step();
    // A fade still running would have lost another 0.25 in this half second.
    b.Run(0.5f);
    EXPECT_NEAR(hose->alpha(), 0.5f, 0.05f);  // the fade stopped with the drag
    press();
    EXPECT_GT(hose->alpha(), 0.95f);  // and starts again from the initial alpha
    // The full 2 s are needed again. Had the fade gone on from where it stopped, 1 s would have
    // been enough.
    EXPECT_NEAR(b.Until([&] { return b.gm->levelWon(); }), 2, 3 * kFrame);
    EXPECT_TRUE(drag->selectedDog[2]->activeSelf());
    EXPECT_TRUE(drag->selectedDog[2]->GetChild(0)->activeSelf());
    EXPECT_FALSE(drag->selectedDogoff->activeSelf());
    EXPECT_FALSE(drag->Camera->activeSelf());
    EXPECT_FALSE(hose->gameObject().activeSelf());
}

}  // namespace
}  // namespace bv::test
