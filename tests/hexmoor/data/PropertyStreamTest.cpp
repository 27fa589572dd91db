/*
 * Runs one sample component through the streams that write a tree, read it back, apply a level's
 * changes or save into a layer, and checks trees, values and reports on stderr. The component has
 * a single serialising function, so its order of calls sets both the written layout and the order
 * of reading. The out stream is given the parent and adds a node to it; the in, update and save
 * streams are given the component's own node. The in stream takes child values by position, while
 * the update stream looks them up by name.
 */
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "hexmoor/data/HexialOutStream.h"
#include "hexmoor/data/HexialUpdateStream.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/levels/LevelLayerSaveStream.h"
#include "hexmoor/text/String.h"
#include "tests/hexmoor/TreeDump.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

using Hx::HexialDataMap;
using Hx::HexialValue;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A component with one property of every streamed type, a vector and the header, serialised
// the way components do it: one function for every stream.
struct TestComponent
{
    // The first four fields become attributes on the component's node, the others child nodes.
    // Sample() sets none of these four, so it returns them with the defaults given here.
    unsigned version = 2;
    bool play = true;
    bool pause = false;
    bool devPause = true;
    float speed = 0.0f;
    int count = 0;
    bool enabled = false;
    std::string title;
    Hx::String label;
    unsigned flags = 0;
    double mass = 0.0;
    float position[3] = {0, 0, 0};

    // The stream decides the direction: the same call stores a field when writing and fills it
    // when reading. Moving a Serialize line changes what HexialInStream reads from trees already
    // written, because it matches by position. The vector's elements have no name, so their order
    // inside the group is what tells them apart.
    void Serialize(Hx::IStream& stream)
    {
        stream.BeginGroup(nullptr, "TestComponent", Hx::HexialObject);
        stream.SerializeAttribute(version, "version");
        stream.SerializeAttribute(play, "Play");
        stream.SerializeAttribute(pause, "Pause");
        stream.SerializeAttribute(devPause, "DevPause");
        stream.Serialize(speed, "Speed", "Float");
        stream.Serialize(count, "Count", "Integer");
        stream.Serialize(enabled, "Enabled", "Boolean");
        stream.Serialize(title, "Title", "String");
        stream.Serialize(label, "Label", "String");
        stream.Serialize(flags, "Flags", "Integer");
        stream.Serialize(mass, "Mass", "Float");
        stream.BeginGroup("position", "Vector3", Hx::HexialArray);
        for (float& element : position)
            stream.Serialize(element, nullptr, "Float");
        stream.EndGroup("position", "Vector3", Hx::HexialArray);
        stream.EndGroup(nullptr, "TestComponent", Hx::HexialObject);
    }
};

// The floating-point values are exact in binary and fit in six decimals, so they survive the XML
// text and can be compared with plain equality. The ampersand in the title makes the text form
// escape it.
TestComponent Sample()
{
    TestComponent c;
    c.speed = 2.5f;
    c.count = -7;
    c.enabled = true;
    c.title = "Tom & Jerry";
    c.label = Hx::String("Label");
    // The largest 32-bit unsigned value goes through the signed Integer type: it is written as -1
    // and must come back as 4294967295.
    c.flags = 4294967295u;
    c.mass = 1250.5;
    c.position[0] = 1.0f;
    c.position[1] = 2.0f;
    c.position[2] = 3.0f;
    return c;
}

void ExpectSame(const TestComponent& a, const TestComponent& b)
{
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.play, b.play);
    EXPECT_EQ(a.pause, b.pause);
    EXPECT_EQ(a.devPause, b.devPause);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.enabled, b.enabled);
    EXPECT_EQ(a.title, b.title);
    // Compares the characters, not the two pointers.
    EXPECT_STREQ(a.label.CStr(), b.label.CStr());
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.mass, b.mass);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a.position[i], b.position[i]);
}

// An object node holding one component written by HexialOutStream.
struct WrittenObject
{
    // The component is taken by value because Serialize is not const and binds its fields by
    // reference, even when it just writes them.
    WrittenObject(TestComponent component)
    {
        map.getRoot()->setTypeName("GameObject");
        Hx::HexialOutStream out(map.getRoot());
        component.Serialize(out);
    }
    // The out stream was given the root, so the component's node is the root's first child, not
    // the root itself.
    HexialValue* Component() const { return map.getRoot()->getFirstChild(); }
    HexialDataMap map;
};

