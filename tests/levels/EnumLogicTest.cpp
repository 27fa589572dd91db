/*
 * Checks EnumLogic, a marker component whose type number decides what it loads and what it does on
 * each update. One group of tests feeds it settings as text, as named XML values in a blueprint
 * and as unnamed XML values, and compares the resulting fields. The others build an object in a
 * MarkerWorld, set the fields by hand and call Update with fixed time steps, then look at the
 * mesh, light, transform, body or messages the marker acted on. Where an object is removed, a
 * factory update follows, and the marker pointer must not be used after that.
 */
#include "levels/EnumLogic.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/TextFileDataStream.h"
#include "hexmoor/messages/LevelFinishedMessage.h"
#include "physics/BodyRigid.h"
#include "tests/hexmoor/TempFolder.h"
#include "tests/levels/Inbox.h"
#include "tests/levels/MarkerWorld.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// The two ends differ in red, blue and alpha, so a quarter of the way from one to the other is
// (0.75, 0, 0.25, 0.75), and swapped ends would show.
const Hx::Vec4 Red(1, 0, 0, 1);
const Hx::Vec4 ClearBlue(0, 0, 1, 0);

void ExpectColor(const Hx::Vec4& actual, const Hx::Vec4& expected)
{
    // The mesh keeps bytes: 1/255 steps for red, green and blue, tenths for the fourth.
    EXPECT_NEAR(actual.x, expected.x, 0.005f);
    // One step of 1/255 is about 0.0039, so 0.005 also accepts a value that was cut down to the
    // step below.
    EXPECT_NEAR(actual.y, expected.y, 0.005f);
    EXPECT_NEAR(actual.z, expected.z, 0.005f);
    // 0.75 has no exact place in tenths; 0.7 and 0.8 are both 0.05 away and both pass.
    EXPECT_NEAR(actual.w, expected.w, 0.1f);
}

// Each test has a MarkerWorld of its own and updates its markers by direct calls, so it decides
// the number and length of the steps itself.
class EnumLogicTest : public ::testing::Test
{
protected:
    // A marker of that type, on an object with a render mesh and a light.
    EnumLogic* Make(int type, float time, const Hx::Vec3& position = Hx::Vec3())
    {
        Hx::GameObject* object =
            world.Make({EnumLogic::ComponentId, RenderMesh::ComponentId, Light::ComponentId}, position);
        EnumLogic* marker = MarkerWorld::Get<EnumLogic>(object);
        marker->type = type;
        marker->time = time;
        // The fades weigh the time left against this full time: 0.75 s left of 1 s gives three
        // quarters of the start colour.
        marker->duration = time;
        marker->startColor = Red;
        marker->endColor = ClearBlue;
        return marker;
    }

    // Unpacks what the mesh really holds, so the packing is part of what the tests see.
    Hx::Vec4 MeshColor(EnumLogic* marker)
    {
        return RenderMesh::UnpackColor(MarkerWorld::Get<RenderMesh>(marker->GetOwner())->color1);
    }
    // This value is not limited to 1: a drifting marker starts its light at 3.
    float LightAlpha(EnumLogic* marker) { return MarkerWorld::Get<Light>(marker->GetOwner())->GetColor().w; }

    // The updates the marker runs through until its object is gone (0: still there after `limit`).
    int UpdatesUntilRemoved(EnumLogic* marker, float dt, int limit)
    {
        // Taken before the first update, because the marker pointer is dead once its object is
        // gone, while the handle can still be asked and then gives null.
        const Hx::GameObjectHandle handle = marker->GetOwner()->GetHandle();
        for (int update = 1; update <= limit; ++update)
        {
            marker->Update(dt);
            // The factory gets its turn after each marker update, so an object destroyed in that
            // step is gone when the handle is read.
            world.factory.VUpdate(dt);
            if (!handle.get())
                return update;
        }
        return 0;
    }

    MarkerWorld world;
};

