/*
 * Puts CarLogic::Serialize through reading, writing and updating without a level, physics or a
 * game object: a test needs just a logger, cars and data in memory. Read parses XML into a car,
 * and ExpectListsOfCarXml compares the car's lists with the entries of CarXml, so the two have to
 * be changed together. The tests differ in what happens between these steps: a second read, a
 * write and read back, a rejected version or a partial update. The single values Boost Force and
 * Heat Multiplier are checked beside the lists because they are stored before and after them.
 */
#include "vehicle/CarLogic.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "hexmoor/data/HexialOutStream.h"
#include "hexmoor/data/HexialUpdateStream.h"
#include "hexmoor/data/HexialValue.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

// A car's properties in their stored order, with two back lights, one gib, two jets and one
// child with two named children of its own.
const std::string CarXml = R"(<CarLogic version="0">
  <Float name="Jump Impulse" value="20" />
  <Float name="Maximum Jump Velocity" value="21" />
  <Float name="Brake Time" value="0.5" />
  <Float name="Steer Reduction Start Velocity" value="10" />
  <Float name="Steer Reduction Factor" value="0.05" />
  <Float name="Boost Force" value="30" />
  <Float name="Explode Shake Amount" value="0.5" />
  <Float name="Crash Shake Mult" value="0.2" />
  <Float name="Crash Shake Max" value="0.3" />
  <String name="Play Engine Sound Event Name">Play_Engine</String>
  <String name="Stop Engine Sound Event Name">Stop_Engine</String>
  <Integer name="Number Of Back Lights" value="2" />
  <Vector3 name="Back Light Position"><Float value="-0.6" /><Float value="-1.85" /><Float value="0.1" /></Vector3>
  <Vector3 name="Back Light Position"><Float value="0.6" /><Float value="-1.85" /><Float value="0.1" /></Vector3>
  <Vector3 name="BumperCamPos_"><Float value="0" /><Float value="1.2" /><Float value="0.6" /></Vector3>
  <String name="Explosion Object Name">Boom</String>
  <String name="Dead Car Body Name">DeadCar</String>
  <Integer name="Number Of Dead Gibs" value="1" />
  <String name="Dead Car Gib Name">Gib</String>
  <String name="Dead Tires Name">CarTyre</String>
  <String name="Boosters Empty Name">Empty</String>
  <String name="Wings Empty Name">Empty</String>
  <String name="Jets Empty">Empty</String>
  <Jets name="Jets">
    <Jet name="Jet"><Boolean name="Is Back" value="1" /><Boolean name="Is Front" value="0" /><Boolean name="Is Left" value="1" /><Boolean name="Is Right" value="0" /><String name="Name">JetLeft</String></Jet>
    <Jet name="Jet"><Boolean name="Is Back" value="1" /><Boolean name="Is Front" value="0" /><Boolean name="Is Left" value="0" /><Boolean name="Is Right" value="1" /><String name="Name">JetRight</String></Jet>
  </Jets>
  <Children name="Children">
    <Child name="Child"><Integer name="Child Of Type" value="2" /><String name="Name">Spoiler</String>
      <ChildNames name="ChildNames"><String name="Child Name">FinLeft</String><String name="Child Name">FinRight</String></ChildNames>
    </Child>
  </Children>
  <Float name="Heat Multiplier" value="1.5" />
</CarLogic>)";

void Read(CarLogic& car, const std::string& xml)
{
    // The parsed map lives only until this call returns, so whatever the tests check afterwards
    // has to be held by the car itself.
    const std::unique_ptr<Hx::HexialDataMap> node(Hx::HexialDataMap::parseXmlFromBuffer(xml.c_str()));
    // A failed assertion leaves only this helper; the calling test goes on with a car that was not
    // read.
    ASSERT_TRUE(node);
    Hx::HexialInStream in(node->getRoot());
    car.Serialize(&in, "CarLogic");
}

void ExpectListsOfCarXml(const CarLogic& car)
{
    // Each size is asserted before its list is indexed, so a list that is too short ends the check
    // instead of being read past its end.
    ASSERT_EQ(car.GetBackLightPositions().size(), 2u);
    // The second light is at x 0.6 and the first at -0.6, so swapped or repeated entries would
    // show here.
    EXPECT_FLOAT_EQ(car.GetBackLightPositions()[1].x, 0.6f);
    ASSERT_EQ(car.GetDeadCarGibNames().size(), 1u);
    EXPECT_EQ(car.GetDeadCarGibNames()[0], "Gib");
    ASSERT_EQ(car.GetJets().size(), 2u);
    EXPECT_EQ(car.GetJets()[0].objectName, "JetLeft");
    // The two jets have opposite left and right flags, which shows that each entry gets its own.
    EXPECT_TRUE(car.GetJets()[0].isLeft);
    EXPECT_TRUE(car.GetJets()[1].isRight);
    ASSERT_EQ(car.GetChildren().size(), 1u);
    // Filled from "Child Of Type", which is 2 in CarXml.
    EXPECT_EQ(car.GetChildren()[0].parentKind, 2);
    EXPECT_EQ(car.GetChildren()[0].objectName, "Spoiler");
    ASSERT_EQ(car.GetChildren()[0].childNames.size(), 2u);
    EXPECT_EQ(car.GetChildren()[0].childNames[1], "FinRight");
}