TEST(PropertyStreams, OutStreamWritesTheComponentNode)
{
    const WrittenObject object(Sample());
    EXPECT_EQ(PrintTree(object.map.getRoot()),
              "<GameObject >\n"
              "  <TestComponent version=\"2\" Play=\"1\" Pause=\"0\" DevPause=\"1\" >\n"
              "    <Float name=\"Speed\" value=\"2.500000\" />\n"
              "    <Integer name=\"Count\" value=\"-7\" />\n"
              "    <Boolean name=\"Enabled\" value=\"1\" />\n"
              "    <String name=\"Title\" >Tom &amp; Jerry</String>\n"
              "    <String name=\"Label\" >Label</String>\n"
              "    <Integer name=\"Flags\" value=\"-1\" />\n"
              "    <Float name=\"Mass\" value=\"1250.500000\" />\n"
              "    <Vector3 name=\"position\" >\n"
              "      <Float value=\"1.000000\" />\n"
              "      <Float value=\"2.000000\" />\n"
              "      <Float value=\"3.000000\" />\n"
              "    </Vector3>\n"
              "  </TestComponent>\n"
              "</GameObject>\n");
    // The printed text does not show a node's kind, so the object and array kinds passed to
    // BeginGroup are checked apart from it.
    EXPECT_EQ(object.Component()->getKind(), Hx::HexialObject);
    EXPECT_EQ(object.Component()->findChild("position")->getKind(), Hx::HexialArray);
}

TEST(PropertyStreams, InStreamReadsWhatOutStreamWrote)
{
    const WrittenObject object(Sample());
    // Through the XML text too, as a saved blueprint comes back.
    const std::unique_ptr<HexialDataMap> reread(
        HexialDataMap::parseXmlFromBuffer(PrintTree(object.map.getRoot()).c_str()));
    ASSERT_TRUE(reread);
    // The first node is the tree just as the stream left it, the second the one parsed back from
    // its text. Both are the component's own node, which is where an in stream starts.
    for (HexialValue* node : {object.Component(), reread->getRoot()->getFirstChild()})
    {
        TestComponent read;
        // These three start out different from the sample, so a read that skipped them would fail
        // the comparison instead of passing on the defaults.
        read.version = 0;
        read.play = false;
        read.devPause = false;
        Hx::HexialInStream in(node);
        read.Serialize(in);
        ExpectSame(read, Sample());
    }
}

TEST(PropertyStreams, InStreamReadsByPositionUpdateStreamByName)
{
    // Count stands before Speed here, the reverse of the order in Serialize, which is what
    // separates the two ways of reading.
    const std::unique_ptr<HexialDataMap> level(HexialDataMap::parseXmlFromBuffer(
        "<TestComponent><Integer name=\"Count\" value=\"12\" /><Float name=\"Speed\" value=\"9.5\" />"
        "</TestComponent>"));
    ASSERT_TRUE(level);
    Debug::GlobalLogger logger;
    // The level holds two values where Serialize asks for more, so the in stream reports. The text
    // is caught and dropped, as this test is about the values.
    CaptureStderr();
    TestComponent byPosition = Sample();
    Hx::HexialInStream in(level->getRoot());
    byPosition.Serialize(in);
    GetCapturedStderr();
    // Each number lands in the other kind's field, converted as a number.
    EXPECT_EQ(byPosition.speed, 12.0f);
    // The second node holds 9.5, and the integer field drops the fraction instead of rounding it
    // up to 10.
    EXPECT_EQ(byPosition.count, 9);

    TestComponent byName = Sample();
    Hx::HexialUpdateStream update(level->getRoot());
    byName.Serialize(update);
    // Apart from the two named values, the component must still equal the sample.
    TestComponent expected = Sample();
    expected.speed = 9.5f;
    expected.count = 12;
    ExpectSame(byName, expected);
}

TEST(PropertyStreams, UpdateStreamChangesOnlyWhatTheLevelNames)
{
    const struct
    {
        const char* xml;
        // Where a case does not name the field, the expected number is the sample's own: 2.5 for
        // the speed and 2 for the middle element of the position.
        float speed;
        float positionY;
    } cases[] = {
        {"<TestComponent><Float name=\"Speed\" value=\"4\" /></TestComponent>", 4.0f, 2.0f},
        {"<TestComponent><Vector3 name=\"position\"><Float value=\"7\" /><Float value=\"8\" /><Float "
         "value=\"9\" />"
         "</Vector3></TestComponent>",
         2.5f, 8.0f},
        {"<TestComponent Play=\"0\" />", 2.5f, 2.0f},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<HexialDataMap> level(HexialDataMap::parseXmlFromBuffer(c.xml));
        ASSERT_TRUE(level) << c.xml;
        TestComponent component = Sample();
        Hx::HexialUpdateStream update(level->getRoot());
        component.Serialize(update);
        EXPECT_EQ(component.speed, c.speed) << c.xml;
        // The group is found by its name, its elements by their order: of 7, 8 and 9 the middle
        // one lands here.
        EXPECT_EQ(component.position[1], c.positionY) << c.xml;
        EXPECT_EQ(component.count, -7) << c.xml;
        EXPECT_EQ(component.title, "Tom & Jerry") << c.xml;
    }
}

