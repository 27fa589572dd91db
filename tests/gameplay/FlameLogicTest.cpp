/*
 * Checks how many flames a flame component builds from its blueprint, and how the power set on it
 * drives their visibility, alpha and length until it runs out. The fixture loads inline XML
 * blueprints into the car fixture's factory; each test then builds an object from one of them by
 * name and follows the flames' handles to their meshes. Time moves only when a test calls VUpdate,
 * so frames can be counted exactly.
 */
#include "gameplay/props/FlameLogic.h"
#include "graphics/components/RenderMesh.h"
#include "tests/hexmoor/TempFile.h"
#include "tests/vehicle/CarLogicFixture.h"

#include <cstdio>
#include <fstream>

namespace
{

// Each flame reads its own keys, numbered from 01. The two Z scales differ, 2 and 3, so the
// stretch is checked against each flame's own scale.
const char* const FlameBlueprints = R"(<GameObjectBlueprints>
  <GameObjectBlueprint name="TwoJets">
    <Components>
      <Transform version="0" Play="1" Pause="1" DevPause="1" />
      <FlameLogic version="0" Play="1" Pause="1" DevPause="1">
        <Integer name="FlameCount" value="2" />
        <Vector3 name="Pos01"><Float value="1" /><Float value="0" /><Float value="0" /></Vector3>
        <Vector3 name="Scl01"><Float value="1" /><Float value="1" /><Float value="2" /></Vector3>
        <Matrix3x3 name="Ori01"><Float value="1" /><Float value="0" /><Float value="0" /><Float value="0" /><Float value="1" /><Float value="0" /><Float value="0" /><Float value="0" /><Float value="1" /></Matrix3x3>
        <Vector3 name="Pos02"><Float value="-1" /><Float value="0" /><Float value="0" /></Vector3>
        <Vector3 name="Scl02"><Float value="1" /><Float value="1" /><Float value="3" /></Vector3>
        <Matrix3x3 name="Ori02"><Float value="1" /><Float value="0" /><Float value="0" /><Float value="0" /><Float value="1" /><Float value="0" /><Float value="0" /><Float value="0" /><Float value="1" /></Matrix3x3>
      </FlameLogic>
    </Components>
  </GameObjectBlueprint>
  <GameObjectBlueprint name="NoJets">
    <Components>
      <Transform version="0" Play="1" Pause="1" DevPause="1" />
      <FlameLogic version="0" Play="1" Pause="1" DevPause="1"><Integer name="FlameCount" value="0" /></FlameLogic>
    </Components>
  </GameObjectBlueprint>
  <GameObjectBlueprint name="WildJets">
    <Components>
      <Transform version="0" Play="1" Pause="1" DevPause="1" />
      <FlameLogic version="0" Play="1" Pause="1" DevPause="1"><Integer name="FlameCount" value="-3" /></FlameLogic>
    </Components>
  </GameObjectBlueprint>
</GameObjectBlueprints>)";

class FlameLogicTest : public CarLogicFixture
{
protected:
    void SetUp() override
    {
        CarLogicFixture::SetUp();
        // The file object ends with SetUp, while objects are created later, so the tests rely on
        // AddBlueprint having read the text by then.
        const TempFile file("flame_blueprints.xml", FlameBlueprints);
        factory->AddBlueprint(file.path.c_str());
    }

    // Returns null, with a failure recorded, when the object can't be created. ASSERT macros need
    // a void function, so callers assert on the result themselves.
    FlameLogic* Make(const char* blueprint)
    {
        Hx::GameObject* object = factory->CreateObject(blueprint);
        EXPECT_NE(object, nullptr);
        if (!object)
            return nullptr;
        object->Initialize(0);
        return static_cast<FlameLogic*>(object->GetComponent(FlameLogic::ComponentId));
    }
    // Null when the handle no longer leads to an object or that object has no RenderMesh.
    static RenderMesh* Mesh(const FlameLogic::Flame& flame)
    {
        Hx::GameObject* object = flame.handle.getNonConst();
        return object ? static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)) : nullptr;
    }
};

