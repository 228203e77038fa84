/*
 * Checks the UI animations and the sequence that chains them by playing them in a small canvas
 * world and reading back transforms, colours, texts and event counts. A typical test builds an
 * element, sets the animation's fields, and only then activates it, because activation is what
 * starts the tween. Frames are then run by hand, and checks sit either midway, with a tolerance,
 * or a little after the expected end. Every test builds a new world, so no tween or counter
 * carries over.
 */
#include <cmath>

#include "uifx/animation_sequence.h"
#include "uifx/rect_transform_utilities.h"
#include "uifx_world.h"

namespace bv::test {

BV_REGISTER_COMPONENT(EventCounter);

namespace {

TEST(LinearSequence, SplitsItsTimeAmongTheMembersAndTellsItsOwnEvents) {
    struct Row {
        float duration, delay;
        int members;
        std::vector<float> delays;
        float each;
    };
    // Each member gets duration / members, and member i waits delay + i * each. In the first row
    // 0.3 / 3 gives 0.1, so the delays are 0.05, 0.15 and 0.25. The empty row covers a sequence
    // with nothing to divide its time by.
    const Row rows[] = {
        {0.3f, 0.05f, 3, {0.05f, 0.15f, 0.25f}, 0.1f},
        {1.0f, 0.0f, 2, {0.0f, 0.5f}, 0.5f},
        {0.3f, 0.05f, 1, {0.05f}, 0.3f},
        {0.3f, 0.05f, 0, {}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.members);
        CanvasWorld w;
        GameObject* panel = w.Element("Panel");
        auto* seq = panel->AddComponent<LinearSequence>();
        seq->Duration = r.duration;
        seq->Delay = r.delay;
        EventCounter *seqStart = w.Counter("SeqStart"), *seqEnd = w.Counter("SeqEnd");
        EventCounter *ownStart = w.Counter("OwnStart"), *ownEnd = w.Counter("OwnEnd");
        seq->OnSequenceStart = seqStart->Event();
        seq->OnSequenceEnd = seqEnd->Event();
        std::vector<ScaleAnimation*> members;
        // All members share the two "Own" counters, so those count starts and ends over the whole
        // sequence, not per member.
        for (int i = 0; i < r.members; ++i) {
            auto* a = w.Element("Member", panel)->AddComponent<ScaleAnimation>();
            a->OnAnimationStart = ownStart->Event();
            a->OnAnimationEnd = ownEnd->Event();
            a->gameObject().SetActive(true);  // on an inactive panel: not started yet
            members.push_back(a);
        }
        // Members are collected while the panel is still inactive; activating it then starts the
        // sequence, which sets their play type, delays and durations.
        seq->AddAllChilds();
        panel->SetActive(true);
        for (ScaleAnimation* a : members) EXPECT_EQ(a->PlayType, AnimationPlayType::Controller);
        EXPECT_EQ(seq->typeChanged, true);
        for (int i = 0; i < r.members; ++i) {
            EXPECT_FLOAT_EQ(members[i]->Delay, r.delays[i]) << i;
            EXPECT_FLOAT_EQ(members[i]->Duration, r.each) << i;
        }
        // Half a second beyond the nominal end leaves room for frame rounding before the events
        // are counted.
        w.Run(r.duration + r.delay + 0.5f);
        EXPECT_EQ(seqStart->hits, r.members > 0 ? 1 : 0);
        EXPECT_EQ(seqEnd->hits, r.members > 0 ? 1 : 0);
        // The first member's start and the last one's end are the sequence's.
        EXPECT_EQ(ownStart->hits, std::max(0, r.members - 1));
        // With three members, two report their own end and the last one's goes to the sequence.
        // The max keeps the empty row at 0 instead of -1.
        EXPECT_EQ(ownEnd->hits, std::max(0, r.members - 1));
        for (ScaleAnimation* a : members) EXPECT_EQ(a->transform().localScale, Vec3(1));
    }
}

// Both searches start at the panel but differ in reach. The first takes direct children only,
// leaving out the panel's own animation and the nested one. The second includes the panel's own
// and goes depth first, so Deep, which lies under A, comes before B's animation although it was
// created later. Plain has no animation and appears in neither.
TEST(AnimationSequence, FindsItsChildrenAndAllDescendants) {
    CanvasWorld w;
    GameObject* panel = w.Element("Panel");
    auto* seq = panel->AddComponent<LinearSequence>();
    auto* own = panel->AddComponent<ScaleAnimation>();
    GameObject* a = w.Element("A", panel);
    auto* fa = a->AddComponent<FlyAnimation>();
    w.Element("Plain", panel);
    GameObject* b = w.Element("B", panel);
    auto* sb = b->AddComponent<ScaleAnimation>();
    auto* deep = w.Element("Deep", a)->AddComponent<WriteTextAnimation>();
    // Unwraps the references so that the lists compare by object identity and order.
    auto raw = [](const std::vector<Ref<UIAnimationBase>>& v) {
        std::vector<UIAnimationBase*> out;
        for (const auto& r : v) out.push_back(r.get());
        return out;
    };
    EXPECT_EQ(raw(seq->GetAllChildren()), (std::vector<UIAnimationBase*>{fa, sb}));
    EXPECT_EQ(raw(seq->GetAllChildrenAndSubChildren()), (std::vector<UIAnimationBase*>{own, fa, deep, sb}));
}

TEST(RectTransformUtilities, OffScreenStartForEveryDirection) {
    CanvasWorld w;  // 1280 x 720
    GameObject* go = w.Element("E");
    auto* rt = go->GetComponent<RectTransform>();
    rt->sizeDelta = {100, 50};
    go->transform().localPosition = {30, 40, 7};
    // Half the canvas plus half the element puts it just outside the edge: 1280 / 2 + 100 / 2 =
    // 690 across and 720 / 2 + 50 / 2 = 385 up.
    const float R = 690, L = -690, T = 385, B = -385;
    using D = AnimationDirection;
    // The corner and centre directions ignore where the element stands. The plain Top, Bottom,
    // Left and Right keep its other coordinate, so Bottom gives x 30 and Left gives y 40.
    const std::pair<D, Vec2> rows[] = {
        {D::TopRight, {R, T}},    {D::TopCenter, {0, T}},    {D::TopLeft, {L, T}},  {D::MiddleLeft, {L, 0}},
        {D::MiddleRight, {R, 0}}, {D::Center, {0, 0}},       {D::BottomLeft, {L, B}}, {D::BottomCenter, {0, B}},
        {D::BottomRight, {R, B}}, {D::Bottom, {30, B}},      {D::Right, {R, 40}},   {D::Left, {L, 40}},
        {D::Top, {30, T}},
    };
    for (const auto& [direction, want] : rows) {
        EXPECT_EQ(RectTransformUtilities::GetLocalPosition(direction, *rt), want) << static_cast<int>(direction);
    }
}

TEST(FlyAnimation, FromLeftStartsJustPastTheEdgeKeepingItsHeight) {
    CanvasWorld w;
    GameObject* go = w.Element("Title");
    go->transform().localPosition = {10, 120, 3};
    auto* fly = go->AddComponent<FlyAnimation>();
    fly->fromDirection = AnimationDirection::Left;
    go->SetActive(true);
    // The start position is in place as soon as the object is activated, before any frame runs.
    // Height stays 120, while z goes from 3 to 0 and remains 0 at the end.
    EXPECT_EQ(go->transform().localPosition, Vec3(-690, 120, 0));
    w.Run(0.5f);
    EXPECT_EQ(go->transform().localPosition, Vec3(10, 120, 0));
    go->SetActive(false);
    go->SetActive(true);  // set up once: it returns to the same place
    w.Run(0.5f);
    EXPECT_EQ(go->transform().localPosition, Vec3(10, 120, 0));
}

// Runs a text animation frame by frame; returns every text shown.
std::vector<std::string> Typed(const std::string& text, Ease ease) {
    CanvasWorld w;
    GameObject* go = w.Element("Caption");
    go->AddComponent<Text>()->text = "old";
    auto* write = go->AddComponent<WriteTextAnimation>();
    write->textToWrite = text;
    write->TweenType = ease;
    go->SetActive(true);
    std::vector<std::string> shown;
    // Thirty frames outlast the tween, whose first half takes ten, so the last entry is the
    // settled text.
    for (int i = 0; i < 30; ++i) {
        w.Step();
        shown.push_back(go->GetComponent<Text>()->text);
    }
    return shown;
}

// These eases leave the 0 to 1 range: EaseOutBack overshoots the end, EaseInBack dips below the
// start, and the elastic one does both. The text length must stay within bounds regardless.
// EaseInBack is negative through its first half, hence a limit of 0 bytes there. "Pâté!" is five
// characters but seven bytes, since â and é take two each in UTF-8.
TEST(WriteTextAnimation, TypesPrefixesAndEndsOnTheWholeText) {
    const struct {
        const char* text;
        Ease ease;
        size_t earlyMax;  // bytes shown at most in the first half of the tween (the first 10 frames)
    } rows[] = {{"Hello", Ease::EaseOutBack, 5}, {"Hello", Ease::EaseInBack, 0}, {"Hello", Ease::EaseInOutElastic, 5},
                {"Pâté!", Ease::EaseOutBack, 7}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.text) + " " + EaseName(r.ease));
        const std::vector<std::string> shown = Typed(r.text, r.ease);
        const std::string full = r.text;
        size_t grew = 0;
        for (size_t i = 0; i < 10; ++i) EXPECT_LE(shown[i].size(), r.earlyMax) << "frame " << i << ": " << shown[i];
        for (const std::string& s : shown) {
            EXPECT_EQ(full.compare(0, s.size(), s), 0) << "not a prefix: " << s;
            // A byte whose top two bits are both set opens a multi-byte UTF-8 character, so a
            // prefix ending on one has lost the rest of that character.
            EXPECT_TRUE(s.empty() || (static_cast<unsigned char>(full[s.size() - 1]) & 0xC0) != 0xC0 ||
                        s.size() == full.size())
                << "cut inside a character: " << s;
            grew = std::max(grew, s.size());
        }
        // The old caption must be gone after the first frame, not linger until the first letter is
        // typed.
        EXPECT_EQ(shown.front(), "");
        EXPECT_EQ(shown.back(), full);
        EXPECT_EQ(grew, full.size());
    }
}