TEST(PropertyStreams, TooFewValuesLeaveVariablesAndReportOnce)
{
    Debug::GlobalLogger logger;
    const struct
    {
        const char* xml;
        bool update;
        // The name of the stream class that the report must contain.
        const char* function;
    } cases[] = {
        {"<TestComponent><Float name=\"Speed\" value=\"4\" /></TestComponent>", false, "HexialInStream"},
        {"<TestComponent />", false, "HexialInStream"},
        {"<TestComponent><Vector3 name=\"position\"><Float value=\"7\" /></Vector3></TestComponent>", true,
         "HexialUpdateStream"},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<HexialDataMap> node(HexialDataMap::parseXmlFromBuffer(c.xml));
        ASSERT_TRUE(node);
        TestComponent component = Sample();
        // Starts before the stream is made and ends after its scope closes, so a report from the
        // constructor or destructor is counted too.
        CaptureStderr();
        if (c.update)
        {
            Hx::HexialUpdateStream stream(node->getRoot());
            component.Serialize(stream);
        }
        else
        {
            Hx::HexialInStream stream(node->getRoot());
            component.Serialize(stream);
        }
        const std::string report = GetCapturedStderr();
        EXPECT_NE(report.find(c.function), std::string::npos) << c.xml << report;
        // The first and the last match are the same place, so the word is not repeated however
        // many values are missing.
        EXPECT_EQ(report.find("warning"), report.rfind("warning")) << report;
        EXPECT_EQ(component.title, "Tom & Jerry") << c.xml;
        // In the last case the level gives just the first element, 7, so the third keeps the
        // sample's 3.
        EXPECT_EQ(component.position[2], 3.0f) << c.xml;
    }
}

TEST(PropertyStreams, StreamAnswers)
{
    HexialDataMap map;
    HexialValue* node = map.getRoot();
    node->setTypeName("TestComponent");
    // The node is appended empty and then turned into a named Float in place.
    node->appendChild(Hx::HexialNull)->assignFloat(1.0f, "Speed", "Float");
    HexialDataMap target;
    target.getRoot()->setTypeName("GameObject");
    HexialValue* layerValue = target.getRoot()->appendChildOfType("TestComponent");

    Hx::HexialInStream in(node);
    Hx::HexialUpdateStream update(node);
    Hx::HexialOutStream out(target.getRoot());
    // The first argument is the value to write into, the second the blueprint node, which the
    // stream hands back from GetBlueprintNode().
    Hx::LevelLayerSaveStream save(layerValue, node);
    const struct
    {
        Hx::IStream* stream;
        bool writing;
        bool updating;
        // The value the stream must stand on after BeginGroup. It is null for the out stream,
        // whose node does not exist until the group is begun.
        HexialValue* inside;
    } cases[] = {
        {&in, false, false, node},
        {&update, false, true, node->getFirstChild()},
        {&out, true, false, nullptr},
        {&save, true, false, layerValue},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.stream->IsWriting(), c.writing);
        EXPECT_EQ(c.stream->IsUpdating(), c.updating);
        c.stream->BeginGroup(nullptr, "TestComponent", Hx::HexialObject);
        HexialValue* inside = c.stream->GetCurrentValue();
        // The out stream has just appended its node to the target's root, right after layerValue,
        // so it is the root's second child.
        if (c.inside)
            EXPECT_EQ(inside, c.inside);
        else
            EXPECT_EQ(inside, target.getRoot()->getFirstChild()->getNext());
        c.stream->EndGroup(nullptr, "TestComponent", Hx::HexialObject);
    }
    EXPECT_EQ(save.GetBlueprintNode(), node);
}

TEST(PropertyStreams, LevelLayerSaveStreamWritesIntoTheGivenValue)
{
    HexialDataMap layer;
    layer.getRoot()->setTypeName("GameObjects");
    HexialValue* value = layer.getRoot()->appendChildOfType("TestComponent");
    // There is no blueprint node here, and saving works without one.
    Hx::LevelLayerSaveStream save(value, nullptr);
    TestComponent component = Sample();
    component.Serialize(save);
    // The given value must be filled in place: it is still the first child and has gained no
    // sibling, unlike with the out stream, which would append a node.
    EXPECT_EQ(layer.getRoot()->getFirstChild(), value);
    EXPECT_EQ(value->getNext(), nullptr);
    float speed = 0;
    HexialValue::getNamed(value->getFirstChild(), "Speed", speed);
    EXPECT_EQ(speed, 2.5f);
    unsigned version = 0;
    HexialValue::getAttribute(value, "version", version);
    EXPECT_EQ(version, 2u);
}

TEST(PropertyStreams, OutStreamOnAValueThatHoldsNothingReportsOnce)
{
    Debug::GlobalLogger logger;
    HexialDataMap map;
    // An integer root cannot hold a component's node. The stream must say so once, not for each of
    // the writes that follow, and leave the root an integer.
    map.getRoot()->setInteger(3);
    TestComponent component = Sample();
    CaptureStderr();
    Hx::HexialOutStream out(map.getRoot());
    component.Serialize(out);
    const std::string report = GetCapturedStderr();
    EXPECT_NE(report.find("Hx::HexialOutStream"), std::string::npos);
    EXPECT_EQ(report.find("warning"), report.rfind("warning"));
    EXPECT_EQ(map.getRoot()->getKind(), Hx::HexialInteger);
}

} // namespace
