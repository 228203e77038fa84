// Fields that scene data fills with a template name or an object path, and the copies made of them.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/scene/scene_loader.h"
#include "platform/scene/validate.h"
#include "scene_classes.h"
#include "support/test_support.h"

namespace bv::test {
namespace {

// Receives the values under test: each Original should resolve either to a template, in tmpl, or
// to a scene object, in object. Reflect ties the keys used in scene data to the members, and
// pieces lets both kinds sit in one list.
struct Breaker : Behaviour {
    Original fromTemplate, fromObject, explicitTemplate, explicitObject;
    std::vector<Original> pieces;
    static void Reflect(ClassInfo<Breaker>& c) {
        c.Field("fromTemplate", &Breaker::fromTemplate)
            .Field("fromObject", &Breaker::fromObject)
            .Field("explicitTemplate", &Breaker::explicitTemplate)
            .Field("explicitObject", &Breaker::explicitObject)
            .Field("pieces", &Breaker::pieces);
    }
};
BV_REGISTER_COMPONENT(Breaker);

class OriginalTest : public ::testing::Test {
protected:
    // The content folders are static settings shared by the whole process, so each test points
    // them at the fixtures itself.
    void SetUp() override { UseFixtureFiles(); }
    LogCapture log;
    World world;
};

TEST_F(OriginalTest, ANameIsATemplateWhenOneExistsElseAnObjectPath) {
    // A failed load has to stop the test here, because the next line dereferences what Find
    // returns.
    ASSERT_TRUE(SceneLoader::Of(world).LoadNow("originals")) << JoinErrors(SceneLoader::Of(world).errors());
    Breaker* b = world.Find("Breaker")->GetComponent<Breaker>();
    GameObject* bone = world.Find("Models/Bone");
    EXPECT_EQ(b->fromTemplate.tmpl.get(), Assets::Get<Template>("Dog"));
    EXPECT_FALSE(b->fromTemplate.object);
    EXPECT_EQ(b->fromObject.object.get(), bone);
    EXPECT_FALSE(b->fromObject.tmpl);
    EXPECT_EQ(b->explicitTemplate.tmpl.get(), Assets::Get<Template>("Crate"));
    EXPECT_EQ(b->explicitObject.object.get(), world.Find("Models/Crate"));
    ASSERT_EQ(b->pieces.size(), 2u);
    // One list may mix the kinds: each element is resolved by itself.
    EXPECT_TRUE(b->pieces[0].tmpl && b->pieces[1].object);

    // Copies of either kind: a template's copy is live, a switched-off model's copy is switched off.
    GameObject* dog = Instantiate(b->fromTemplate, Vec3(1, 0, 0), kIdentity);
    GameObject* boneCopy = Instantiate(b->fromObject, Vec3(2, 0, 0), kIdentity, world.Find("Breaker"));
    ASSERT_TRUE(dog && boneCopy);
    EXPECT_TRUE(dog->activeInHierarchy());
    // The reference inside the copy leads to the copy's own Collar, not to one held by the
    // template.
    EXPECT_EQ(dog->GetComponent<Probe>()->target.get(), dog->Find("Collar"));
    EXPECT_NE(boneCopy, bone);
    EXPECT_EQ(boneCopy->parent(), world.Find("Breaker"));
    EXPECT_TRUE(boneCopy->GetComponent<Listener>());
    EXPECT_TRUE(boneCopy->activeInHierarchy());  // the model's own flag is on; its parent's is off
    // An Original with neither kind set gives null instead of an object.
    EXPECT_EQ(Instantiate(Original{}), nullptr);
}

TEST_F(OriginalTest, ANameThatIsNeitherSaysSo) {
    TempDir dir;
    const std::string file = dir.File("bad.yaml");
    // The unnamed stream is closed at the end of this statement, so the text is on disk before
    // ValidateScene opens the file.
    std::ofstream(file) << "objects:\n  - name: A\n    components:\n      Breaker: {fromObject: Bnoe}\n";
    const std::vector<SceneError> errors = ValidateScene(file);
    ASSERT_EQ(errors.size(), 1u) << JoinErrors(errors);
    EXPECT_EQ(errors[0].path, "objects/A/Breaker.fromObject");
    // A bare name could have meant either kind, so the message has to mention both lookups.
    EXPECT_NE(errors[0].message.find("no object at \"Bnoe\" (nor a template of that name)"), std::string::npos)
        << errors[0].ToString();
}

}  // namespace
}  // namespace bv::test
