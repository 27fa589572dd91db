/*
 * Tests components that change what is seen: lights pulsing with the music, fog settings and
 * palette colours. Each test builds objects through the factory, sets their fields, calls
 * Initialize, then drives time by hand: the audio logic ages the beat, the component manager runs
 * the updates, and Frame draws. Results are read back from the light, the mesh's packed colours or
 * the renderer's settings. Palette colours come by another path, as messages sent to components
 * that listen for them. Order matters throughout, because bases, fog values and listeners are set
 * up by Initialize.
 */
#include "tests/graphics/SceneFixture.h"
#include "tests/physics/LabelVisitor.h"

#include "audio/AudioLogic.h"
#include "graphics/components/ColorPaletteComponent.h"
#include "graphics/components/FogTweaks.h"
#include "graphics/components/Light.h"
#include "graphics/components/LightPulse.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialOutStream.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/SetColorFromPaletteMessage.h"
#include "hexmoor/objects/ComponentManager_.h"

#include <cmath>
#include <cstring>

namespace
{

// The bytes in memory order, lowest byte first on a little-endian machine: 0x1E112233 gives 33,
// 22, 11, 1E in hex. The fourth byte is thus the packed intensity, in tenths.
std::vector<uint8_t> Bytes(uint32_t packed)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &packed, 4);
    return bytes;
}

// The far plane of a perspective built by the cameras, from the depth row of the matrix (to
// a unit or so: the row holds it only as far/(near - far)).
float FarPlane(const Hx::Mtx44& projection)
{
    // With m[10] = far/(near - far), adding 1 leaves near/(near - far). Dividing near*far/(near -
    // far) by that cancels near and leaves far. The sum is a small difference of nearly equal
    // floats, so the error grows with the far distance.
    return projection.m[11] / (projection.m[10] + 1.0f);
}

// The renderer with the update components' manager and the audio logic, and the screen
// effect types registered with the factory.
class ScreenEffectsTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        factory.RegisterComponent("Light", Hx::CID_Light, new Hx::ComponentCreator<Light>);
        factory.RegisterComponent("LightPulse", Hx::CID_LightPulse, new Hx::ComponentCreator<LightPulse>);
        factory.RegisterComponent("FogTweaks", Hx::CID_FogTweaks, new Hx::ComponentCreator<FogTweaks>);
        factory.RegisterComponent("Vo::ColorPaletteComponent", Hx::CID_ColorPaletteComponent,
                                  new Hx::ComponentCreator<Vo::ColorPaletteComponent>);
        components.VInitialize();
    }

    // The last beat `seconds` ago, as the sound system's updates leave it.
    void BeatAgo(float seconds)
    {
        // The first update takes up the beat without adding to its age, and the second one ages
        // it. BeatAgo(0) therefore leaves an age of exactly 0, not 0.016.
        audio.OnMusicBeat();
        audio.Update(0.016f);
        audio.Update(seconds);
    }

    // A light of intensity 3 whose mesh's colour 1 carries intensity 3 (byte 30) over the
    // colour bytes 0x112233, pulsed by `pulse`.
    Hx::GameObject* MakePulsingLight(float pulse)
    {
        // Light and mesh get their values before Initialize, after which the pulse holds them as
        // its bases; later changes in play are worked out from those bases.
        Hx::GameObject* object = factory.CreateGameObject();
        object->AddComponent<Light>()->SetColor(1.0f, 0.5f, 0.25f, 3.0f);
        object->AddComponent<RenderMesh>()->color1 = 0x1E112233u;
        object->AddComponent<LightPulse>()->pulseIntensity = pulse;
        object->Initialize(0);
        return object;
    }

    // The object must carry a Light, since the result of the lookup is used unchecked. The
    // intensity is the w that SetColor takes as its fourth argument.
    static float Intensity(Hx::GameObject* object)
    {
        return static_cast<Light*>(object->GetComponent(Hx::CID_Light))->GetColor().w;
    }

    static LightPulse* PulseOf(Hx::GameObject* object)
    {
        return static_cast<LightPulse*>(object->GetComponent(LightPulse::ComponentId));
    }

    // Runs component updates when a test calls VUpdate, so a test can change state between two
    // updates.
    Hx::ComponentManager_ components;
    Vo::AudioLogic audio;
};

