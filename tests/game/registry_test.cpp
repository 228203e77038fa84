// Every level-flow, roster, character, camera and health class is registered for scene data with the
// operations scenes bind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace bv {
namespace {

// Each class is looked up by its name string, then its operations and fields are looked up by
// theirs, so a registration that is renamed or dropped fails here even though the code still
// compiles. Only presence is checked: members registered beyond those listed do not fail the test.
TEST(Registry, LevelFlowClassesListTheirOperations) {
    struct Row {
        const char* cls;
        // May be empty, as for "GameProgression" or "DeathAnimSpeed"; the operation loop then runs
        // zero times and the row still checks the class and its fields.
        std::vector<const char*> ops;
        std::vector<const char*> fields;
    };
    // The array takes its size from its rows and lookup is by name, so a new class needs just one
    // more row, in any position.
    const Row rows[] = {
        {"GameManager",
         {"CarPosiTion", "HideCanvas", "ShowCanvas", "OnSuccessCam", "OffSuccessCam", "LevelComplete", "LevelUP",
          "ShowSuccessBox", "ShowLargeBanner", "ShowAd", "SuccessNext", "SuccessRestart", "newmodes", "Restart",
          "Home", "RateUs", "NoRate", "DoubleCoins", "ShowFailedBox", "FailedBox1", "SkipWindow", "SkipYes",
          "SkipNO", "sKIPLevel", "NotAvilableOff", "ButtonClickSound", "Play", "HideGameGUI", "ShowGameGUI",
          "ShowInfoBox", "HideInfoBox", "InfoOK", "Pause", "Resume", "settings", "off_setting", "timescale",
          "DialogueCheck", "TutorialFun", "sit", "Stand", "Walk", "show_target", "Hide_target", "f_StartCutScene",
          "ImageFade", "FadeImageFalse"},
         {"Total_Modes", "CutSceneNo", "key_M1", "check_currunt_mode", "ID", "CfppButtons", "LevelScore",
          "ButonsCanvas", "VideoNotAvailPopup", "FadeImage"}},
        {"Success_Trigger", {"StayinParking"}, {"GM"}},
        {"ScoreManager", {"AddPoints", "Subpoint", "reset"}, {"CoinText", "TotalcoinsLevelcomple"}},
        {"LEVELUP", {"Win"}, {"nottime", "OnItems", "OffItems"}},
        {"success", {"Win"}, {"time_"}},
        {"BeforComplete", {"OnClick"}, {"DonJob", "LevelComplete", "NoThanks"}},
        {"GameProgression", {}, {"key", "SetPatent", "Main_btns", "parentchange_btns", "parentobj"}},
        {"PlayerActive", {"SwitchCharacter", "SwitchCharacterShort"}, {"Player", "activeplayer", "Dogs", "Puppies"}},
        {"twoplayer", {}, {"totalplayer", "secndplayer", "sec_position", "map1"}},
        {"player_changer", {"justfade", "play"}, {"fader", "map_marker", "Next_checkpoint", "Camera"}},
        {"PlayerInputControllerC", {"checktutorial"}, {"mainModel", "walkSpeed", "sprint", "StartRun"}},
        {"Player_Gravity_Move", {"now_jump"}, {"speed", "jumpSpeed", "gravity", "autoWalk", "mainModel"}},
        {"PlayerAnimationC", {"AnimationSpeedSet", "AnimPlay"}, {"mom", "b_Animator", "player", "run", "die"}},
        {"PlayerFlyingBehaviour", {"f_Flying", "f_FlyingOut", "FlyOutSingle", "f_FlyUp", "f_FlyDown"},
         {"FlyIn", "FlyOut", "FlyUp", "FlyDown", "speed"}},
        {"PlayerController", {"Eating"}, {"GameManage", "Player", "Swim"}},
        {"Gravity_Move", {}, {"gravity", "moveDirection"}},
        {"jogg", {}, {"puppies", "fillimage", "pressandhold", "hold_text", "success"}},
        {"Player_Camera", {"MoveCamera", "SetCameraPosition"},
         {"target", "Players", "targetHeight", "targetSide", "distance", "yMinLimit", "yMaxLimit", "x", "y",
          "PositionSet", "lerpDuration"}},
        {"Rotation_Cam", {}, {"target"}},
        {"PlayerHealthBehaviour", {"TakeDamage"},
         {"hurt_image", "health", "MaxHealth", "HealthBar", "DeathBody", "GM"}},
        {"Health_controller", {"TakeDamage"}, {"health", "DeathBody", "Footprint", "HitEffect", "Ememy", "AttackBtn"}},
        {"DeathAnimSpeed", {}, {"destroytime"}},
    };
    for (const Row& r : rows) {
        // Puts the class name into every failure message of this pass, since the checks on the
        // class pointer would not show which row they belong to.
        SCOPED_TRACE(r.cls);
        const ClassInfoBase* c = Registry::Find(r.cls);
        // ASSERT leaves the whole test on a null result, because the next lines dereference the
        // pointer; the rows after it and the order checks at the end then do not run.
        ASSERT_NE(c, nullptr);
        EXPECT_NE(c->create, nullptr);
        // EXPECT carries on after a failure, so one run reports every missing operation of the
        // class, each named by the streamed text.
        for (const char* op : r.ops) EXPECT_NE(c->FindOperation(op), nullptr) << op;
        for (const char* f : r.fields) EXPECT_NE(c->FindField(f), nullptr) << f;
    }
    // The level start runs before the roster; the second animal after it.
    EXPECT_LT(Registry::Find("GameManager")->executionOrder, Registry::Find("PlayerActive")->executionOrder);
    // Both comparisons are strict, so equal orders fail too; the numbers themselves may change as
    // long as GameManager < PlayerActive < twoplayer holds. The results of Find are dereferenced
    // unchecked here, which relies on all three names having rows above, where a null would
    // already have ended the test.
    EXPECT_GT(Registry::Find("twoplayer")->executionOrder, Registry::Find("PlayerActive")->executionOrder);
}

}  // namespace
}  // namespace bv
