/*
 * Builds a small world from inline blueprint XML in which five hazards have out-of-range values,
 * no rigid body, or pieces with no blueprint. It creates and initialises one of each, runs their
 * logic for three frames, and captures everything printed to stderr on the way. The checks then
 * read the corrected fields straight from the components and count each fault text in the captured
 * output.
 */
#include "gameplay/hazards/BackAndForthSawLogic.h"
#include "gameplay/hazards/FlipperLogic.h"
#include "gameplay/hazards/SingleLaserLogic.h"
#include "gameplay/hazards/StaticSawLogic.h"
#include "gameplay/hazards/SweepLaserLogic.h"
#include "tests/gameplay/hazards/HazardChecks.h"
#include "tests/hexmoor/BlueprintFixture.h"

#include <gtest/gtest.h>

namespace
{

// Each object gets a transform and the one logic element passed in, nothing else, so a logic that
// needs a rigid body finds none. The strings go into the XML unescaped.
std::string Blueprint(const char* name, const std::string& logic)
{
    return std::string("<GameObjectBlueprint name=\"") + name + "\"><Components>" +
           TransformElement("0", "0", "0") + logic + "</Components></GameObjectBlueprint>";
}

// Hazards from data with wild values, no bodies and none of the pieces they make: the values are
// held to what works, each fault is said once however many frames run, and nothing is made of
// a piece that has no blueprint.
TEST(HazardDataErrors, AreReportedOnceAndTheValuesHeldToWhatWorks)
{
    // "laser", "LaserDot" and "saw_path" are deliberately not among these blueprints, which
    // provokes the missing-blueprint reports checked at the end.
    BlueprintWorld world(
        "<GameObjectBlueprints>" +
        Blueprint("Sweep", "<SweepLaserLogic version=\"0\"><Float name=\"Laser Speed\" value=\"1\"/>"
                           "<Float name=\"Laser Rotation Speed\" value=\"1\"/>"
                           "<Integer name=\"Number Of Lasers\" value=\"100000\"/></SweepLaserLogic>") +
        Blueprint("Single", "<SingleLaserLogic version=\"0\"><Float name=\"Max Distance\" value=\"0\"/>"
                            "</SingleLaserLogic>") +
        Blueprint("Saw", "<StaticSawLogic version=\"0\"><Float name=\"RotSpeed\" value=\"3\"/>"
                         "<Integer name=\"RotAxis\" value=\"5\"/></StaticSawLogic>") +
        Blueprint("Swing", "<BackAndForthSawLogic version=\"0\"><Float name=\"RotSpeed\" value=\"3\"/>"
                           "<Integer name=\"RotAxis\" value=\"1\"/><Float name=\"MoveExtents\" value=\"2\"/>"
                           "<Float name=\"MoveSpeedMultiplier\" value=\"1\"/></BackAndForthSawLogic>") +
        Blueprint("Plate", "<FlipperLogic version=\"0\"/>") + "</GameObjectBlueprints>");
    world.factory.RegisterComponent("SweepLaserLogic", SweepLaserLogic::ComponentId,
                                    new Hx::ComponentCreator<SweepLaserLogic>);
    world.factory.RegisterComponent("SingleLaserLogic", SingleLaserLogic::ComponentId,
                                    new Hx::ComponentCreator<SingleLaserLogic>);
    world.factory.RegisterComponent("StaticSawLogic", StaticSawLogic::ComponentId,
                                    new Hx::ComponentCreator<StaticSawLogic>);
    world.factory.RegisterComponent("BackAndForthSawLogic", BackAndForthSawLogic::ComponentId,
                                    new Hx::ComponentCreator<BackAndForthSawLogic>);
    world.factory.RegisterComponent("FlipperLogic", FlipperLogic::ComponentId,
                                    new Hx::ComponentCreator<FlipperLogic>);
    Hx::GameObject* car = world.MakeObject();
    car->NameObject("Car");
    car->Initialize(0);
    ASSERT_EQ(world.factory.GetGameObject("Car"), car);

    // Capturing starts before creation, so a fault counts whether it is reported while loading,
    // initialising or updating.
    testing::internal::CaptureStderr();
    std::vector<Hx::GameObject*> objects;
    for (const char* name : {"Sweep", "Single", "Saw", "Swing", "Plate"})
    {
        // A failed creation is stored as null too, so the indices used below still match the order
        // of the names.
        objects.push_back(world.factory.CreateObject(name));
        if (objects.back())
            objects.back()->Initialize(0);
    }
    // The cast is unchecked, so the transform is skipped and whatever else the object holds must
    // be an update component.
    for (Hx::GameObject* object : objects)
        for (int frame = 0; object && frame < 3; ++frame)
            for (Hx::Component* component : object->GetComponents())
                if (component->GetComponentId() != Hx::CID_Transform)
                    static_cast<Hx::IUpdateComponent*>(component)->VUpdate(0.1f);
    const std::string printed = testing::internal::GetCapturedStderr();
    // Checked only after the capture has ended, since a fatal failure leaves the test at once.
    for (Hx::GameObject* object : objects)
        ASSERT_NE(object, nullptr);

    auto* sweep = static_cast<SweepLaserLogic*>(objects[0]->GetComponent(SweepLaserLogic::ComponentId));
    EXPECT_EQ(sweep->numberOfLasers, SweepLaserLogic::MaxLasers);
    EXPECT_EQ(sweep->beams.size(), static_cast<size_t>(SweepLaserLogic::MaxLasers));
    // The list keeps its 64 entries, but each handle is empty because no beam could be made.
    for (const Hx::GameObjectHandle& beam : sweep->beams)
        EXPECT_EQ(beam.get(), nullptr);
    auto* single = static_cast<SingleLaserLogic*>(objects[1]->GetComponent(SingleLaserLogic::ComponentId));
    EXPECT_FLOAT_EQ(single->maxDistance, SingleLaserLogic::MinDistance);
    EXPECT_EQ(single->dot.get(), nullptr);
    // Axis 5 is held to 2, the top of the range 0 to 2.
    EXPECT_EQ(static_cast<StaticSawLogic*>(objects[2]->GetComponent(StaticSawLogic::ComponentId))->rotAxis,
              2);

    // A fault repeated each frame would count 3, and one repeated for each beam 64. The saw text
    // is expected twice because "Saw" and "Swing" each report it once.
    for (const char* fault :
         {"\"Number Of Lasers\" 100000 is above 64; clamped", "no blueprint \"laser\"",
          "the gate has no rigid body", "\"Max Distance\" 0 is below 0.01; raised",
          "no blueprint \"LaserDot\"", "\"RotAxis\" 5 is outside 0 to 2", "the saw has no rigid body",
          "no blueprint \"saw_path\"", "the flipper has no rigid body"})
        EXPECT_EQ(Occurrences(printed, fault), std::string(fault) == "the saw has no rigid body" ? 2 : 1)
            << fault << "\n"
            << printed;
}

} // namespace
