// The bone fetch, the trail pick-ups and the footprints.
#include <gtest/gtest.h>

#include "activities/pickups.h"
#include "activity_world.h"
#include "npc/nav_moves.h"
#include "npc/patrol.h"

namespace bv::test {
namespace {

// Builds small worlds around the fetch, the trail and the footprint printer, then drives them by
// moving objects into triggers and running time forward, mostly reading the state just before and
// just after a deadline. BoneWorld prepares the fetch: the thrower's object stays inactive until
// its fields are filled, and the puppy it selects is read back only after a step. The trail and
// footprint tests build on ActivityWorld directly. Where an object may be destroyed, a Ref is
// taken beforehand, so that its turning false can be checked later.
struct BoneWorld : ActivityWorld {
    BoneWorld() {
        GameObject* go = Prop("Bone", false);
        go->transform().SetPosition({0, 1, 10});
        go->AddComponent<SphereCollider>()->isTrigger = true;
        go->AddComponent<Rigidbody>()->useGravity = false;
        // This has to stay the bone's first child, because the tests reach the bone in hand
        // through GetChild(0).
        Prop("BoneInHand", false)->SetParent(go, false);
        thrower = go->AddComponent<bonethrower>();
        thrower->force = 2;
        thrower->btn = Prop("ThrowButton", false);
        thrower->PLayer_model = Animated("Thrower", {}, {"holdsinglwarm"});
        thrower->bone = Prop("Hand", true);
        thrower->bone->transform().SetPosition({0, 1.5f, 12});
        thrower->Item = Prop("Carried", false);
        // The puppies and the bones in their mouths are parallel lists, so entry k of one belongs
        // to entry k of the other. Patrol starts disabled so that the throw can be seen to enable
        // it.
        for (int breed = 0; breed < 4; ++breed) {
            GameObject* pup = Visitor("Pup" + std::to_string(breed), "dogs");
            // The model is parented before the mouth, which keeps it at child 0, where Walking()
            // looks for the animator.
            Animated("Model", {}, {"walk"})->SetParent(pup, false);
            pup->AddComponent<Patrol>()->SetEnabled(false);
            thrower->puppies.emplace_back(pup);
            thrower->bones_in_mouth.emplace_back(Prop("Mouth", true));
            thrower->bones_in_mouth.back()->SetParent(pup, false);
        }
        // Activated only now, so the component wakes with its lists, hand and button already in
        // place.
        go->SetActive(true);
        picker = Checkpoint<detect_dog_bonepicker>("Picker", {0, 0, 12});
        Step();
        pup = thrower->selected_pupppy.get();
    }
    bool Walking() const { return pup->GetChild(0)->GetComponent<Animator>()->GetBool("walk"); }
    bonethrower* thrower = nullptr;
    detect_dog_bonepicker* picker = nullptr;
    GameObject* pup = nullptr;
};

TEST(BoneFetch, FirstArrivalHandsTheBoneOverSecondWinsLaterOnesDoNothing) {
    BoneWorld w;
    EXPECT_EQ(bonethrower::Instance.get(), w.thrower);
    w.Into(w.pup, w.picker);
    // The hand-over is due at 1.5 s, so 1.45 s must still show nothing and 1.55 s must show the
    // glide under way.
    w.Run(1.45f);
    EXPECT_FALSE(w.thrower->lerp);
    w.Run(0.1f);
    EXPECT_TRUE(w.thrower->lerp) << "Pickbone 1.5 s after the first arrival";
    EXPECT_EQ(w.thrower->endpoint.get(), w.thrower->bone.get());
    EXPECT_EQ(w.thrower->Item->parent(), w.thrower->bone.get());
    EXPECT_TRUE(w.Bool(w.thrower->PLayer_model.get(), "holdsinglwarm"));
    // The carried bone's glide to the hand is over within this time. The carried copy is then
    // hidden, and the bone in hand and the throw button take its place.
    w.Run(0.7f);
    EXPECT_FALSE(w.thrower->Item->activeSelf());
    EXPECT_TRUE(w.thrower->btn->activeSelf());
    EXPECT_TRUE(w.thrower->gameObject().GetChild(0)->activeSelf());
    EXPECT_NEAR(glm::length(w.thrower->Item->transform().position() - w.thrower->bone->transform().position()), 0, 0.01);

    // The puppy has to leave first, since only a fresh entry counts as the second arrival.
    w.Away(w.pup);
    w.Into(w.pup, w.picker);
    w.Run(1.45f);
    EXPECT_FALSE(w.gm->levelWon());
    w.Run(0.1f);
    EXPECT_TRUE(w.gm->levelWon());
    EXPECT_FALSE(w.picker->success);
    w.Away(w.pup);
    w.Into(w.pup, w.picker);
    w.Run(1.6f);
    EXPECT_FALSE(w.picker->IsInvoking(&detect_dog_bonepicker::BroughtBack));
    EXPECT_FALSE(w.picker->IsInvoking(&detect_dog_bonepicker::HandOver));
}

TEST(BoneFetch, ThrowSendsThePuppyAndACatchPlacesTheBoneOnce) {
    BoneWorld w;
    w.thrower->Throw();
    EXPECT_FALSE(w.thrower->btn->activeSelf());
    EXPECT_TRUE(w.thrower->rb->useGravity);
    EXPECT_GT(glm::length(w.thrower->rb->velocity()), 1.0f);
    // The puppy sets off 1 s after the throw: still idle at 0.95 s, walking at 1.05 s.
    w.Run(0.95f);
    EXPECT_FALSE(w.pup->GetComponent<Patrol>()->enabled());
    w.Run(0.1f);
    EXPECT_TRUE(w.pup->GetComponent<Patrol>()->enabled());
    EXPECT_TRUE(w.Walking());

    // The bone is in flight, so its position is read at this moment, and one unit is taken off the
    // height to bring the puppy to the ground beneath it.
    w.Walk(w.pup, w.thrower->transform().position() - Vec3(0, 1, 0));  // the catch
    EXPECT_FALSE(w.thrower->chk);
    EXPECT_TRUE(w.thrower->Item->activeSelf());
    EXPECT_EQ(w.thrower->Item->parent(), w.thrower->bones_in_mouth[0].get());
    EXPECT_FALSE(w.thrower->gameObject().GetChild(0)->activeSelf());
    // Kept for the last check: a glide that began anew from the bone would overwrite this start
    // point.
    const Vec3 from = w.thrower->startp;
    w.Run(0.7f);
    EXPECT_NEAR(glm::length(w.thrower->Item->transform().position() - w.thrower->bones_in_mouth[0]->transform().position()), 0,
                0.01);
    // Together with the 0.7 s above this makes 1.1 s since the catch, just past the respawn. The
    // frozen constraints then hold the bone at its start position.
    w.Run(0.4f);
    EXPECT_NEAR(glm::length(w.thrower->transform().position() - w.thrower->start_pos), 0, 0.01) << "respawned 1 s after";
    EXPECT_EQ(w.thrower->rb->constraints, RigidbodyConstraints::FreezeAll);
    // A second contact only restarts the glide: the carried bone is not put back at the bone.
    w.Away(w.pup);
    w.Walk(w.pup, w.thrower->transform().position() - Vec3(0, 1, 0));
    EXPECT_TRUE(w.thrower->lerp);
    EXPECT_EQ(w.thrower->startp, from);
}

TEST(TrailPickups, TwoBonesAndACoinCountThreeOnOneCounterAndTheLastWins) {
    ActivityWorld w;
    w.gm->bonetext = w.HudText("Bones");
    w.gm->cointext = w.HudText("Coins");
    GameObject* effect = w.Prop("Sparkle", true);
    effect->AddComponent<MeshRenderer>();
    // Both pick-up kinds share one effect object, so the renderer count at the end is the original
    // plus one copy for each of the three pick-ups: 1 + 3 = 4.
    w.gm->BoneModel.object = effect;
    w.gm->COinsModel.object = effect;
    // The trail is built from its end backwards, because each Next needs an object that already
    // exists. Only the first bone starts active.
    auto* coin = w.Checkpoint<collect_coins>("Coin", {0, 0, 18}, false);
    auto* bone2 = w.Checkpoint<collect_bones>("Bone2", {0, 0, 12}, false);
    bone2->Next = &coin->gameObject();
    auto* bone1 = w.Checkpoint<collect_bones>("Bone1", {0, 0, 6});
    bone1->Next = &bone2->gameObject();
    Ref<GameObject> first(&bone1->gameObject());
    w.WalkInto(&bone1->gameObject());
    w.Step();
    EXPECT_FALSE(first) << "collected";
    EXPECT_EQ(w.gm->bonetext->text, "1");
    EXPECT_TRUE(bone2->gameObject().activeSelf());
    w.WalkInto(&bone2->gameObject());
    w.WalkInto(&coin->gameObject());
    EXPECT_EQ(w.gm->bonetext->text, "2");
    // The coin text shows the shared count, two bones and then the coin, while the bone text stays
    // at its last value of 2. The coin has no Next, and that is what wins the level.
    EXPECT_EQ(w.gm->cointext->text, "3");
    EXPECT_TRUE(w.gm->levelWon());
    EXPECT_EQ(w.world.FindObjectsOfType<MeshRenderer>().size(), 4u) << "the effect and its three copies";
}

// A pick-up that is not `onetime` counts each touch but neither goes nor chains on.
TEST(TrailPickups, OnlyAOnetimePickupGoesAndChainsOn) {
    ActivityWorld w;
    w.gm->bonetext = w.HudText("Bones");
    auto* next = w.Checkpoint<collect_bones>("Next", {0, 0, 12}, false);
    auto* bone = w.Checkpoint<collect_bones>("Bone", {0, 0, 6});
    bone->Next = &next->gameObject();
    // Next is set all the same, so only this flag can be what keeps the chain from going on.
    bone->onetime = false;
    Ref<GameObject> kept(&bone->gameObject());
    w.WalkInto(&bone->gameObject());
    w.Step();
    EXPECT_EQ(w.gm->bonetext->text, "1");
    EXPECT_TRUE(kept);
    EXPECT_FALSE(next->gameObject().activeSelf());
    EXPECT_FALSE(w.gm->levelWon());
}

TEST(Footprints, PrintEveryIntervalUntilTheWalkerArrivesAndThePrintsStay) {
    ActivityWorld w;
    GameObject* walker = w.Prop("Walker", true);
    auto* move = walker->AddComponent<NavMeshMove>();
    move->Destination = w.Prop("Goal", true);
    move->Destination->transform().SetPosition({0, 0, 30});
    move->StoppingDistance = 0.5f;
    // Starts disabled, so finding it enabled later proves that the trail switched it on.
    move->SetEnabled(false);
    GameObject* print = w.Prop("Print", false);
    GameObject* trail = w.Prop("Trail", false);
    auto* prints = trail->AddComponent<FootPrint_Instan>();
    prints->NavObj = walker;
    prints->FootPrint = print;
    prints->heightAdjustment = 0.05f;
    prints->distence = 0.2f;
    // Away from the origin, where the walker would otherwise already stand, so that its move to
    // the character shows.
    w.hero->transform().SetPosition({2, 0, 3});
    trail->SetActive(true);
    w.Run(0.15f);
    EXPECT_TRUE(move->enabled());
    EXPECT_NEAR(walker->transform().position().x, 2, 0.01) << "put at the character";
    w.Run(0.5f);
    EXPECT_EQ(trail->childCount(), 1u);
    EXPECT_NEAR(trail->GetChild(0)->transform().position().y, walker->transform().position().y + 0.05f, 0.01);
    EXPECT_TRUE(trail->GetChild(0)->activeSelf());
    // Another 0.7 s holds three more intervals of 0.2 s, so one print becomes 1 + 3 = 4.
    w.Run(0.7f);
    EXPECT_EQ(trail->childCount(), 4u) << "every 0.2 s (each wait may end a frame late)";
    Ref<GameObject> gone(walker);
    // Bringing the goal to the walker makes the distance 0, within the stopping distance of 0.5,
    // without waiting for the long walk.
    move->Destination->transform().SetPosition(walker->transform().position());  // arrived
    w.Run(0.3f);
    EXPECT_FALSE(gone) << "the walker is removed on arrival";
    // One more print may land before the arrival is noticed, so the count is read afresh rather
    // than assumed to be 4.
    const size_t laid = trail->childCount();
    EXPECT_GE(laid, 4u);
    // Longer than two intervals, so a printer still running would have added to the count.
    w.Run(0.5f);
    EXPECT_EQ(trail->childCount(), laid) << "the prints stay, no more come";
}

}  // namespace
}  // namespace bv::test