// The type comes first in the text and decides how much of the rest counts. Types 2, 3 and 7 take
// no colours, and 2 and 7 not even a time, so the 9 in "2 9" leaves time at 0. Type 4 alone reads
// a speed. Types 0 and 6 keep their time but leave duration at 0.
TEST_F(EnumLogicTest, TheTextFormReadsWhatEachTypeHolds)
{
    TempFolder folder;
    const struct
    {
        const char* text;
        unsigned version;
        int type;
        float time;
        float duration;
        float speed;
        bool colors;
        const char* printed;
    } cases[] = {
        {"0 1.5 1 0 0 1 0 0 1 0", 0, 0, 1.5f, 0.0f, 10.0f, true, ""},
        {"1 2 1 0 0 1 0 0 1 0", 0, 1, 2.0f, 2.0f, 4.0f, true, ""},
        {"2 9", 0, 2, 0.0f, 0.0f, 4.0f, false, ""},
        {"3 4", 0, 3, 4.0f, 4.0f, 4.0f, false, ""},
        {"4 1 1 0 0 1 0 0 1 0 7", 0, 4, 1.0f, 1.0f, 7.0f, true, ""},
        {"6 0.5 1 0 0 1 0 0 1 0", 0, 6, 0.5f, 0.0f, 4.0f, true, ""},
        {"7 3", 0, 7, 0.0f, 0.0f, 4.0f, false, ""},
        {"1 2 1 0 0 1 0 0 1 0", 1, 3, 0.0f, 0.0f, 4.0f, false,
         "unrecognized version on EnumLogic::VLoad <1>\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        folder.Write("marker.txt", c.text);
        EnumLogic marker;
        // Preset so that a row can tell a loaded value from an untouched one: speed stays 4 unless
        // the type sets it, as type 0 does with 10 and type 4 with the 7 in its text. Version 1 is
        // not read at all, so there the type stays 3 as well.
        marker.type = 3;
        marker.speed = 4.0f;
        Data::TextFileDataStream stream;
        ASSERT_TRUE(stream.openFile("marker.txt", "rt"));
        CaptureStdout();
        marker.VLoad(stream, c.version);
        EXPECT_EQ(GetCapturedStdout(), c.printed);
        EXPECT_EQ(marker.type, c.type);
        EXPECT_FLOAT_EQ(marker.time, c.time);
        EXPECT_FLOAT_EQ(marker.duration, c.duration);
        EXPECT_FLOAT_EQ(marker.speed, c.speed);
        EXPECT_EQ(marker.startColor == Red && marker.endColor == ClearBlue, c.colors);
    }
}

// Blueprint values carry names, and a missing Speed leaves 10, as in Fade. The gate's Time of 8 is
// not taken over: its time is 0, the value a gate needs in order to fire. The text form above
// differs, as it keeps a gate's 0.5.
TEST_F(EnumLogicTest, TheDataMapFormsReadTheValuesOfTheType)
{
    TempFolder folder;
    const std::string colors =
        "<Vector4 name=\"Start Color\"><Float value=\"1\" /><Float value=\"0\" /><Float "
        "value=\"0\" /><Float value=\"1\" /></Vector4>"
        "<Vector4 name=\"End Color\"><Float value=\"0\" /><Float value=\"0\" /><Float "
        "value=\"1\" /><Float value=\"0\" /></Vector4>";
    world.AddBlueprints(
        folder, "<GameObjectBlueprints>"
                "<GameObjectBlueprint name=\"Fade\"><Components><EnumLogic version=\"0\">"
                "<Integer name=\"Type\" value=\"1\" /><Float name=\"Time\" value=\"2\" />" +
                    colors +
                    "</EnumLogic></Components></GameObjectBlueprint>"
                    "<GameObjectBlueprint name=\"Grow\"><Components><EnumLogic version=\"0\">"
                    "<Integer name=\"Type\" value=\"4\" /><Float name=\"Time\" value=\"3\" />" +
                    colors +
                    "<Float name=\"Speed\" value=\"5\" /></EnumLogic></Components></GameObjectBlueprint>"
                    "<GameObjectBlueprint name=\"Gate\"><Components><EnumLogic version=\"0\">"
                    "<Integer name=\"Type\" value=\"6\" /><Float name=\"Time\" value=\"8\" />"
                    "</EnumLogic></Components></GameObjectBlueprint>"
                    "<GameObjectBlueprint name=\"Start\"><Components><EnumLogic version=\"0\">"
                    "<Integer name=\"Type\" value=\"5\" /></EnumLogic></Components></GameObjectBlueprint>"
                    "</GameObjectBlueprints>");
    const struct
    {
        const char* blueprint;
        int type;
        float time;
        float duration;
        float speed;
    } cases[] = {
        {"Fade", 1, 2.0f, 2.0f, 10.0f}, {"Grow", 4, 3.0f, 3.0f, 5.0f}, {"Gate", 6, 0.0f, 0.0f, 10.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.blueprint);
        Hx::GameObject* object = world.factory.CreateObject(c.blueprint);
        ASSERT_NE(object, nullptr);
        const EnumLogic* marker = MarkerWorld::Get<EnumLogic>(object);
        EXPECT_EQ(marker->type, c.type);
        EXPECT_FLOAT_EQ(marker->time, c.time);
        EXPECT_FLOAT_EQ(marker->duration, c.duration);
        EXPECT_FLOAT_EQ(marker->speed, c.speed);
        // The Gate blueprint gives no colours, so there is nothing to compare for it.
        if (c.type != 6)
        {
            EXPECT_TRUE(marker->startColor == Red && marker->endColor == ClearBlue);
        }
    }

    // Type 5 is still accepted and its object is made, but loading it warns on standard error.
    CaptureStderr();
    EXPECT_NE(world.factory.CreateObject("Start"), nullptr);
    EXPECT_NE(GetCapturedStderr().find("CarStart is being used.  This is now deprecated!"),
              std::string::npos);

    // The plain data-map form is read by position.
    std::unique_ptr<Hx::HexialDataMap> map(
        Hx::HexialDataMap::parseXmlFromBuffer(("<EnumLogic><Integer value=\"4\" /><Float value=\"2\" />" +
                                               colors + "<Float value=\"3\" /></EnumLogic>")
                                                  .c_str()));
    ASSERT_NE(map, nullptr);
    // Without names the order carries the meaning: type, time, start colour, end colour, speed.
    EnumLogic plain;
    plain.VSerializeIn(map->getRoot(), false);
    EXPECT_EQ(plain.type, 4);
    EXPECT_FLOAT_EQ(plain.time, 2.0f);
    EXPECT_FLOAT_EQ(plain.duration, 2.0f);
    EXPECT_FLOAT_EQ(plain.speed, 3.0f);
    EXPECT_TRUE(plain.startColor == Red && plain.endColor == ClearBlue);
}

TEST_F(EnumLogicTest, TimedTypesRemoveTheirObjectOnTheFirstUpdateAfterTheTimePassesBelowZero)
{
    // In steps of 0.25 s, a time of 0.5 goes to 0.25, 0 and -0.25, and the fourth update finds it
    // negative and removes the object. From 0 the first step gives -0.25 and the second removes
    // it. Type 5 goes on the first update even with 9 s left. A last column of 0 means the object
    // is still there after all six updates.
    const struct
    {
        int type;
        float time;
        int removedAt;
    } cases[] = {{1, 0.5f, 4}, {3, 0.5f, 4}, {4, 0.5f, 4}, {1, 0.0f, 2}, {3, 0.0f, 2},
                 {4, 0.0f, 2}, {5, 9.0f, 1}, {0, 0.0f, 0}, {2, 0.0f, 0}, {7, 0.0f, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.time));
        CaptureStderr();
        EXPECT_EQ(UpdatesUntilRemoved(Make(c.type, c.time), 0.25f, 6), c.removedAt);
        const bool warned = GetCapturedStderr().find("CarStart (part of EnumLogic) is being used. Killing it "
                                                     "without taking any action.") != std::string::npos;
        // Compared for each row, so the other types are also shown not to give this warning.
        EXPECT_EQ(warned, c.type == 5);
    }
}

