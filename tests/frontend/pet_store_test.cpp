// The pet-store visit in a level: the entrance, the panel's pages, and choosing a dog or a puppy.
#include "frontend/pet_store.h"
#include "npc/followers.h"
#include "npc/patrol.h"
#include "platform/physics/rigidbody.h"
#include "support/level_fixture.h"

namespace bv::test {
namespace {

// Stands in for the store scene: the root stays inactive while the choosedog fields are filled,
// then goes active and gets one step, which keeps the component from starting half wired. The
// tests call the methods the buttons would call, let simulated time run, and read back active
// flags, saved keys and the camera position. The entrance and the paged panel further down are
// built by their own tests without this rig.
struct Choice {
    explicit Choice(LevelWorld& w) : w(w) {
        GameObject* root = w.world.CreateObject("PetStore");
        root->SetActive(false);
        choice = root->AddComponent<choosedog>();
        auto make = [&](const char* name, bool active = true) {
            GameObject* go = w.world.CreateObject(name, root);
            go->SetActive(active);
            return Ref<GameObject>(go);
        };
        // The starting flags are the reverse of what opening the store must leave: choice camera
        // and buttons hidden, main camera and map shown. Without that, the first checks of a test
        // would pass even if start-up did nothing.
        choice->selectdogcam = make("ChoiceCam", false);
        choice->maincam = make("MainCam");
        choice->maincanvas = make("Hud");
        choice->controlscanvas = make("Controls");
        choice->selectdogscanvas = make("ChoiceButtons", false);
        choice->mapcnvas = make("Map");
        GameObject* corner = w.world.CreateObject("Corner", root);
        corner->transform().SetPosition({10, 2, 10});
        choice->cornercam = corner;
        choice->car = make("Car");
        // Starts disabled, like the inactive CarPuppy below, so that Choose_puppy() has something
        // visible to turn on.
        choice->car->AddComponent<BoxCollider>()->SetEnabled(false);
        choice->car_p = make("CarPuppy", false);
        // One hint shown and one hidden; showdog() has to swap the two.
        choice->Tutorial = {make("Hint0"), make("Hint1", false)};
        choice->Buy = make("Choose")->AddComponent<Button>();
        choice->Buy->interactable = false;
        // The candidates start frozen, with Patrol and PlayerFollow off. A test can then tell
        // which dog was released and by which path: Choose() turns on Patrol, Choose_puppy() turns
        // on PlayerFollow.
        for (int i = 0; i < 3; ++i) {
            GameObject* dog = w.world.CreateObject("Candidate" + std::to_string(i), root);
            dog->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeAll;
            dog->AddComponent<Patrol>()->SetEnabled(false);
            dog->AddComponent<PlayerFollow>()->SetEnabled(false);
            dog->AddComponent<Animator>()->runtimeAnimatorController = w.pug;
            choice->dogs.emplace_back(dog);
            GameObject* view = w.world.CreateObject("View", dog);
            // The viewpoints lie at x = 0, 3 and 6, so the camera's x alone tells which one it has
            // reached.
            view->transform().SetPosition({3.0f * i, 1, -2});
            choice->positions.emplace_back(view);
        }
        // Length of the camera's glide in seconds. After showdog(2) the camera goes from x = 0 to
        // x = 6 and so passes x = 3 at 0.5 s.
        choice->totaltime = 1;
        root->SetActive(true);
        w.Step();
    }
    LevelWorld& w;
    choosedog* choice = nullptr;
};

TEST(PetStore, ChooseADogAndItWalksOff) {
    LevelWorld w;
    w.Start();
    Choice c(w);
    EXPECT_FALSE(c.choice->maincam->activeSelf());
    EXPECT_FALSE(c.choice->mapcnvas->activeSelf());
    EXPECT_TRUE(c.choice->selectdogcam->activeSelf());
    EXPECT_TRUE(c.choice->selectdogscanvas->activeSelf());

    c.choice->showdog(2);
    EXPECT_TRUE(c.choice->Buy->interactable);
    EXPECT_TRUE(c.choice->Tutorial[1]->activeSelf());
    EXPECT_FALSE(c.choice->Tutorial[0]->activeSelf());
    w.Run(0.5f);
    EXPECT_NEAR(c.choice->selectdogcam->transform().position().x, 3, 0.2f);  // half way in 1 s
    w.Run(0.6f);
    EXPECT_NEAR(c.choice->selectdogcam->transform().position().x, 6, 1e-3f);

    // The bodies were built with FreezeAll; with this flag set before Choose(), the chosen one is
    // expected to end with None.
    c.choice->constraints = true;
    c.choice->Choose();
    EXPECT_FALSE(c.choice->selectdogscanvas->activeSelf());
    // The viewpoint is taken off the dog. Left as its child, it would move along once the dog
    // walks away.
    EXPECT_EQ(c.choice->positions[2]->parent(), nullptr);
    // 1.9 s and then 0.2 s more bracket the 2 s wait after Choose(): until then no choice is saved
    // and the dog does not patrol.
    w.Run(1.9f);
    EXPECT_FALSE(w.Has("selecteddog"));
    EXPECT_FALSE(c.choice->dogs[2]->GetComponent<Patrol>()->enabled());
    w.Run(0.2f);
    EXPECT_EQ(w.Get("selecteddog"), 2);
    GameObject* dog = c.choice->dogs[2].get();
    EXPECT_TRUE(dog->GetComponent<Patrol>()->enabled());
    EXPECT_EQ(dog->GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::None);
    EXPECT_EQ(dog->GetComponent<Animator>()->currentState(), "justwalk");
    // A neighbour is checked too, since releasing every candidate would also satisfy the checks on
    // dog 2.
    EXPECT_FALSE(c.choice->dogs[1]->GetComponent<Patrol>()->enabled());
    // Brings the time since Choose() to 3.1 s, just past the end of the camera's move to the
    // corner.
    w.Run(1);
    EXPECT_NEAR(c.choice->selectdogcam->transform().position().x, 10, 1e-3f);  // onto the corner in 3 s
}

TEST(PetStore, ACandidateWithoutAViewpointKeepsTheCameraAndWarnsOncePerGlide) {
    LevelWorld w;
    w.Start();
    Choice c(w);
    // Leaves entries 0 and 1, so candidate 2 still has a dog but no viewpoint.
    c.choice->positions.resize(2);
    const Vec3 before = c.choice->selectdogcam->transform().position();
    c.choice->showdog(2);
    // Covers the whole 1 s glide and many frames, so a warning given per frame would push the
    // count below past one.
    w.Run(1.1f);
    EXPECT_EQ(c.choice->selectdogcam->transform().position(), before);
    EXPECT_EQ(w.log.Count(LogLevel::Warning, "choosedog.positions has no entry 2"), 1);
}

TEST(PetStore, ChooseAPuppyAndPlayGoesOn) {
    LevelWorld w;
    w.Start();
    Choice c(w);
    c.choice->showdog(1);
    // Takes effect within the call: the checks follow with no time run in between, whereas
    // Choose() releases its dog after 2 s.
    c.choice->Choose_puppy();
    EXPECT_EQ(w.Get("selectedpuppy"), 1);
    EXPECT_TRUE(c.choice->car->GetComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(c.choice->dogs[1]->GetComponent<PlayerFollow>()->enabled());
    EXPECT_FALSE(c.choice->dogs[0]->GetComponent<PlayerFollow>()->enabled());
    // The list holds addresses of the fields, and the object's name is printed so that a failure
    // tells which one stayed hidden.
    for (auto* o : {&c.choice->mapcnvas, &c.choice->maincam, &c.choice->controlscanvas, &c.choice->maincanvas, &c.choice->car_p})
        EXPECT_TRUE((*o)->activeSelf()) << (*o)->name;
    EXPECT_FALSE(c.choice->selectdogcam->activeSelf());
    EXPECT_FALSE(c.choice->selectdogscanvas->activeSelf());
}

TEST(PetStore, EntranceHandsOverToTheStore) {
    LevelWorld w;
    w.Start();
    GameObject* door = w.world.CreateObject("StoreDoor");
    auto* entrance = door->AddComponent<on_store_panel>();
    entrance->Store = w.world.CreateObject("Store");
    entrance->Store->SetActive(false);
    entrance->still_cam = w.world.CreateObject("StillCam");
    entrance->still_cam->SetActive(false);
    entrance->main_cam = w.world.CreateObject("Cam");
    // Set to true first, so that reading false later shows that the entrance closed the map.
    w.gm->Map->SetBool("mapshow", true);
    GameObject* walker = w.gm->Player.get();
    ASSERT_NE(walker, nullptr);
    GameObject* stranger = w.world.CreateObject("Stranger");
    // The stranger has to come first: once the player has entered, the main camera is off and this
    // check could no longer tell whether a stranger is ignored.
    entrance->OnTriggerEnter(*stranger->AddComponent<BoxCollider>());
    EXPECT_TRUE(entrance->main_cam->activeSelf());
    Collider* body = walker->GetComponent<Collider>();
    // OnTriggerEnter() takes a collider by reference, so the player gets one here if it has none.
    if (!body) body = walker->AddComponent<BoxCollider>();
    entrance->OnTriggerEnter(*body);
    EXPECT_FALSE(w.gm->Map->GetBool("mapshow"));
    EXPECT_FALSE(w.Shown("HUD/Buttons/Joystick"));
    EXPECT_FALSE(entrance->main_cam->activeSelf());
    EXPECT_TRUE(entrance->still_cam->activeSelf());
    // Together with the 0.2 s below this brackets the 4 s between entering and the store opening.
    w.Run(3.9f);
    EXPECT_FALSE(entrance->Store->activeSelf());
    w.Run(0.2f);
    EXPECT_TRUE(entrance->Store->activeSelf());
}

TEST(PetStore, PanelPages) {
    LevelWorld w;
    GameObject* root = w.world.CreateObject("Panel");
    root->SetActive(false);
    auto* panel = root->AddComponent<storepanel>();
    panel->ButonClick = w.click;
    // All four objects start active, so the first "1100" shows that start-up hides the second
    // page.
    for (int i = 0; i < 2; ++i) {
        panel->First.emplace_back(w.world.CreateObject("A" + std::to_string(i), root));
        panel->Second.emplace_back(w.world.CreateObject("B" + std::to_string(i), root));
    }
    root->SetActive(true);
    w.Step();
    // One digit per object in the order A0, A1, B0, B1: "1100" is the first page, "0011" the
    // second.
    auto pages = [&] {
        std::string s;
        for (auto& o : panel->First) s += o->activeSelf() ? '1' : '0';
        for (auto& o : panel->Second) s += o->activeSelf() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(pages(), "1100");
    panel->second();
    EXPECT_EQ(pages(), "0011");
    panel->first();
    EXPECT_EQ(pages(), "1100");
    // Hide() and Show() act on single objects, not on pages: from "1100", hiding A0 and showing B1
    // gives "0101", a mix of both.
    panel->Hide(panel->First[0]);
    panel->Show(panel->Second[1]);
    EXPECT_EQ(pages(), "0101");
    // The test calls four panel methods, so the total holds one click more than one per call.
    EXPECT_EQ(w.Clicks(), 5);
    EXPECT_EQ(Audio::silent()->played().back().volume, 0.4f);
}

}  // namespace
}  // namespace bv::test
