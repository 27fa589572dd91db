/*
 * Follows a light's settings on their way in, from text streams, versioned XML blueprints and
 * plain data maps, and on their way out, into data maps, level layers, cull boxes, draw queues and
 * the packed instance record. The XML tests build a string with the helpers below, parse it to a
 * HexialDataMap and pass its root on to the light or its level layer. Tests that look at the
 * graphics queues, at owner objects or at files on disk run on the scene fixture; the
 * LightSettings suite works without it.
 */
#include "tests/graphics/SceneFixture.h"

#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "hexmoor/data/HexialOutStream.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/TextFileDataStream.h"
#include "platform/gfx/HalfFloat.h"
#include "tests/physics/LabelVisitor.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using LightTest = SceneFixture;
using Hx::HexialDataMap;
using Hx::HexialValue;

// Owns the parsed map through a unique_ptr, so nodes taken from getRoot() should not be kept
// longer than the returned pointer. The pointer can be null, so it is tested before the root is
// asked for.
std::unique_ptr<HexialDataMap> Parse(const std::string& xml)
{
    return std::unique_ptr<HexialDataMap>(HexialDataMap::parseXmlFromBuffer(xml.c_str()));
}

// Wraps unnamed Float children in one element. A null name leaves the attribute out, as the
// version 0 colour needs. std::to_string writes six decimals, so 0.1f becomes 0.100000; that is
// enough for the values used here to come back as the same float and be compared exactly.
std::string Floats(const char* type, const char* name, std::vector<float> values)
{
    std::string xml = std::string("<") + type + (name ? std::string(" name=\"") + name + "\"" : "") + ">";
    for (float value : values)
        xml += "<Float value=\"" + std::to_string(value) + "\"/>";
    return xml + "</" + type + ">";
}

std::string Float(const char* name, float value)
{
    return std::string("<Float name=\"") + name + "\" value=\"" + std::to_string(value) + "\"/>";
}

// A blueprint's light of the version, with the values that every version shares after
// `head` (the colour and image name of the version).
std::string Blueprint(unsigned version, const std::string& head, int kind, const std::string& kindValues = "")
{
    return "<Light version=\"" + std::to_string(version) + "\" Play=\"1\" Pause=\"1\" DevPause=\"1\">" +
           head + Float("Specular Strength", 0.5f) + Float("Ambient Strength", 0.25f) +
           Float("Attenuation Near", 1.0f) + Float("Attenuation Far", 9.0f) +
           "<Integer name=\"Type\" value=\"" + std::to_string(kind) + "\"/>" + kindValues + "</Light>";
}

// Fills the light and returns what Serialize prints, so an empty string means that the version was
// accepted without a message. Text that does not parse gives "unparsed", which matches none of the
// expected messages.
std::string Read(Light& light, const std::string& xml)
{
    const std::unique_ptr<HexialDataMap> map = Parse(xml);
    if (!map)
        return "unparsed";
    // Starts only after the null check: gtest allows one stdout capture at a time, and a return
    // between start and end would leave this one open.
    testing::internal::CaptureStdout();
    Hx::HexialInStream in(map->getRoot());
    light.Serialize(&in, "Light");
    return testing::internal::GetCapturedStdout();
}

std::vector<std::string> ChildNames(const HexialValue* node)
{
    std::vector<std::string> names;
    // Follows the sibling order, so comparing the result with a list checks the order of writing
    // as well as the names.
    for (HexialValue* child = node->getFirstChild(); child; child = child->getNext())
        names.push_back(child->getName());
    return names;
}