TEST_F(EnumLogicTest, FadesBlendFromTheStartColourAndDriftOrGrow)
{
    // The colour is set from the time left before the step is taken off: the first update still
    // shows the pure start colour, and the second blends with 0.75 s left.
    EnumLogic* drift = Make(EnumLogic::EL_FADE_AND_DRIFT, 1.0f);
    drift->Update(0.25f);
    ExpectColor(MeshColor(drift), Red);
    // A drifting marker's light gets three times the blended alpha: 3 x 1 here and 3 x 0.75 = 2.25
    // after the next step. The growing marker's light below gets the plain 0.75.
    EXPECT_FLOAT_EQ(LightAlpha(drift), 3.0f);
    // It rises 10 a second, which is 2.5 for each step of 0.25 s.
    EXPECT_FLOAT_EQ(drift->GetOwner()->GetTransform().GetLocalPos().y, 2.5f);
    drift->Update(0.25f);
    ExpectColor(MeshColor(drift), Hx::Vec4(0.75f, 0, 0.25f, 0.75f));
    EXPECT_FLOAT_EQ(LightAlpha(drift), 2.25f);
    EXPECT_FLOAT_EQ(drift->GetOwner()->GetTransform().GetLocalPos().y, 5.0f);
    EXPECT_FLOAT_EQ(drift->time, 0.5f);

    EnumLogic* grow = Make(EnumLogic::EL_GROW_AND_FADE, 1.0f);
    grow->speed = 2.0f;
    grow->Update(0.25f);
    grow->Update(0.25f);
    ExpectColor(MeshColor(grow), Hx::Vec4(0.75f, 0, 0.25f, 0.75f));
    EXPECT_FLOAT_EQ(LightAlpha(grow), 0.75f);
    EXPECT_EQ(grow->GetOwner()->GetTransform().GetScale(), Hx::Vec3(2, 2, 2));

    // With no time at all the fade starts at its end colour.
    EnumLogic* instant = Make(EnumLogic::EL_FADE_AND_DRIFT, 0.0f);
    instant->Update(0.25f);
    ExpectColor(MeshColor(instant), ClearBlue);
    EXPECT_FLOAT_EQ(LightAlpha(instant), 0.0f);
}