// The scale to grow to is the one the object had at first, 2, and must not be read again on
// re-enabling. Halfway through the linear second the scale is about 1; taking that as the new
// target would leave the button at half size.
TEST(ScaleAnimation, ReenabledMidwayRestartsFromStartScaleTowardsTheFirstScale) {
    CanvasWorld w;
    GameObject* go = w.Element("Button");
    go->transform().localScale = Vec3(2);
    auto* pop = go->AddComponent<ScaleAnimation>();
    pop->TweenType = Ease::Linear;
    pop->Delay = 0;
    pop->Duration = 1;
    go->SetActive(true);
    w.Run(0.5f);
    const float midway = go->transform().localScale.x;
    EXPECT_GT(midway, 0.5f);
    EXPECT_LT(midway, 1.5f);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(go->transform().localScale, Vec3(0));
    w.Run(1.1f);
    EXPECT_EQ(go->transform().localScale, Vec3(2));
    EXPECT_EQ(pop->initialLocalScale, Vec3(2));
}

TEST(ScaleAnimation, LoopPingPongsWithoutEnd) {
    CanvasWorld w;
    GameObject* go = w.Element("Badge");
    auto* pop = go->AddComponent<ScaleAnimation>();
    pop->loop = true;
    pop->TweenType = Ease::Linear;
    go->SetActive(true);
    float lowest = 1;
    for (int i = 0; i < 60; ++i) {
        w.Step();
        // The first half of the run is skipped because the scale is small there anyway, while
        // growing for the first time. A low value later can only come from the way back.
        if (i > 30) lowest = std::min(lowest, go->transform().localScale.x);
    }
    EXPECT_LT(lowest, 0.2f);  // back down again after reaching full size
    EXPECT_TRUE(TweenService::Of(w.world).IsTweening(*go));
}

