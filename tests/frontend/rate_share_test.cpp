// The rating box after a level, the share button, and the cone course's hit counter.
#include "frontend/rate_share.h"
#include "frontend/warnings.h"
#include "platform/media/audio_clip.h"
#include "support/level_fixture.h"

namespace bv::test {
namespace {

// Fills the level's own RateBox with the parts the rating component needs; tests then press its
// buttons by calling PickStar(), SubmitRating(), RatingDone() or Later(). Results are read from
// active flags, saved keys and the records of opened pages, share requests and played sounds. The
// share and hit-counter tests at the end use no box and build their own objects.
struct RatingBox {
    explicit RatingBox(LevelWorld& w) {
        GameObject* box = w.gm->RateBox.get();
        box->SetActive(true);
        rate = box->AddComponent<RateUs>();
        rate->Submit_Btn = w.world.CreateObject("Submit", box)->AddComponent<Button>();
        for (int i = 0; i < 5; ++i) rate->Stars.emplace_back(w.world.CreateObject("Star" + std::to_string(i), box));
        // Six faces for five stars, because a face is found by the rating itself and entry 0
        // belongs to no stars. Rating 2 lights stars 0 and 1 ("11000") but shows face 2
        // ("001000").
        for (int i = 0; i <= 5; ++i) rate->Emojies.emplace_back(w.world.CreateObject("Face" + std::to_string(i), box));
        rate->star_Panel = w.world.CreateObject("Stars", box);
        rate->feedback_Panel = w.world.CreateObject("Thanks", box);
        rate->feedback_Panel->SetActive(false);
        // The box is already active while it is filled, so the fields must be complete before this
        // first step.
        w.Step();
    }
    std::string Shown(const std::vector<Ref<GameObject>>& list) const {
        std::string s;
        for (auto& o : list) s += o->activeSelf() ? '1' : '0';
        return s;
    }
    RateUs* rate = nullptr;
};

TEST(RateUs, StarsAndFaceFollowTheLastPick) {
    LevelWorld w;
    w.Start();
    RatingBox box(w);
    EXPECT_FALSE(box.rate->Submit_Btn->interactable);
    EXPECT_EQ(box.Shown(box.rate->Stars), "00000");
    // The higher rating goes first, so that the pick of 2 has to put out stars 3 to 5 and the face
    // of rating 5 again.
    box.rate->PickStar(5);
    box.rate->PickStar(2);
    EXPECT_TRUE(box.rate->Submit_Btn->interactable);
    EXPECT_EQ(box.Shown(box.rate->Stars), "11000");
    EXPECT_EQ(box.Shown(box.rate->Emojies), "001000");
}

TEST(RateUs, ARatingWithoutAFaceShowsNoneAndWarns) {
    LevelWorld w;
    w.Start();
    RatingBox box(w);
    box.rate->Emojies.pop_back();  // faces for ratings 0 to 4 only
    // Brings up a face first. The pick of 5 must then hide it although no other face takes its
    // place, while the stars still follow the rating.
    box.rate->PickStar(2);
    box.rate->PickStar(5);
    EXPECT_EQ(box.Shown(box.rate->Emojies), "00000");
    EXPECT_EQ(box.Shown(box.rate->Stars), "11111");
    EXPECT_EQ(w.log.Count(LogLevel::Warning, "RateUs.Emojies has no entry 5"), 1);
}

TEST(RateUs, SubmitLaterAndTheSuccessBox) {
    struct Row {
        int stars;  // 0: "Later" without submitting
        bool storeOpened;
        int rated;
    };
    // Ratings of 4 and 5 open the store page, 2 and 3 do not, and submitting saves Rated = 1 in
    // each case. "Later" saves nothing, yet it ends on the same success box.
    for (const Row r : {Row{2, false, 1}, Row{3, false, 1}, Row{4, true, 1}, Row{5, true, 1}, Row{0, false, 0}}) {
        SCOPED_TRACE(r.stars);
        LevelWorld w;
        w.Start();
        RatingBox box(w);
        if (r.stars) {
            box.rate->PickStar(r.stars);
            box.rate->SubmitRating();
            EXPECT_FALSE(box.rate->star_Panel->activeSelf());
            EXPECT_TRUE(box.rate->feedback_Panel->activeSelf());
            // Submitting only swaps the stars for the thanks panel; this second call closes the
            // box and moves on to the success box.
            box.rate->RatingDone();
        } else {
            box.rate->Later();
        }
        // The last row expects an empty list right after two rows that opened a page, so this
        // relies on the record being cleared for a new world.
        EXPECT_EQ(!Application::openedUrls().empty(), r.storeOpened);
        EXPECT_EQ(w.Get("Rated"), r.rated);
        EXPECT_FALSE(w.Shown("HUD/RateBox"));
        EXPECT_TRUE(w.Shown("HUD/SuccessBox"));
        EXPECT_TRUE(w.Shown("HUD/blackImage"));
        EXPECT_TRUE(w.Shown("HUD/BannerImage"));
    }
}

TEST(Share, SharesTheStoreLinkAfterTwoFrames) {
    LevelWorld w;
    auto* share = w.world.CreateObject("Share")->AddComponent<Share>();
    w.Step();
    share->andriosTxtsharing();
    // The request does not go out within the call: after one step the list is still empty, after
    // the second it holds one entry.
    w.Step();
    EXPECT_TRUE(ShareSheet::shared().empty());
    w.Step();
    ASSERT_EQ(ShareSheet::shared().size(), 1u);
    const ShareRequest& sent = ShareSheet::shared()[0];
    EXPECT_EQ(sent.mimeType, "text/plain");
    EXPECT_EQ(sent.subject, "Barkvale");
    // Compared with the ad manager's own address rather than a literal, so the test keeps up if
    // that address changes.
    EXPECT_EQ(sent.text, AdManager::StorePageUrl());
    EXPECT_EQ(sent.title, "Check out our new game Barkvale on the app store");
    EXPECT_EQ(sent.chooserTitle, "Share Via");
}

TEST(Warnings, ThreeHitsAllowedLosesOnTheThird) {
    LevelWorld w;
    w.Start();
    auto hit = std::make_unique<AudioClip>();
    // The name sets this clip apart from other sounds, so CountOf() at the end counts hits alone.
    hit->name = "fixture_cone";
    std::string error;
    ASSERT_TRUE(SynthesizeClip("tone 300 Hz 0.1 s", *hit, error)) << error;
    w.gm->Hit_withcones = static_cast<const AudioClip*>(Assets::Add(AudioClip::kAssetType, std::move(hit)));
    GameObject* course = w.world.CreateObject("Cones");
    // Kept inactive until the fields are set, since start-up writes the number in Warnings into
    // the text and shows the image.
    course->SetActive(false);
    auto* counter = course->AddComponent<warnings>();
    counter->Warnings = 3;
    counter->warning_image = w.world.CreateObject("HitsImage");
    counter->warning_image->SetActive(false);
    counter->showwarnings = w.world.CreateObject("HitsText")->AddComponent<Text>();
    course->SetActive(true);
    EXPECT_EQ(warnings::Instance.get(), counter);
    EXPECT_TRUE(counter->warning_image->activeSelf());
    EXPECT_EQ(counter->showwarnings->text, "Hits: 3");
    // The first two hits count down from 3 to 1 and must not fail the level. The wait after each
    // is the same 2.5 s in which the third hit does bring up the failed box, so a late failure
    // would be noticed.
    for (const char* left : {"Hits: 2", "Hits: 1"}) {
        counter->check();
        EXPECT_EQ(counter->showwarnings->text, left);
        w.Run(2.5f);
        EXPECT_FALSE(w.Shown("HUD/FailedBox"));
    }
    counter->check();
    EXPECT_EQ(counter->showwarnings->text, "Hits: 0");
    w.Run(2.5f);
    EXPECT_TRUE(w.Shown("HUD/FailedBox"));
    EXPECT_FALSE(w.gm->ButonsCanvas->enabled());
    // The hit that loses the level makes its sound as well, hence three for three calls.
    EXPECT_EQ(Audio::silent()->CountOf("fixture_cone"), 3);
}

}  // namespace
}  // namespace bv::test