TEST_F(EnumLogicTest, ASpinKeepsOverwritingTheBodysTurn)
{
    Hx::GameObject* object = world.Make({EnumLogic::ComponentId, Hx::CID_BodyRigid});
    MarkerWorld::Get<EnumLogic>(object)->type = EnumLogic::EL_SPIN;
    auto* body = static_cast<Vo::BodyRigid*>(object->GetComponent(Hx::CID_BodyRigid));
    body->SetOrientation(Hx::Quat(0.70710678f, 0.0f, 0.0f, 0.70710678f));
    for (int frame = 0; frame < 2; ++frame)
    {
        // The body is given another turn before each update. The second round shows that the
        // marker sets its own spin every time and not just once at the start.
        body->SetAngularVelocity(Hx::Vec3(5, 5, 5));
        MarkerWorld::Get<EnumLogic>(object)->Update(0.016f);
        const Hx::Vec3 spin = body->GetAngularVelocity();
        EXPECT_NEAR(spin.x, -1.0f, 1e-5f);
        EXPECT_NEAR(spin.y, 0.0f, 1e-5f);
        EXPECT_NEAR(spin.z, 0.0f, 1e-5f);
    }
}

// The gate fires when the car crosses its X-Z plane within 20 of it, inside a window 17.2 wide
// and from 1.2 to 17.6 high (scaled by the gate), with the car's height as the value.
TEST_F(EnumLogicTest, TheFinishGateFiresOnceWhenTheCarCrossesItsWindow)
{
    // Half the window is 8.6 wide, so 8.5 passes and 8.7 does not. A gate scaled by 2 reaches 17.2
    // to the side and 35.2 up, so a car at 17 and 34 is still inside. In the leap the car does
    // cross the plane, but it ends at 21, beyond the watched 20.
    const struct
    {
        const char* label;
        Hx::Vec3 scale;
        Hx::Vec3 before;
        Hx::Vec3 after;
        bool fires;
    } cases[] = {
        {"through the middle", Hx::Vec3(1, 1, 1), Hx::Vec3(0, -5, 5), Hx::Vec3(0, 1, 5), true},
        {"backwards through the middle", Hx::Vec3(1, 1, 1), Hx::Vec3(0, 5, 5), Hx::Vec3(0, -1, 5), true},
        {"near the side", Hx::Vec3(1, 1, 1), Hx::Vec3(8.5f, -5, 5), Hx::Vec3(8.5f, 1, 5), true},
        {"beside the side", Hx::Vec3(1, 1, 1), Hx::Vec3(8.7f, -5, 5), Hx::Vec3(8.7f, 1, 5), false},
        {"under the window", Hx::Vec3(1, 1, 1), Hx::Vec3(0, -5, 1), Hx::Vec3(0, 1, 1), false},
        {"near the top", Hx::Vec3(1, 1, 1), Hx::Vec3(0, -5, 17.5f), Hx::Vec3(0, 1, 17.5f), true},
        {"over the window", Hx::Vec3(1, 1, 1), Hx::Vec3(0, -5, 18), Hx::Vec3(0, 1, 18), false},
        {"a leap over the watched distance", Hx::Vec3(1, 1, 1), Hx::Vec3(0, -5, 5), Hx::Vec3(0, 21, 5),
         false},
        {"staying on one side", Hx::Vec3(1, 1, 1), Hx::Vec3(0, -5, 5), Hx::Vec3(0, -1, 5), false},
        {"a stretched gate", Hx::Vec3(2, 1, 2), Hx::Vec3(17, -5, 34), Hx::Vec3(17, 1, 34), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A new inbox for each case, so a message from an earlier gate is not counted again.
        Inbox<Vo::LevelFinishedMessage> finished;
        EnumLogic* gate = Make(EnumLogic::EL_FINISH_GATE, 0.0f);
        gate->GetOwner()->GetTransform().SetScale(c.scale);
        // First seen far away on the side it comes from.
        Hx::GameObject* car = world.MakeCar(c.before);
        // Six times as far out, so -5 becomes -30, which is outside the watched 20. The crossing
        // itself happens between the second and the third position.
        const Hx::Vec3 far(c.before.x, c.before.y * 6.0f, c.before.z);
        for (const Hx::Vec3& position : {far, c.before, c.after})
        {
            car->GetTransform().SetPos(position);
            gate->Update(0.25f);
        }
        ASSERT_EQ(finished.received.size(), c.fires ? 1u : 0u);
        if (c.fires)
        {
            EXPECT_TRUE(finished.received[0].real);
            EXPECT_FLOAT_EQ(finished.received[0].value, c.after.z);
            // A gate's clock starts in the very update that fires it.
            EXPECT_FLOAT_EQ(gate->time, 0.25f);
        }
        // The car has to be gone before the next case makes its own. Gates of earlier cases stay
        // in the world, but the loop no longer updates them.
        car->Destroy();
        world.factory.VUpdate(0.0f);
    }
}

TEST_F(EnumLogicTest, AFiredGateChangesColourForASecondAndAGateWithTimeNeverFires)
{
    Inbox<Vo::LevelFinishedMessage> finished;
    EnumLogic* gate = Make(EnumLogic::EL_FINISH_GATE, 0.0f);
    Hx::GameObject* car = world.MakeCar(Hx::Vec3(0, -30, 5));
    gate->Update(0.25f);
    // A jump from -30 to 1 fires: what has to lie within 20 of the gate is where the car ends, not
    // where it starts.
    car->GetTransform().SetPos(Hx::Vec3(0, 1, 5));
    gate->Update(0.25f);
    // Crossing back must not fire again, as time is already 0.25. This update blends a quarter of
    // the way to the end colour with that value and then moves time on to 0.5.
    car->GetTransform().SetPos(Hx::Vec3(0, -1, 5));
    gate->Update(0.25f);
    ExpectColor(MeshColor(gate), Hx::Vec4(0.75f, 0, 0.25f, 0.75f));
    EXPECT_FLOAT_EQ(gate->time, 0.5f);
    // Two of these steps bring time from 0.5 to 1, and the other two show that it stops there.
    for (int frame = 0; frame < 4; ++frame)
        gate->Update(0.25f);
    EXPECT_FLOAT_EQ(gate->time, 1.0f);
    EXPECT_EQ(finished.received.size(), 1u);

    // A time other than 0 counts as fired already, so two more crossings leave just the first
    // gate's message in the inbox.
    EnumLogic* timed = Make(EnumLogic::EL_FINISH_GATE, 0.5f);
    for (float y : {-30.0f, 1.0f, -1.0f})
    {
        car->GetTransform().SetPos(Hx::Vec3(0, y, 5));
        timed->Update(0.25f);
    }
    EXPECT_EQ(finished.received.size(), 1u);
}

TEST_F(EnumLogicTest, TheCornerAnchorKeepsItsObjectAtTheTopRightOfTheScreen)
{
    Vo::GraphicsManager_ graphics;
    graphics.width = 800;
    EnumLogic* anchor = Make(EnumLogic::EL_SCREEN_CORNER, 0.0f, Hx::Vec3(1, 2, 5));
    anchor->GetOwner()->GetTransform().SetScale(Hx::Vec3(30, 10, 1));
    anchor->Update(0.016f);
    // x is 800 - 30 - 20 and y is 10 + 20: the object's own scale and a margin of 20 from the
    // right and top edges. The depth of 5 is kept.
    EXPECT_EQ(anchor->GetOwner()->GetTransform().GetLocalPos(), Hx::Vec3(750, 30, 5));
    EXPECT_TRUE(anchor->GetOwner()->GetTransform().IsInvalid());
}

TEST_F(EnumLogicTest, ActiveMarkersAreInTheManagersList)
{
    // Counted against the list as it was, so the test does not depend on what is in it already.
    const int before = world.markers.GetList().Count();
    EnumLogic* marker = Make(EnumLogic::EL_SPIN, 0.0f);
    EXPECT_EQ(world.markers.GetList().Count(), before + 1);
    marker->GetOwner()->Destroy();
    world.factory.VUpdate(0.0f);
    EXPECT_EQ(world.markers.GetList().Count(), before);
}

} // namespace