// The expected light is base x pulse x (1 - seconds since the beat), not below 0. For pulse 2 at
// 0.25 s that is 3 x 2 x 0.75 = 4.5, and the mesh byte is ten times as much, 45.
TEST_F(ScreenEffectsTest, LightsPulseWithTheBeatOfTheAudioLogic)
{
    const struct
    {
        float pulse;
        float beatAgo;
        float intensity;
        // Ten times the intensity, capped at 255: the last case would need 300, which would wrap
        // to 44.
        uint8_t meshByte;
    } cases[] = {
        {2.0f, 0.25f, 4.5f, 45},
        {2.0f, 0.0f, 6.0f, 60},
        {2.0f, 1.0f, 0.0f, 0},
        {2.0f, 3.0f, 0.0f, 0},
        {1.0f, 0.5f, 1.5f, 15},
        // 3 x 10 x 10 would not fit the byte: the mesh saturates instead of wrapping.
        {10.0f, 0.0f, 30.0f, 255},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "pulse " << c.pulse << ", beat " << c.beatAgo << " s ago");
        Hx::GameObject* object = MakePulsingLight(c.pulse);
        BeatAgo(c.beatAgo);
        // The time passed here does not age the beat; at age 0 the light must still reach the full
        // 6.
        components.VUpdate(0.016f);
        EXPECT_NEAR(Intensity(object), c.intensity, 1e-5f);
        EXPECT_EQ(Bytes(MeshOf(object)->color1), (std::vector<uint8_t>{0x33, 0x22, 0x11, c.meshByte}));
        // Each case starts from a fresh object, so its bases are again 3 and not what an earlier
        // pulse left behind.
        factory.DestroyAllGameObjects();
    }

    // Half a second without a new beat halves what the light gets; the renderer hands the
    // same time to the effects.
    Hx::GameObject* object = MakePulsingLight(2.0f);
    BeatAgo(0.0f);
    components.VUpdate(0.016f);
    // The light stands at 6 from the update before. Working from the base gives 3 x 2 x 0.5 = 3;
    // scaling the shown value again would give 6.
    audio.Update(0.5f);
    components.VUpdate(0.016f);
    EXPECT_NEAR(Intensity(object), 3.0f, 1e-5f);
    Frame();
    EXPECT_EQ(graphics->audioBeat, 0.5f);

    // Alone on its object the pulse has nothing to change, and nothing breaks.
    factory.CreateGameObject()->AddComponent<LightPulse>();
    // No expectation follows: getting through the update is the check.
    components.VUpdate(0.016f);
}

TEST_F(ScreenEffectsTest, DeveloperPauseShowsTheBeatsPeakStopsThePulseAndKeepsTheBase)
{
    Hx::GameObject* object = MakePulsingLight(2.0f);
    BeatAgo(0.25f);
    components.VUpdate(0.016f);
    ASSERT_NEAR(Intensity(object), 4.5f, 1e-5f);

    states.SetActiveState(Hx::ActivationDevPause);
    // Two ages of the beat must give the same peak, 3 x 2 = 6, or byte 60 (0x3C), so whoever edits
    // the light sees a steady value.
    for (float beatAgo : {0.0f, 0.5f})
    {
        BeatAgo(beatAgo);
        components.VUpdate(0.016f);
        EXPECT_NEAR(Intensity(object), 6.0f, 1e-5f);
        EXPECT_EQ(MeshOf(object)->color1, 0x3C112233u);
    }

    // The frame that ends the pause updates before the base is taken back: a beat long gone
    // must not dim the light for good.
    states.SetActiveState(Hx::ActivationPlay);
    // At 0.75 s the pulse would show 3 x 2 x 0.25 = 1.5. A base taken back from that would be 0.75
    // instead of 3.
    BeatAgo(0.75f);
    components.VUpdate(0.016f);
    EXPECT_NEAR(PulseOf(object)->baseIntensity, 3.0f, 1e-5f);
    EXPECT_NEAR(PulseOf(object)->baseMeshIntensity, 3.0f, 1e-5f);
    BeatAgo(0.0f);
    components.VUpdate(0.016f);
    EXPECT_NEAR(Intensity(object), 6.0f, 1e-5f);

    // What is edited during the pause is what the light shows on the beat afterwards.
    states.SetActiveState(Hx::ActivationDevPause);
    // This update comes before the edit, so the 8 set next is the last value written during the
    // pause.
    components.VUpdate(0.016f);
    static_cast<Light*>(object->GetComponent(Hx::CID_Light))->SetColor(1.0f, 0.5f, 0.25f, 8.0f);
    states.SetActiveState(Hx::ActivationPlay);
    components.VUpdate(0.016f);
    BeatAgo(0.0f);
    // A fresh beat showing 8 at pulse 2 means that the base has become 8 / 2 = 4.
    components.VUpdate(0.016f);
    EXPECT_NEAR(Intensity(object), 8.0f, 1e-5f);
}

