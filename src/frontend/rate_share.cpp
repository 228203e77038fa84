/*
 * Runs a star rating box and a button that shares text. Picking a star stores the rating and
 * enables the submit button; submitting swaps the star panel for the feedback panel and marks the
 * game as rated in the prefs. Closing the box hides it and then turns on the success box objects
 * held by the GameManager. Sharing runs as a sequence that waits for the end of two frames before
 * it hands a filled request to the share sheet.
 */
#include "frontend/rate_share.h"

#include "ads/ad_manager.h"
#include "frontend/screen_helpers.h"
#include "level/list_entry.h"
#include "level/progress_keys.h"
#include "platform/media/build_settings.h"
#include "platform/prefs/prefs.h"
#include "platform/services/application.h"

namespace bv {

using frontend::SetShown;

// ---- rating -------------------------------------------------------------------------------------

void RateUs::Reflect(ClassInfo<RateUs>& c) {
    c.Field("Submit_Btn", &RateUs::Submit_Btn)
        .Field("Stars", &RateUs::Stars)
        .Field("Emojies", &RateUs::Emojies)
        .Field("Rating", &RateUs::Rating)
        .Field("star_Panel", &RateUs::star_Panel)
        .Field("feedback_Panel", &RateUs::feedback_Panel)
        .Field("MyAnim", &RateUs::MyAnim)
        .Field("GM", &RateUs::GM)
        .Operation("PickStar", &RateUs::PickStar)
        .Operation("SubmitRating", &RateUs::SubmitRating)
        .Operation("RatingDone", &RateUs::RatingDone)
        .Operation("Later", &RateUs::Later)
        .Operation("Successbox", &RateUs::Successbox);
}
BV_REGISTER_COMPONENT(RateUs);

void RateUs::Start() {
    MyAnim = GetComponent<Animator>();
    // Off until PickStar turns it on, so the button cannot submit the starting rating of 0.
    if (Submit_Btn) Submit_Btn->interactable = false;
    SetActive(Stars, false);
}

void RateUs::PickStar(int value) {
    if (MyAnim) MyAnim->Play("StopRateUs");
    if (Submit_Btn) Submit_Btn->interactable = true;
    Rating = value;
    SetActive(Stars, false);
    // The stars were all hidden just above, so going from 5 down to 2 leaves two lit. The size
    // check covers a value larger than the list.
    for (int i = 0; i < value && static_cast<size_t>(i) < Stars.size(); ++i) SetShown(Stars[static_cast<size_t>(i)], true);
    SetActive(Emojies, false);
    if (const Ref<GameObject>* face = EntryAt(Emojies, value, "RateUs.Emojies")) SetShown(*face, true);
}

void RateUs::SubmitRating() {
    // A rating of 4 or 5 goes on to the GameManager; 3 or less skips it. Both then see the
    // feedback panel and count as rated.
    if (Rating > 3)
        if (GameManager* gm = Manager()) gm->RateUs();
    SetShown(star_Panel, false);
    SetShown(feedback_Panel, true);
    Prefs::SetInt(keys::kRated, 1);
}

void RateUs::RatingDone() {
    // Hidden before the manager is looked up, so the box closes even when Successbox finds none.
    gameObject().SetActive(false);
    Successbox();
}

void RateUs::Later() { RatingDone(); }

void RateUs::Successbox() {
    GameManager* gm = Manager();
    if (!gm) {
        LogWarning("RateUs on '" + gameObject().name + "': no GameManager for the success box");
        return;
    }
    SetShown(gm->blackImage, true);
    SetShown(gm->SuccessBox, true);
    SetShown(gm->BannerImage, true);
}

GameManager* RateUs::Manager() {
    // A manager set in the scene wins; otherwise the running one is looked up on first use and
    // kept.
    if (!GM) GM = GameManager::Instance;
    return GM.get();
}

// ---- sharing ------------------------------------------------------------------------------------

void Share::Reflect(ClassInfo<Share>& c) {
    c.Field("subject", &Share::subject).Field("body", &Share::body).Operation("andriosTxtsharing", &Share::andriosTxtsharing);
}
BV_REGISTER_COMPONENT(Share);

void Share::Awake() {
    if (body.empty()) body = AdManager::StorePageUrl();
}

void Share::andriosTxtsharing() { StartSequence(ShareAfterTwoFrames()); }

Sequence Share::ShareAfterTwoFrames() {
    co_await EndOfFrame{};
    co_await EndOfFrame{};
    ShareRequest send;
    send.mimeType = "text/plain";
    send.subject = subject;
    send.title = "Check out our new game Barkvale on " + BuildSettings::Get("store_name", "the app store");
    send.text = subject;
    send.text = body;  // the second text replaces the first: the link is what is shared
    send.chooserTitle = "Share Via";
    ShareSheet::Share(send);
}

}  // namespace bv