TEST(LightSettings, SpotAnglesAreCachedAsTheyStand)
{
    Light light;
    light.SetSpotAnglesDegrees(30.0f, 45.0f);
    // The cached values belong to the angles as given, not to half of them: tan 45 is 1, cos 45 is
    // 0.7071 and cos 30 is 0.8660.
    EXPECT_NEAR(light.GetTanOuter(), 1.0f, 1e-6f);
    EXPECT_NEAR(light.GetCosOuter(), 0.7071f, 1e-4f);
    EXPECT_NEAR(light.GetCosInner(), 0.8660f, 1e-4f);

    // The tweak bars reach the angles through setters that refresh the cache too.
    light.SetKind(Light::Spot);
    LabelVisitor visitor;
    light.VReflect(&visitor);
    EXPECT_EQ(visitor.labels,
              (std::vector<std::string>{"LightColor", "specular_str_", "ambient_str_", "atten_near_",
                                        "atten_far_", "inner_spot_angle", "outer_spot_angle"}));
    EXPECT_EQ(visitor.options["atten_far_"], " step = 0.05 ");
    const float outer = 60.0f;
    // Each setter is a pair of a function and the context argument it must be called with; the
    // value goes in by address. An outer angle of 60 must give a cosine of 0.5 and leave the inner
    // angle at 30.
    visitor.setters["outer_spot_angle"].first(&outer, visitor.setters["outer_spot_angle"].second);
    EXPECT_EQ(light.GetOuterAngle(), 60.0f);
    EXPECT_NEAR(light.GetCosOuter(), 0.5f, 1e-6f);
    EXPECT_EQ(light.GetInnerAngle(), 30.0f);

    const struct
    {
        int kind;
        std::vector<std::string> extra;
    } kinds[] = {{Light::Point, {}},
                 {Light::Sun, {}},
                 {Light::Tube, {"tube_length_"}},
                 {Light::None, {"tube_length_"}},
                 {Light::Quad, {"quad_width_", "quad_height_"}}};
    for (const auto& k : kinds)
    {
        light.SetKind(k.kind);
        LabelVisitor kindVisitor;
        light.VReflect(&kindVisitor);
        // Skips the five labels that these kinds share with the spot light above, and relies on
        // all five having been recorded.
        EXPECT_EQ(std::vector<std::string>(kindVisitor.labels.begin() + 5, kindVisitor.labels.end()), k.extra)
            << k.kind;
    }
}