// A car read twice (a blueprint read again, an editor reload) has its lists once, not twice.
TEST(CarLogicProperties, ReadingTwiceReplacesTheListsNeverAppends)
{
    Debug::GlobalLogger logger;
    CarLogic car;
    Read(car, CarXml);
    // The same car is read again on purpose: if reading appended, it would now hold four back
    // lights, two gibs, four jets and two children, and the size assertions would fail.
    Read(car, CarXml);
    ExpectListsOfCarXml(car);
    EXPECT_FLOAT_EQ(car.boostForce, 30.0f);
    EXPECT_FLOAT_EQ(car.heatMultiplier, 1.5f);
}

// What a car writes reads back whole: its children's names are written into the "ChildNames"
// element that reading takes them from, and the values after the lists are written too.
TEST(CarLogicProperties, AWrittenCarReadsBackWithItsListsAndChildNames)
{
    Debug::GlobalLogger logger;
    CarLogic written;
    Read(written, CarXml);
    Hx::HexialDataMap map;
    // The car is written as a child element below this root, unlike in CarXml, where the car is
    // the root itself.
    map.getRoot()->setTypeName("Components");
    {
        // The block ends the output stream before the map is read back.
        Hx::HexialOutStream out(map.getRoot());
        written.Serialize(&out, "CarLogic");
    }
    // Written lists keep their entries.
    ExpectListsOfCarXml(written);
    // The first child of "Components" is the element the car has just written.
    Hx::HexialInStream in(map.getRoot()->getFirstChild());
    // A fresh car, so that its lists can come only from the written data.
    CarLogic read;
    read.Serialize(&in, "CarLogic");
    ExpectListsOfCarXml(read);
    EXPECT_FLOAT_EQ(read.boostForce, 30.0f);
    EXPECT_FLOAT_EQ(read.heatMultiplier, 1.5f);
}

// An unknown version is reported in the class's own words and nothing is read; values the data
// lacks keep what they held.
TEST(CarLogicProperties, AnUnknownVersionReadsNothingAndMissingValuesStay)
{
    Debug::GlobalLogger logger;
    CarLogic car;
    // Differs from the 1.5 in CarXml, so that a value kept can be told from a value read; it has
    // to survive both reads below.
    car.heatMultiplier = 3.0f;
    testing::internal::CaptureStdout();
    Read(car, "<CarLogic version=\"1\"><Float name=\"Jump Impulse\" value=\"20\" /></CarLogic>");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("unrecognized version on CarLogic Serializing <1>"), std::string::npos) << printed;
    EXPECT_EQ(car.boostForce, 0.0f);

    std::string withoutMultiplier = CarXml;
    // Erasing from the found position without a count removes everything to the end, closing tag
    // included, which is why the tag is added again below. The two leading spaces match the
    // indentation in CarXml; if the text were not found, erase would throw.
    withoutMultiplier.erase(withoutMultiplier.find("  <Float name=\"Heat Multiplier\""));
    withoutMultiplier += "</CarLogic>";
    Read(car, withoutMultiplier);
    EXPECT_FLOAT_EQ(car.boostForce, 30.0f);
    EXPECT_FLOAT_EQ(car.heatMultiplier, 3.0f);
}

// A level file updates the values it names and leaves the blueprint's lists alone.
TEST(CarLogicProperties, ALevelUpdateChangesNamedValuesAndKeepsTheLists)
{
    Debug::GlobalLogger logger;
    CarLogic car;
    Read(car, CarXml);
    const std::unique_ptr<Hx::HexialDataMap> node(
        Hx::HexialDataMap::parseXmlFromBuffer("<CarLogic><Float name=\"Boost Force\" value=\"45\" /><Float "
                                              "name=\"Heat Multiplier\" value=\"2\" /></CarLogic>"));
    ASSERT_TRUE(node);
    // Serialize is called as in Read, but with an update stream: Boost Force goes from 30 to 45
    // and Heat Multiplier from 1.5 to 2, while the lists, absent from this data, must stay as they
    // were.
    Hx::HexialUpdateStream update(node->getRoot());
    car.Serialize(&update, "CarLogic");
    EXPECT_FLOAT_EQ(car.boostForce, 45.0f);
    EXPECT_FLOAT_EQ(car.heatMultiplier, 2.0f);
    ExpectListsOfCarXml(car);
}

} // namespace