// After a pause the base is worked back from the shown peak by dividing by the pulse. A pulse of 0
// allows no such division, so the stored bases have to survive as they are.
TEST_F(ScreenEffectsTest, APulseIntensityOfZeroKeepsTheBaseValuesThroughDeveloperPause)
{
    Hx::GameObject* object = MakePulsingLight(0.0f);
    BeatAgo(0.25f);
    states.SetActiveState(Hx::ActivationDevPause);
    components.VUpdate(0.016f);
    states.SetActiveState(Hx::ActivationPlay);
    components.VUpdate(0.016f);
    EXPECT_EQ(PulseOf(object)->baseIntensity, 3.0f);
    EXPECT_NEAR(PulseOf(object)->baseMeshIntensity, 3.0f, 1e-5f);

    // The audio has not advanced since BeatAgo(0.25), so the kept base gives 3 x 2 x 0.75 = 4.5 at
    // once.
    PulseOf(object)->pulseIntensity = 2.0f;
    components.VUpdate(0.016f);
    EXPECT_NEAR(Intensity(object), 4.5f, 1e-5f);
    EXPECT_EQ(MeshOf(object)->color1 >> 24, 45u);
}

TEST_F(ScreenEffectsTest, TheFogOfTheLastInitialisedFogTweaksHoldsAndDeveloperPauseEditsShowAtOnce)
{
    Camera* camera = MakeCamera(Hx::Vec3(0, -10, 2), Hx::Vec3(0, 0, 0));
    FogTweaks* fogs[2] = {};
    // The second pass doubles the numbers of the first, so the renderer's values tell which
    // component wrote last.
    for (int i = 0; i < 2; ++i)
    {
        Hx::GameObject* object = factory.CreateGameObject();
        fogs[i] = object->AddComponent<FogTweaks>();
        fogs[i]->fogColor = Hx::Vec4(0.1f * (i + 1), 0.2f, 0.3f, 0.5f);
        fogs[i]->fogNear = 10.0f * (i + 1);
        fogs[i]->fogFar = 100.0f * (i + 1);
        fogs[i]->skyFar = 1000.0f * (i + 1);
        object->Initialize(0);
    }
    EXPECT_EQ(graphics->fogColor, Hx::Vec4(0.2f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(graphics->fogNear, 20.0f);
    EXPECT_EQ(graphics->fogFar, 200.0f);
    EXPECT_EQ(graphics->skyFar, 2000.0f);

    // In play the values stay as initialised.
    fogs[1]->skyFar = 500.0f;
    components.VUpdate(0.016f);
    EXPECT_EQ(graphics->skyFar, 2000.0f);
    Frame();
    // The tolerance is wider here than at 500 because FarPlane loses more precision at 2000.
    EXPECT_NEAR(FarPlane(camera->projection), 2000.0f, 5.0f);

    // Edited on the tweak bar in developer pause: the fog follows, and the cameras' far plane
    // on the next frame.
    states.SetActiveState(Hx::ActivationDevPause);
    fogs[1]->fogNear = 5.0f;
    // No time passes, yet the update copies the values: both the new fogNear and the skyFar edited
    // earlier. The camera's projection takes up the new distance in Frame.
    components.VUpdate(0.0f);
    EXPECT_EQ(graphics->fogNear, 5.0f);
    EXPECT_EQ(graphics->skyFar, 500.0f);
    Frame(0.0f);
    EXPECT_NEAR(FarPlane(camera->projection), 500.0f, 0.5f);
    states.SetActiveState(Hx::ActivationPlay);
}

// Colour 1 and colour 2 start as 0x01020304 and 0x05060708.
TEST_F(ScreenEffectsTest, PaletteEntriesColourTheMeshColoursOfTheirIndex)
{
    // Red lands in the third byte, and the entry's w of 1 becomes intensity byte 10.
    const std::vector<uint8_t> red = {0, 0, 255, 10};
    const std::vector<uint8_t> colour1 = Bytes(0x01020304u);
    const std::vector<uint8_t> colour2 = Bytes(0x05060708u);
    const struct
    {
        int index1;
        int index2;
        std::vector<uint8_t> expect1;
        std::vector<uint8_t> expect2;
    } cases[] = {
        {3, 5, red, colour2},
        {5, 3, colour1, red},
        {3, 3, red, red},
        {4, 5, colour1, colour2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "indices " << c.index1 << ", " << c.index2);
        Hx::GameObject* object = factory.CreateGameObject();
        RenderMesh* mesh = object->AddComponent<RenderMesh>();
        mesh->color1 = 0x01020304u;
        mesh->color2 = 0x05060708u;
        // Set to a known value so that the check below shows that colouring either slot leaves the
        // flags alone.
        mesh->optionFlags = RenderMesh::Option_Color1;
        auto* palette = object->AddComponent<Vo::ColorPaletteComponent>();
        palette->color1PaletteIndex = c.index1;
        palette->color2PaletteIndex = c.index2;
        object->Initialize(0);

        Vo::SetColorFromPaletteMessage entry(3, Hx::Vec4(1, 0, 0, 1));
        Hx::Message_System::GetInstance()->Send(&entry);
        EXPECT_EQ(Bytes(mesh->color1), c.expect1);
        EXPECT_EQ(Bytes(mesh->color2), c.expect2);
        EXPECT_EQ(mesh->optionFlags, RenderMesh::Option_Color1);
        // Destroys the listening component too, so the next case's entry meets just its own
        // object.
        factory.DestroyAllGameObjects();
    }

    // Without a render mesh the entries are ignored.
    Hx::GameObject* bare = factory.CreateGameObject();
    // The index matches the entry, so the missing mesh is the one thing that keeps it from being
    // applied.
    bare->AddComponent<Vo::ColorPaletteComponent>()->color1PaletteIndex = 3;
    bare->Initialize(0);
    Vo::SetColorFromPaletteMessage entry(3, Hx::Vec4(1, 0, 0, 1));
    Hx::Message_System::GetInstance()->Send(&entry);
}

TEST_F(ScreenEffectsTest, APaletteComponentListensWhileItIsActiveAndWhileItSleeps)
{
    Hx::Message_System* messages = Hx::Message_System::GetInstance();
    const auto listeners = [messages]
    { return messages->CountListeners(Vo::SetColorFromPaletteMessage::Id); };
    // Counts are compared with this starting value, so listeners from elsewhere do not disturb the
    // test.
    const int before = listeners();
    Hx::GameObject* object = factory.CreateGameObject();
    RenderMesh* mesh = object->AddComponent<RenderMesh>();
    auto* palette = object->AddComponent<Vo::ColorPaletteComponent>();
    // Switching off the pause state is what makes the component stop listening there; merely
    // adding it does not yet register a listener.
    palette->SetEnabledFor(Hx::ActivationPause, false);
    EXPECT_EQ(listeners(), before);
    object->Initialize(0);
    EXPECT_EQ(listeners(), before + 1);

    // Entry 0 matches the index the component starts with, as the test sets none.
    Vo::SetColorFromPaletteMessage green(0, Hx::Vec4(0, 1, 0, 1));
    object->SetActiveState(Hx::ActivationPause);
    EXPECT_EQ(listeners(), before);
    messages->Send(&green);
    EXPECT_EQ(mesh->color1, 0u);
    object->SetActiveState(Hx::ActivationPlay);
    EXPECT_EQ(listeners(), before + 1);

    object->Sleep();
    messages->Send(&green);
    EXPECT_EQ(Bytes(mesh->color1), (std::vector<uint8_t>{0, 255, 0, 10}));
    object->Awake();
    // Sleeping kept the listener, so waking must not add a second one.
    EXPECT_EQ(listeners(), before + 1);

    // Deleted while asleep, it still leaves.
    object->Sleep();
    // A listener left behind here would have the message system hold a component that is gone.
    factory.DestroyAllGameObjects();
    EXPECT_EQ(listeners(), before);
}

TEST_F(ScreenEffectsTest, TheAmbienceBlueprintsBuildQuietlyWithTheirValues)
{
    Hx::ConfigFile config("core_config");
    config.SetSection(factory.VName());
    factory.VReadConfig(config);
    factory.AddBlueprint("Objects/ambience.xml");
    EXPECT_EQ(factory.GetBlueprintNames("Objects/ambience.xml"),
              (std::vector<std::string>{"LevelFog", "PulsingLamp", "PaletteBlock"}));
    // Capturing starts after the blueprint file is read, so the silence demanded covers creating
    // and initialising the objects.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    std::vector<Hx::GameObject*> objects;
    for (const char* name : {"LevelFog", "PulsingLamp", "PaletteBlock"})
        if (Hx::GameObject* object = factory.CreateObject(name))
        {
            object->Initialize(0);
            objects.push_back(object);
        }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Names that fail to build are skipped above; this stops the test before the fixed positions 0
    // to 2 are used.
    ASSERT_EQ(objects.size(), 3u);

    EXPECT_EQ(graphics->fogColor, Hx::Vec4(0.55f, 0.6f, 0.7f, 0.35f));
    EXPECT_EQ(graphics->fogNear, 10.0f);
    EXPECT_EQ(graphics->fogFar, 160.0f);
    EXPECT_EQ(graphics->skyFar, 1600.0f);

    EXPECT_EQ(PulseOf(objects[1])->pulseIntensity, 1.5f);
    EXPECT_NEAR(PulseOf(objects[1])->baseMeshIntensity, 2.0f, 1e-5f);

    for (int index = 0; index < 12; ++index)
    {
        Vo::SetColorFromPaletteMessage entry(index, Hx::Vec4(index / 11.0f, 0, 0, 1));
        Hx::Message_System::GetInstance()->Send(&entry);
    }
    // Red is 255 x index / 11 with the fraction dropped: 23 comes from index 1 (23.18) and 208
    // from index 9 (208.64). The other entries must pass the block by.
    EXPECT_EQ(Bytes(MeshOf(objects[2])->color1), (std::vector<uint8_t>{0, 0, 23, 10}));
    EXPECT_EQ(Bytes(MeshOf(objects[2])->color2), (std::vector<uint8_t>{0, 0, 208, 10}));
}

TEST(ColorPaletteComponent, ItsIndicesAreTweakedAsTheLevelPaletteTypeAndKeptAsIntegers)
{
    Vo::ColorPaletteComponent palette;
    palette.color1PaletteIndex = 3;
    palette.color2PaletteIndex = 11;
    LabelVisitor visitor;
    // Reflection gives the labels and types for tweaking; the keys written by Serialize below are
    // different names for the same two fields.
    palette.VReflect(&visitor);
    EXPECT_EQ(visitor.labels, (std::vector<std::string>{"Color1 Type", "Color2 Type"}));
    for (const std::string& label : visitor.labels)
    {
        EXPECT_EQ(visitor.customTypes[label], "LevelColorPaletteIndex");
        EXPECT_EQ(visitor.options[label], " group='ColorPaletteComponent' ");
    }

    Hx::HexialDataMap map;
    map.getRoot()->setTypeName("GameObject");
    Hx::HexialOutStream out(map.getRoot());
    palette.Serialize(&out, "ColorPaletteComponent");
    Hx::HexialValue* written = map.getRoot()->getFirstChild();
    ASSERT_NE(written, nullptr);
    for (const auto& [key, value] : {std::pair{"Color1PaletteIndex", 3}, std::pair{"Color2PaletteIndex", 11}})
    {
        Hx::HexialValue* item = written->findChild(key);
        // Leaves the test on a missing key, before the null item would be used.
        ASSERT_NE(item, nullptr) << key;
        EXPECT_EQ(item->getTypeName(), "Integer");
        EXPECT_EQ(item->getInteger(), value);
    }
}

} // namespace