TEST_F(LightTest, TheTextStreamOfVersionsZeroAndTwo)
{
    // Of these ten numbers the first three are the colour, the fourth is the specular strength,
    // the seventh the far attenuation, the ninth the outer angle in degrees and the last the kind,
    // 1 being a spot light. The temporary stream closes at the end of the statement, so the file
    // is complete before it is opened.
    std::ofstream("v0.txt") << "0.5 0.25 1 0.1 0.2 1 9 30 45 1\n";
    Light light;
    {
        Data::TextFileDataStream in;
        ASSERT_TRUE(in.openFile("v0.txt", "rt"));
        light.VLoad(in, 0);
    }
    EXPECT_EQ(light.GetColor(), Hx::Vec4(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(light.GetAttenuationFar(), 9.0f);
    EXPECT_EQ(light.GetKind(), Light::Spot);
    EXPECT_NEAR(light.GetTanOuter(), 1.0f, 1e-6f);

    // An intensity other than 1 shows that version 2 carries the fourth colour value, which
    // version 0 fills in as 1.
    light.SetColor(0.1f, 0.2f, 0.3f, 7.0f);
    light.SetKind(Light::Quad);
    {
        Data::TextFileDataStream out;
        ASSERT_TRUE(out.openFile("v2.txt", "wt"));
        light.VStreamOut(out);
    }
    Light loaded;
    {
        Data::TextFileDataStream in;
        ASSERT_TRUE(in.openFile("v2.txt", "rt"));
        loaded.VLoad(in, 2);
    }
    EXPECT_EQ(loaded.GetColor(), light.GetColor());
    EXPECT_EQ(loaded.GetSpecularStrength(), 0.1f);
    EXPECT_EQ(loaded.GetOuterAngle(), 45.0f);
    EXPECT_EQ(loaded.GetKind(), Light::Quad);

    // Version 1 is not a text-stream version: reported, and nothing is read.
    Light untouched;
    Data::TextFileDataStream in;
    ASSERT_TRUE(in.openFile("v2.txt", "rt"));
    testing::internal::CaptureStdout();
    untouched.VLoad(in, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "unrecognized version on Light::VLoad <1>\n");
    EXPECT_EQ(untouched.GetColor(), Hx::Vec4(1, 1, 1, 1));
    EXPECT_EQ(untouched.GetAttenuationFar(), 0.0f);
}

// The versions differ in the head, that is in the colour and the image name, while the shared
// values and those of the kind are read alike. One light is also written to a new map.
TEST_F(LightTest, BlueprintsOfEveryVersion)
{
    Light light;
    EXPECT_EQ(
        Read(light, Blueprint(2,
                              Floats("Vector4", "Color", {1, 0.5f, 0, 3}) + "<String name=\"Image "
                                                                            "Name\">cookie.png</String>",
                              Light::Spot, Float("Inner Spot Angle", 20) + Float("Outer Spot Angle", 45))),
        "");
    EXPECT_EQ(light.GetColor(), Hx::Vec4(1, 0.5f, 0, 3));
    EXPECT_EQ(light.GetImageName(), "cookie.png");
    EXPECT_EQ(light.GetAmbientStrength(), 0.25f);
    EXPECT_EQ(light.GetAttenuationFar(), 9.0f);
    EXPECT_NEAR(light.GetTanOuter(), 1.0f, 1e-6f);

    // Written back and read again, the same light.
    HexialDataMap written;
    written.getRoot()->setTypeName("GameObject");
    Hx::HexialOutStream out(written.getRoot());
    light.Serialize(&out, "Light");
    const HexialValue* node = written.getRoot()->getFirstChild();
    ASSERT_NE(node, nullptr);
    // Type comes before the values that depend on it, and a spot light writes its two angles but
    // no tube length, quad width or quad height.
    EXPECT_EQ(ChildNames(node),
              (std::vector<std::string>{"Color", "Image Name", "Specular Strength", "Ambient Strength",
                                        "Attenuation Near", "Attenuation Far", "Type", "Inner Spot Angle",
                                        "Outer Spot Angle"}));

    // Version 0: an unnamed colour of three values, full intensity; the kind picks the values.
    Light old;
    EXPECT_EQ(Read(old, Blueprint(0, Floats("Vector3", nullptr, {0.2f, 0.4f, 0.6f}), Light::Tube,
                                  Float("Tube Length", 2.5f))),
              "");
    EXPECT_EQ(old.GetColor(), Hx::Vec4(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(old.GetTubeLength(), 2.5f);
    Light quad;
    Read(quad, Blueprint(1, Floats("Vector4", "Color", {1, 1, 1, 2}), Light::Quad,
                         Float("Quad Width", 3) + Float("Quad Height", 4)));
    EXPECT_EQ(quad.GetQuadWidth(), 3.0f);
    EXPECT_EQ(quad.GetQuadHeight(), 4.0f);

    // An unknown version is reported; the shared values are still read, without a colour.
    Light future;
    EXPECT_EQ(Read(future, Blueprint(7, "", Light::Point)), "unrecognized version on Light::Serialize <7>\n");
    EXPECT_EQ(future.GetColor(), Hx::Vec4(1, 1, 1, 1));
    EXPECT_EQ(future.GetSpecularStrength(), 0.5f);
    EXPECT_EQ(future.GetAttenuationFar(), 9.0f);
}

// Names and version play no part here: the values are taken in the order colour, specular,
// ambient, near, far, the angles, kind. The colour is called "anything", the others have no name,
// and the final 4 arrives as Light::Quad. A value left out would shift those after it.
TEST(LightSettings, ThePlainDataMapIsReadByPosition)
{
    const std::unique_ptr<HexialDataMap> map =
        Parse("<Light>" + Floats("Vector4", "anything", {0.1f, 0.2f, 0.3f, 4}) +
              "<Float value=\"0.5\"/><Float value=\"0.6\"/><Float value=\"2\"/><Float value=\"12\"/>"
              "<Float value=\"10\"/><Float value=\"45\"/><Integer value=\"4\"/></Light>");
    ASSERT_TRUE(map);
    Light light;
    light.VSerializeIn(map->getRoot(), false);
    EXPECT_EQ(light.GetColor(), Hx::Vec4(0.1f, 0.2f, 0.3f, 4));
    EXPECT_EQ(light.GetSpecularStrength(), 0.5f);
    EXPECT_EQ(light.GetAmbientStrength(), 0.6f);
    EXPECT_EQ(light.GetAttenuationNear(), 2.0f);
    EXPECT_EQ(light.GetAttenuationFar(), 12.0f);
    EXPECT_EQ(light.GetOuterAngle(), 45.0f);
    EXPECT_EQ(light.GetKind(), Light::Quad);
    // The cache is left as it was.
    EXPECT_EQ(light.GetCosOuter(), 1.0f);
}

TEST(LightSettings, LevelLayersKeepOnlyWhatDiffersFromTheBlueprint)
{
    const std::unique_ptr<HexialDataMap> blueprint =
        Parse(Blueprint(2, Floats("Vector4", "Color", {1, 1, 1, 2}) + "<String name=\"Image Name\"></String>",
                        Light::Spot, Float("Inner Spot Angle", 20) + Float("Outer Spot Angle", 40)));
    ASSERT_TRUE(blueprint);
    // The cases bracket the tolerance between 0.0009 and 0.002: specular 0.5009 against 0.5 and an
    // outer angle of 40.0005 against 40 write nothing, while specular 0.502 and an intensity of
    // 2.002 against 2 are written. A change of the intensity alone is enough to write Color.
    const struct
    {
        Hx::Vec4 colour;
        float specular;
        int kind;
        float outer;
        std::vector<std::string> written;
    } cases[] = {
        {{1, 1, 1, 2}, 0.5009f, Light::Spot, 40.0005f, {}},
        {{1, 1, 1, 2.002f}, 0.5f, Light::Spot, 40, {"Color"}},
        {{1, 1, 1, 2}, 0.502f, Light::Spot, 41, {"Specular Strength", "Outer Spot Angle"}},
        // A tube's length is written only where the blueprint names one.
        {{1, 1, 1, 2}, 0.5f, Light::Tube, 40, {"Type"}},
    };
    for (const auto& c : cases)
    {
        Light light;
        // The light starts from the same text as the blueprint, so only the setters below can
        // cause a difference.
        Read(light,
             Blueprint(2, Floats("Vector4", "Color", {1, 1, 1, 2}) + "<String name=\"Image Name\"></String>",
                       Light::Spot, Float("Inner Spot Angle", 20) + Float("Outer Spot Angle", 40)));
        light.SetColor(c.colour.x, c.colour.y, c.colour.z, c.colour.w);
        light.SetSpecularStrength(c.specular);
        light.SetSpotAnglesDegrees(20, c.outer);
        light.SetKind(c.kind);
        HexialDataMap layer;
        light.VSaveToLevelLayer(layer.getRoot(), blueprint->getRoot());
        EXPECT_EQ(ChildNames(layer.getRoot()), c.written) << c.specular << " " << c.outer;
    }
    // A blueprint value that is no object or array is passed over.
    Light light;
    HexialDataMap layer;
    HexialDataMap plain;
    light.VSaveToLevelLayer(layer.getRoot(), plain.getRoot()->appendChildOfType("Float"));
    EXPECT_EQ(layer.getRoot()->getFirstChild(), nullptr);
}

TEST_F(LightTest, CullBoundsByKind)
{
    // The far attenuation extends the box on all sides, and sized lights add their size. The tube
    // of length 2 with a range of 1 reaches 2 + 1 = 3 both ways along Y. The quad of 2 by 1 at x =
    // 5 spans 5 - 3 = 2 to 5 + 3 = 8 in X and -2 to 2 in Y. Sun and None have no box, so their
    // corners stay empty and are not compared.
    const struct
    {
        int kind;
        Hx::Vec3 position;
        float far;
        float sizeX;
        // Height for a quad; for the other kinds it is passed as the tube length.
        float sizeY;
        bool boxed;
        Hx::Vec3 min;
        Hx::Vec3 max;
    } cases[] = {
        {Light::Point, {0, 0, 0}, 10, 0, 0, true, {-10, -10, -10}, {10, 10, 10}},
        {Light::Spot, {1, 2, 3}, 1, 0, 0, true, {0, 1, 2}, {2, 3, 4}},
        {Light::Tube, {0, 0, 0}, 1, 0, 2, true, {-1, -3, -1}, {1, 3, 1}},
        {Light::Quad, {5, 0, 0}, 1, 2, 1, true, {2, -2, -1}, {8, 2, 1}},
        {Light::Sun, {0, 0, 0}, 1, 0, 0, false, {}, {}},
        {Light::None, {0, 0, 0}, 1, 0, 0, false, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Light* light = MakeLight(c.kind, c.position);
        light->SetAttenuation(0, c.far);
        if (c.kind == Light::Quad)
            light->SetQuadSize(c.sizeX, c.sizeY);
        else
            light->SetTubeLength(c.sizeY);
        Hx::AABB box{};
        ASSERT_EQ(light->GetCullBounds(box), c.boxed);
        if (!c.boxed)
            continue;
        EXPECT_EQ(box.min, c.min);
        EXPECT_EQ(box.max, c.max);
    }
}

// The cached cosines and tangent must come along with the angles, while the component's own flags
// and its queue entries stay as they were.
TEST_F(LightTest, CopySettingsTakesTheSettingsOnly)
{
    Light source;
    Read(source, Blueprint(2,
                           Floats("Vector4", "Color", {1, 0.5f, 0.25f, 3}) + "<String name=\"Image "
                                                                             "Name\">cookie.png</String>",
                           Light::Spot, Float("Inner Spot Angle", 20) + Float("Outer Spot Angle", 45)));
    Light* copy = MakeLight(Light::Point, Hx::Vec3());
    copy->visible = false;
    copy->CopySettings(source);
    EXPECT_EQ(copy->GetColor(), source.GetColor());
    EXPECT_EQ(copy->GetImageName(), "cookie.png");
    EXPECT_EQ(copy->GetAttenuationNear(), 1.0f);
    EXPECT_EQ(copy->GetKind(), Light::Spot);
    EXPECT_EQ(copy->GetInnerAngle(), 20.0f);
    EXPECT_EQ(copy->GetTanOuter(), source.GetTanOuter());
    EXPECT_EQ(copy->GetCosInner(), source.GetCosInner());
    EXPECT_FALSE(copy->visible);
    EXPECT_TRUE(copy->inView);
    // Still queued as the point light it was when it entered the queues.
    EXPECT_EQ(copy->queueEntries.size(), 1u);
}

// Pins down the byte offsets: nine floats from 0 for the X axis, the Y axis and the position,
// eight half floats from 36, then full floats at 52, 56 and 60 for near, far and tube length.
// Readers of the record have to agree with them.
TEST_F(LightTest, TheInstanceRecordLayout)
{
    Light* light = MakeLight(Light::Tube, Hx::Vec3(1, 2, 3));
    Hx::Transform& transform = light->GetOwner()->GetTransform();
    transform.RotateLocalZRad(1.5707964f);
    transform.ComputeWorldMatrix();
    light->SetColor(0.5f, 0.25f, 1.0f, 6.0f);
    light->SetSpecularStrength(0.75f);
    light->SetAmbientStrength(0.125f);
    light->SetAttenuation(1.5f, 9.5f);
    light->SetTubeLength(2.5f);
    Vo::InstanceRecord record;
    light->PackInstance(record);
    std::vector<float> floats;
    // 1.5707964f is not exactly a quarter turn, so its cosine is a tiny number rather than 0;
    // rounding to thousandths removes it.
    for (unsigned offset = 0; offset < 36; offset += 4)
        floats.push_back(std::round(record.Get<float>(offset) * 1000.0f) / 1000.0f);
    // X axis turned to +Y, Y axis to -X, then the position.
    EXPECT_EQ(floats, (std::vector<float>{0, 1, 0, -1, 0, 0, 1, 2, 3}));
    std::vector<float> halves;
    // Two bytes per value: colour and intensity, specular, ambient, and two that are 1 without
    // being set here. A half holds these inputs exactly, being short sums of powers of two, so no
    // tolerance is needed.
    for (unsigned offset = 36; offset < 52; offset += 2)
        halves.push_back(Gfx::HalfToFloat(record.Get<uint16_t>(offset)));
    EXPECT_EQ(halves, (std::vector<float>{0.5f, 0.25f, 1, 6, 0.75f, 0.125f, 1, 1}));
    EXPECT_EQ(record.Get<float>(52), 1.5f);
    EXPECT_EQ(record.Get<float>(56), 9.5f);
    EXPECT_EQ(record.Get<float>(60), 2.5f);

    // Values beyond the halves' range saturate instead of becoming infinite; NaN becomes 0.
    light->SetColor(1e6f, -1e6f, std::nanf(""), 65504.0f);
    light->PackInstance(record);
    halves.clear();
    for (unsigned offset = 36; offset < 44; offset += 2)
        halves.push_back(Gfx::HalfToFloat(record.Get<uint16_t>(offset)));
    EXPECT_EQ(halves, (std::vector<float>{65504, -65504, 0, 65504}));
}

// The light's list entry and queue items follow its activity: sleeping, waking and the
// hooks themselves, twice or on an inactive light, never list or queue it twice.
TEST_F(LightTest, SleepAndWakeKeepTheLightCountRight)
{
    Light* light = MakeLight(Light::Point, Hx::Vec3());
    Light* other = MakeLight(Light::Point, Hx::Vec3(5, 0, 0));
    auto listed = [this] { return graphics->lightList.Count(); };
    EXPECT_EQ(listed(), 2);
    EXPECT_EQ(light->queueEntries.size(), 1u);

    light->Sleep();
    light->Sleep();
    EXPECT_EQ(listed(), 1);
    EXPECT_TRUE(light->queueEntries.empty());
    // Calls the hook directly on a light already asleep; a second removal would bring the count
    // down to 0.
    light->VOnSleep();
    EXPECT_EQ(listed(), 1);
    light->Awake();
    light->Awake();
    EXPECT_EQ(listed(), 2);
    light->VOnAwake();
    light->VActivate();
    EXPECT_EQ(listed(), 2);
    EXPECT_EQ(light->queueEntries.size(), 1u);
    // The key joins light_point, light_point.fx and lightsphere.msh without separators. Both point
    // lights share this group, so a double entry would show as three.
    EXPECT_EQ(graphics->GetMaterialLibrary()
                  .GetPassQueue(graphics->GetMaterialLibrary().FindPass("Light"))
                  ->at("light_pointlight_point.fxlightsphere.msh")
                  .size(),
              2u);

    // Not enabled in play: inactive, and waking does not list it.
    light->SetEnabledFor(Hx::ActivationPlay, false);
    light->SetActiveState(Hx::ActivationPlay);
    EXPECT_EQ(listed(), 1);
    light->Sleep();
    light->Awake();
    EXPECT_EQ(listed(), 1);
    EXPECT_TRUE(light->queueEntries.empty());
    // The light left in the group must know that it is at the front, or a later removal through
    // its entry would go to the wrong place.
    EXPECT_EQ(other->queueEntries.at(0).index, 0);
}

TEST_F(LightTest, KindsQueueTheirVolumeAndMaterial)
{
    // A light of kind None counts in the light list but has no volume to draw, hence no queue
    // entry.
    Light* none = MakeLight(Light::None, Hx::Vec3());
    EXPECT_EQ(graphics->lightList.Count(), 1);
    EXPECT_TRUE(none->queueEntries.empty());
    Light* tube = MakeLight(Light::Tube, Hx::Vec3());
    ASSERT_EQ(tube->queueEntries.size(), 1u);
    // An entry names its group and the light's place in it. This is the only tube, so its item is
    // the first.
    const Vo::DrawItem& item = tube->queueEntries[0].group->at(0);
    EXPECT_EQ(item.kind, Vo::DrawItem::Kind_Light);
    EXPECT_EQ(item.batchKey, "lighttube.msh");
    EXPECT_EQ(item.groupKey, "light_tubelight_tube.fxlighttube.msh");
    EXPECT_EQ(item.material->passes.at(0).kind, Vo::MaterialPass::Kind_Light);
}

// Taking out the first of three lights moves the third into its place and tells the third.
TEST_F(LightTest, RemovalRewritesTheMovedLightsEntry)
{
    std::vector<Light*> lights;
    for (float x : {0.0f, 5.0f, 10.0f})
        lights.push_back(MakeLight(Light::Point, Hx::Vec3(x, 0, 0)));
    // The owner is destroyed and the factory updated before the entries are read. The group then
    // goes from lights 0, 1, 2 to lights 2, 1, and lights[0] is not used again.
    lights[0]->GetOwner()->Destroy();
    factory.VUpdate(0.0f);
    EXPECT_EQ(lights[2]->queueEntries.at(0).index, 0);
    EXPECT_EQ(lights[1]->queueEntries.at(0).index, 1);
    const Vo::MaterialLibrary::Group& group = *lights[2]->queueEntries[0].group;
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0].component, lights[2]);
    // Removes the front item through the rewritten index 0; the old index 2 would lie outside the
    // two items left.
    lights[2]->VDeactivate();
    EXPECT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0].component, lights[1]);
}

TEST(LightSettings, TheEditRecordGoesWithTheLight)
{
    // Signals its own destruction through a reference, so the flag is declared outside the light's
    // scope and outlives the record.
    struct Record : Hx::Reflection::EditRecord
    {
        explicit Record(bool& gone) : gone(gone) {}
        ~Record() override { gone = true; }
        bool& gone;
    };
    bool gone = false;
    {
        Light light;
        EXPECT_EQ(light.GetEditRecord(), nullptr);
        light.SetEditRecord(std::make_unique<Record>(gone));
        EXPECT_NE(light.GetEditRecord(), nullptr);
    }
    EXPECT_TRUE(gone);
}

} // namespace