// The content's "jet_flame" has Color1 alpha 0.8. Unpowered, the flames stay hidden; a power of
// 1 set once shows them at alpha 0.8 plus a flicker below 0.1 and stretches each along its Z by
// up to 1.3, then dies at 3 a second: 20 frames of 1/60 s bring it to 0 and the flames hide.
TEST_F(FlameLogicTest, FlamesShowWhilePoweredAndDieAwayInAThirdOfASecond)
{
    FlameLogic* jets = Make("TwoJets");
    ASSERT_NE(jets, nullptr);
    ASSERT_EQ(jets->flames.size(), 2u);
    EXPECT_NEAR(jets->baseAlpha, 0.8f, 1e-6f);
    // The later loops dereference the meshes unchecked, so a missing one has to stop the test
    // here.
    for (const FlameLogic::Flame& flame : jets->flames)
        ASSERT_NE(Mesh(flame), nullptr);
    EXPECT_EQ(jets->flames[0].handle.getNonConst()->GetTransform().GetLocalPos(), Hx::Vec3(1.0f, 0.0f, 0.0f));

    constexpr float Dt = 1.0f / 60.0f;
    jets->VUpdate(Dt);
    for (const FlameLogic::Flame& flame : jets->flames)
        EXPECT_FALSE(Mesh(flame)->visible);

    jets->VSetFlamePower(1.0f);
    jets->VUpdate(Dt);
    // The powered update already takes its share: 1 - 3 / 60 = 0.95.
    EXPECT_NEAR(jets->power, 1.0f - 3.0f * Dt, 1e-6f);
    for (const FlameLogic::Flame& flame : jets->flames)
    {
        RenderMesh* mesh = Mesh(flame);
        EXPECT_TRUE(mesh->visible);
        const float alpha = RenderMesh::UnpackColor(mesh->color1).w;
        // The alpha byte holds tenths.
        EXPECT_GE(alpha, 0.8f - 1e-6f);
        EXPECT_LE(alpha, 0.9f + 1e-6f);
        // For the Z scales 2 and 3 the ranges are 2 to 2.6 and 3 to 3.9.
        const float z = flame.handle.getNonConst()->GetTransform().GetScaleZ();
        EXPECT_GE(z, flame.scale.z);
        EXPECT_LT(z, 1.3f * flame.scale.z);
    }

    // Starts at 1 for the powered update above. The cap of 40 ends the loop if the power never
    // falls.
    int frames = 1;
    while (jets->power > 0.0f && frames < 40)
    {
        jets->VUpdate(Dt);
        ++frames;
    }
    EXPECT_GE(frames, 20);
    // Twenty rounded steps of 0.05 may leave a sliver above zero, which takes one more frame.
    EXPECT_LE(frames, 21);
    // The first update to begin with no power left, and so the one after which the flames must be
    // hidden.
    jets->VUpdate(Dt);
    for (const FlameLogic::Flame& flame : jets->flames)
        EXPECT_FALSE(Mesh(flame)->visible);
}

// "FlameCount" 0 makes no flames; a count no two-digit key can describe is clamped, with one
// report, instead of sizing the list from it.
TEST_F(FlameLogicTest, CountsOfNoneOrOutOfRangeMakeNoFlames)
{
    FlameLogic* none = Make("NoJets");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->flames.empty());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    FlameLogic* wild = Make("WildJets");
    // Both streams are joined, so either may carry the report, and the capture ends before an
    // assertion can leave the test.
    const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    ASSERT_NE(wild, nullptr);
    EXPECT_TRUE(wild->flames.empty());
    EXPECT_NE(said.find("\"FlameCount\" -3 is outside 0 to 99"), std::string::npos) << said;
}

} // namespace
