/*
 * Exercises the UI tweens, animations, mask slide, sprite fade and sky darkening by stepping a
 * simulated world and comparing positions, scales, colours and logs with worked-out values. A
 * typical case builds an inactive element, sets the component's fields, activates it, then
 * advances frames or seconds. That order matters, because activation is what starts an effect with
 * the values it finds. Setting the time scale to 0 separates effects that run on real time from
 * those that follow game time.
 */
#include "platform/media/render.h"
#include "uifx/effects.h"
#include "uifx/tweens.h"
#include "uifx_world.h"

namespace bv::test {
namespace {

TEST(MoveTween, LoopsBackAndForthThenSnapsToItsRestPosition) {
    CanvasWorld w;
    GameObject* go = w.Element("Arrow");
    go->transform().localPosition = {0, 10, 0};
    auto* move = go->AddComponent<MoveTween>();
    move->FPosition = {100, 10, 0};
    move->Time = 0.5f;
    move->loop = true;
    go->SetActive(true);
    // The tween takes its rest position from the transform, so localPosition has to be set before
    // activation; after this frame Sposition holds it.
    w.Step();
    EXPECT_EQ(move->Sposition, Vec3(0, 10, 0));
    // Both extremes start on the failing side: farthest must climb from 0, and backAfter must drop
    // from 1000.
    float farthest = 0, backAfter = 1000;
    for (int i = 0; i < 75; ++i) {
        w.Step();
        const float x = go->transform().localPosition.x;
        farthest = std::max(farthest, x);
        // The first frames are skipped because x is still near 0 there, which would satisfy the
        // return check without any return trip.
        if (i > 30) backAfter = std::min(backAfter, x);
    }
    EXPECT_GT(farthest, 99.0f);
    EXPECT_LT(backAfter, 1.0f);
    go->SetActive(false);
    EXPECT_EQ(go->transform().localPosition, Vec3(0, 10, 0));
    // A loop that survived deactivation would move the element off its rest position during this
    // second.
    w.Run(1);
    EXPECT_EQ(go->transform().localPosition, Vec3(0, 10, 0));
}

TEST(ScaleTween, HiddenMidwayShowsItsRestScaleWhenShownAgain) {
    CanvasWorld w;
    GameObject* go = w.Element("Coin");
    auto* scale = go->AddComponent<ScaleTween>();
    scale->Sscale = Vec3(0.5f);
    scale->FScale = Vec3(2);
    scale->Delay = 0.2f;
    go->SetActive(true);
    w.Step();
    EXPECT_EQ(go->transform().localScale, Vec3(0.5f));  // set on the first frame, before the tween reads it
    w.Run(0.6f);
    EXPECT_GT(go->transform().localScale.x, 0.6f);
    // No frame passes between hiding and showing, so a leftover tween gets no chance to notice the
    // gap. If one kept writing, the scale would be above 0.6 below instead of 0.5.
    go->SetActive(false);
    go->SetActive(true);
    w.Run(0.1f);  // still inside the new tween's delay
    EXPECT_EQ(go->transform().localScale, Vec3(0.5f));
    w.Run(1.2f);
    EXPECT_EQ(go->transform().localScale, Vec3(2));
}

// Hidden in the middle of their tween and shown again soon: the old tween must not write on.
TEST(FadeAndFillTweens, ShownAgainMidwayStartFromTheirRestValue) {
    for (bool fill : {false, true}) {
        SCOPED_TRACE(fill ? "FIlAmountTween" : "FadeTween");
        CanvasWorld w;
        GameObject* go = w.Element("Bar");
        auto* image = go->AddComponent<Image>();
        auto value = [&] { return fill ? image->fillAmount() : image->color.a; };
        if (fill) {
            auto* t = go->AddComponent<FIlAmountTween>();
            t->startvalue = 0.2f;
            t->EndVAlue = 1;
            t->Delay = 0.5f;
        } else {
            auto* t = go->AddComponent<FadeTween>();
            t->startvalue = 0;
            t->Delay = 0.5f;
        }
        go->SetActive(true);
        w.Step();
        // The fill case has a startvalue of 0.2, yet 0 is expected here: during the delay the
        // image shows its rest value, not startvalue.
        EXPECT_EQ(value(), 0);
        w.Run(0.8f);
        EXPECT_GT(value(), 0.1f);
        go->SetActive(false);
        // Read with no frame in between, so deactivation itself has to put the rest value back.
        EXPECT_EQ(value(), 0);
        go->SetActive(true);
        w.Run(0.3f);  // inside the new tween's delay
        EXPECT_EQ(value(), 0);
        w.Run(1.5f);
        EXPECT_FLOAT_EQ(value(), 1);
    }
}

TEST(UIEffects, EveryAnimationAndTweenPlaysWhileTheGameIsPaused) {
    CanvasWorld w;
    w.world.SetTimeScale(0);
    GameObject* title = w.Element("Title");
    title->AddComponent<FlyAnimation>();
    title->transform().localPosition = {5, 5, 0};
    GameObject* caption = w.Element("Caption");
    caption->AddComponent<Text>();
    caption->AddComponent<WriteTextAnimation>()->textToWrite = "Paused";
    GameObject* pop = w.Element("Pop");
    pop->AddComponent<ScaleAnimation>();
    GameObject* glow = w.Element("Glow");
    glow->AddComponent<Image>()->color.a = 0;
    glow->AddComponent<LerpAlphaAnimation>();
    GameObject* mover = w.Element("Mover");
    mover->AddComponent<MoveTween>()->FPosition = {50, 0, 0};
    GameObject* grow = w.Element("Grow");
    grow->AddComponent<ScaleTween>()->FScale = Vec3(3);
    GameObject* fade = w.Element("Fade");
    Image* fadeImage = fade->AddComponent<Image>();
    fade->AddComponent<FadeTween>();
    GameObject* bar = w.Element("Fill");
    Image* barImage = bar->AddComponent<Image>();
    bar->AddComponent<FIlAmountTween>();
    for (GameObject* go : {title, caption, pop, glow, mover, grow, fade, bar}) go->SetActive(true);
    // With a time scale of 0 the game clock stays at 0, so anything that reaches its end value
    // here was driven by unscaled time. The run must outlast the longest default duration among
    // these effects.
    w.Run(1.5f);
    EXPECT_EQ(w.world.clock().time, 0);
    EXPECT_EQ(title->transform().localPosition, Vec3(5, 5, 0));
    EXPECT_EQ(caption->GetComponent<Text>()->text, "Paused");
    EXPECT_EQ(pop->transform().localScale, Vec3(1));
    EXPECT_EQ(glow->GetComponent<Image>()->color.a, 1);
    EXPECT_EQ(mover->transform().localPosition, Vec3(50, 0, 0));
    EXPECT_EQ(grow->transform().localScale, Vec3(3));
    EXPECT_EQ(fadeImage->color.a, 1);
    EXPECT_EQ(barImage->fillAmount(), 1);
}

TEST(UIMaskEffect, SlidesOnRealTimeAndStaysWhereItIsWhenStopped) {
    CanvasWorld w;
    w.world.SetTimeScale(0);
    GameObject* mask = w.Element("Mask");
    GameObject* sprite = w.Element("Shine", mask);
    sprite->SetActive(true);
    auto* effect = mask->AddComponent<UIMaskEffect>();
    effect->maskedSprite = sprite;
    effect->playOnEnable = true;
    mask->SetActive(true);
    EXPECT_EQ(effect->startPosition, Vec3(300, 0, 0));
    EXPECT_EQ(effect->endPosition, Vec3(-300, 0, 0));
    const float dt = 0.025f;  // exact in binary: no drift in the sums
    auto x = [&] { return sprite->transform().localPosition.x; };
    const struct {
        float at, x;
    } timeline[] = {{0.75f, 150}, {1.5f, 300}, {2.975f, 300}, {4.5f, 0}, {6.0f, -300}, {7.5f, 0}};
    float now = 0;
    for (const auto& t : timeline) {
        w.world.StepSeconds(t.at - now, dt);
        now = t.at;
        // One 0.025 s step moves the sprite 5 units, so the tolerance allows for being a single
        // step early or late.
        EXPECT_NEAR(x(), t.x, 5.1f) << t.at << " s";
    }
    effect->StopEffect();
    const float held = x();
    w.world.StepSeconds(1, dt);
    EXPECT_EQ(x(), held);
    // A new run continues from the current position towards startPosition, which is why x grows
    // from held.
    effect->PlayEffect();
    effect->PlayEffect();  // two runs: twice the speed
    w.world.StepSeconds(0.5f, dt);
    // Two runs add up to 400 units a second, giving 200 in half a second.
    EXPECT_NEAR(x(), held + 200, 5.1f);
    mask->SetActive(false);
    mask->SetActive(true);  // disabling stopped both; playOnEnable starts one
    w.world.StepSeconds(0.5f, dt);
    // One run adds 100 to the earlier 200. As held may lie slightly above 0, the sum is capped at
    // 300, where the slide stops to wait.
    EXPECT_NEAR(x(), std::min(300.0f, held + 300), 5.1f);
}

TEST(SpriteFade, FadesOnGameTimeThenSwitchesOff) {
    CanvasWorld w;
    GameObject* go = w.world.CreateObject("Ghost");
    go->SetActive(false);
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->color = {0.3f, 0.6f, 0.9f, 1};
    go->AddComponent<SpriteFade>();
    go->SetActive(true);
    w.world.SetTimeScale(0);
    // Longer than the whole 2 s fade, so a fade on real time would have finished by now.
    w.Run(3);
    EXPECT_EQ(sprite->color.a, 1);  // paused: it holds
    w.world.SetTimeScale(1);
    w.world.StepSeconds(1, 0.025f);
    // Half of the 2 s fade has passed, so alpha is halfway from 1 to 0; the red check below shows
    // that the colour itself is left alone.
    EXPECT_NEAR(sprite->color.a, 0.5f, 0.02f);
    EXPECT_EQ(sprite->color.r, 0.3f);
    // Stops at 1.95 s, just short of the end; the next 0.1 s crosses 2 s and switches the object
    // off.
    w.world.StepSeconds(0.95f, 0.025f);
    EXPECT_TRUE(go->activeSelf());
    w.world.StepSeconds(0.1f, 0.025f);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(w.level.log.Count(LogLevel::Info, "Fade complete!"), 1);
}

TEST(SpriteFade, WithoutASpriteRendererItSaysSoAndDoesNotFade) {
    CanvasWorld w;
    GameObject* go = w.world.CreateObject("Nothing");
    go->AddComponent<SpriteFade>();
    w.Run(3);
    EXPECT_TRUE(go->activeSelf());
    // A count of 1 after 3 s also rules out an error repeated on each frame.
    EXPECT_EQ(w.level.log.Count(LogLevel::Error, "SpriteRenderer"), 1);
    EXPECT_EQ(w.level.log.Count(LogLevel::Info, "Fade complete!"), 0);
}

TEST(SkyboxExposureDecrease, DarkensOverItsDurationAndGivesTheSkyBackAfterwards) {
    CanvasWorld w;
    auto material = std::make_unique<Material>();
    material->name = "fixture_dusk";
    material->SetFloat("_Exposure", 1.3f);
    // The unique_ptr is given up here, so the returned pointer is what the test reads through,
    // even after the scene change at the end.
    const auto* sky = static_cast<const Material*>(Assets::Add(Material::kAssetType, std::move(material)));
    GameObject* go = w.world.CreateObject("Dusk");
    auto* dusk = go->AddComponent<SkyboxExposureDecrease>();
    dusk->skyboxMaterial = sky;
    w.Step();
    EXPECT_EQ(RenderSettings::skybox.get(), sky);
    EXPECT_TRUE(RenderSettings::fog);
    w.world.SetTimeScale(0);
    w.Run(2);
    // The fade begins at exposure 1, not at the material's own 1.3.
    EXPECT_NEAR(sky->GetFloat("_Exposure"), 1, 0.01f);  // paused: it holds
    w.world.SetTimeScale(1);
    const float dt = 0.025f;
    w.world.StepSeconds(5, dt);
    // Halfway through 10 s, exposure has gone from 1 to 0.6 on its way to 0.2, and the fog's red
    // from 1 to 0.5.
    EXPECT_NEAR(sky->GetFloat("_Exposure"), 0.6f, 0.01f);
    EXPECT_NEAR(RenderSettings::fogColor.r, 0.5f, 0.01f);
    w.world.StepSeconds(5, dt);
    EXPECT_FLOAT_EQ(sky->GetFloat("_Exposure"), 0.2f);
    EXPECT_EQ(RenderSettings::fogColor, (Color{0, 0, 0, 1}));
    EXPECT_FALSE(dusk->enabled());
    // The darkened value was written to the shared material, so leaving the scene has to restore
    // 1.3 for later users of it.
    ASSERT_TRUE(w.world.LoadNow("Next"));
    EXPECT_FLOAT_EQ(sky->GetFloat("_Exposure"), 1.3f);
}

}  // namespace
}  // namespace bv::test