TEST(LerpAlphaAnimation, FadesAlphaOnlyAndLinearly) {
    CanvasWorld w;
    GameObject* go = w.Element("Glow");
    auto* image = go->AddComponent<Image>();
    image->color = {0.2f, 0.4f, 0.6f, 1};
    auto* fade = go->AddComponent<LerpAlphaAnimation>();
    fade->Delay = 0;
    fade->Duration = 1;
    go->SetActive(true);
    w.Run(0.5f);
    // Half of a one-second linear fade gives alpha 0.5, and the tolerance absorbs whole-frame
    // stepping. The later exact comparison shows that the colour channels were left alone.
    EXPECT_NEAR(image->color.a, 0.5f, 0.05f);
    w.Run(0.6f);
    EXPECT_EQ(image->color, (Color{0.2f, 0.4f, 0.6f, 1}));
}

TEST(UIAnimation, PlayTypesAndStop) {
    struct Row {
        AnimationPlayType type;
        bool atCreation, onEnable;
    };
    const Row rows[] = {{AnimationPlayType::AtCreation, true, false},
                        {AnimationPlayType::WhenEnabled, true, true},
                        {AnimationPlayType::Script, false, false},
                        {AnimationPlayType::Controller, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.type));
        CanvasWorld w;
        GameObject* go = w.Element("E");
        auto* pop = go->AddComponent<ScaleAnimation>();
        pop->PlayType = r.type;
        go->SetActive(true);
        EXPECT_EQ(TweenService::Of(w.world).IsTweening(*go), r.atCreation);
        // Lets a tween begun by the first activation finish, so that one found after re-enabling
        // must be new.
        w.Run(1);
        go->SetActive(false);
        go->SetActive(true);
        EXPECT_EQ(TweenService::Of(w.world).IsTweening(*go), r.onEnable);
        // Stop is also called for the types that have nothing running, where it must do no harm.
        pop->Stop();
        EXPECT_FALSE(TweenService::Of(w.world).IsTweening(*go));
    }
}

}  // namespace
}  // namespace bv::test
