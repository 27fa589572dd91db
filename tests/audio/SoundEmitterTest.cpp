#include "tests/audio/AudioWorld.h"

#include "hexmoor/levels/Factory.h"
#include "platform/sound/NameHash.h"

#include <cmath>
#include <limits>

namespace
{

const char* const InitBank = R"(<SoundBank>
  <Bus name="master"/>
  <Bus name="sfx" parent="master"/>
  <GameParameter name="tunnel_reverb" default="0"/>
  <GameParameter name="emitter_distance" default="0"/>
  <GameParameter name="engine_revs" default="0"/>
</SoundBank>)";

const char* const EffectsBank = R"(<SoundBank>
  <Sound name="hum" file="hum.wav" bus="sfx" loop="true" positioning="3d" minDistance="1" maxDistance="100"/>
  <Event name="Play_Hum"><Play sound="hum"/></Event>
</SoundBank>)";

class SoundEmitterTest : public AudioWorld
{
protected:
    void SetUp() override
    {
        AudioWorld::SetUp();
        WriteTone("hum.wav", 1.0, 440.0);
        folder.Write("Init.bnk", InitBank);
        folder.Write("Effects.bnk", EffectsBank);
        StartSystem(folder.path, "Effects.bnk");
    }

    // An object at the position with an emitter of the event (3D, started at once).
    Hx::GameObject* MakeEmitter(const Hx::Vec3& position, const char* name = "emitter",
                                const char* event = "Play_Hum")
    {
        Hx::GameObject* object = world.factory.CreateGameObject();
        object->NameObject(name);
        object->GetTransform().SetPos(position);
        auto* phantom = static_cast<Hx::Phantom*>(object->AddComponent(Hx::CID_Phantom));
        phantom->SetEventName(event);
        phantom->Set3D(true);
        phantom->SetBegin(true);
        return object;
    }

    static Hx::Phantom* PhantomOf(Hx::GameObject* object)
    {
        return static_cast<Hx::Phantom*>(object->GetComponent(Hx::CID_Phantom));
    }

    float Parameter(const char* name, Snd::GameObjectId object)
    {
        float value = -1.0f;
        EXPECT_TRUE(Engine().GetRTPCValue(Snd::HashName(name), object, value)) << name;
        return value;
    }
};

// The camera looks along +Y at an emitter 10 ahead and turns left a quarter turn by steps:
// the emitter moves to the camera's right, and the sound with it.
TEST_F(SoundEmitterTest, AnEmitterPansRightAsTheCameraTurnsLeft)
{
    Hx::GameObject* camera = MakeCamera({0, 0, 0});
    MakeEmitter({0, 10, 0})->Initialize(0);
    Frames(3);
    const Level ahead = Frames(10);
    ASSERT_GT(ahead.Both(), 0.01);
    EXPECT_NEAR(ahead.left, ahead.right, 0.1 * ahead.Both());
    double lastShare = 0.5;
    for (int step = 1; step <= 6; ++step)
    {
        const float angle = static_cast<float>(step) * static_cast<float>(M_PI) / 12.0f;
        const Hx::Vec3 right(std::cos(angle), std::sin(angle), 0);
        const Hx::Vec3 back(std::sin(angle), -std::cos(angle), 0);
        camera->GetTransform().SetOrient(Hx::Mtx33(right, {0, 0, 1}, back));
        Frames(3);
        const Level level = Frames(10);
        const double share = level.right / (level.left + level.right);
        // Turned far enough, the sound is all on the right.
        if (lastShare < 0.99)
            EXPECT_GT(share, lastShare) << step;
        else
            EXPECT_GE(share, 0.99) << step;
        lastShare = share;
    }
    const Level side = Frames(10);
    EXPECT_GT(side.right, 2.0 * side.left);
}

// The emitter-distance parameter is the change of distance in one frame, whatever the frame
// lasts: the banks' curves are made for 60 frames a second.
TEST_F(SoundEmitterTest, TheDistanceParameterIsTheChangeOfDistanceInAFrame)
{
    MakeCamera({0, 0, 0});
    Hx::GameObject* object = MakeEmitter({0, 10, 0});
    object->Initialize(0);
    const Snd::GameObjectId id = Hx::GhostEngine_::SoundObjectOf(object);
    Hx::Phantom* phantom = PhantomOf(object);
    // The first change is the whole distance.
    system.VUpdate(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Parameter("emitter_distance", id), 10.0f);
    EXPECT_FLOAT_EQ(phantom->lastDistance, 10.0f);
    const struct
    {
        float dt;
        float step;
    } cases[] = {{1.0f / 60.0f, 1.0f}, {1.0f / 30.0f, 1.0f}, {1.0f / 60.0f, -2.0f}, {0.1f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dt << " s, " << c.step);
        object->GetTransform().SetPos(object->GetTransform().GetPos() + Hx::Vec3(0, c.step, 0));
        system.VUpdate(c.dt);
        EXPECT_FLOAT_EQ(Parameter("emitter_distance", id), c.step);
    }
    // Deactivated it is no longer placed nor fed; its sound goes on.
    object->GetTransform().SetPos({0, 20, 0});
    phantom->DeactivateIfActive();
    system.VUpdate(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Parameter("emitter_distance", id), 0.0f);
    EXPECT_EQ(system.CountEmitters(), 0);
    EXPECT_EQ(Engine().GetVoiceCount(), 1u);
}

// While the camera's or an emitter's numbers are not-a-number, infinite or denormal, the
// emitter pass sends nothing: the parameter, the last distance and the place stay.
TEST_F(SoundEmitterTest, UnsoundNumbersSendNothingForTheEmitters)
{
    Hx::GameObject* camera = MakeCamera({0, 0, 0});
    Hx::GameObject* object = MakeEmitter({-10, 0, 0});
    object->Initialize(0);
    const Snd::GameObjectId id = Hx::GhostEngine_::SoundObjectOf(object);
    Frames(3);
    const Level before = Frames(5);
    ASSERT_GT(before.left, 2.0 * before.right);
    ASSERT_FLOAT_EQ(Parameter("emitter_distance", id), 0.0f);

    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()};
    for (const float value : bad)
    {
        SCOPED_TRACE(value);
        for (Hx::GameObject* moved : {camera, object})
        {
            const Hx::Vec3 kept = moved->GetTransform().GetPos();
            moved->GetTransform().SetPos({value, 0, 0});
            Frames(3);
            EXPECT_FLOAT_EQ(Parameter("emitter_distance", id), 0.0f);
            EXPECT_FLOAT_EQ(PhantomOf(object)->lastDistance, 10.0f);
            moved->GetTransform().SetPos(kept);
        }
        // An emitter facing an unsound way is not placed either.
        object->GetTransform().SetPos({10, 0, 0});
        object->GetTransform().SetOrient(Hx::Mtx33({1, 0, 0}, {0, 1, 0}, {0, value, 1}));
        Frames(3);
        EXPECT_FLOAT_EQ(PhantomOf(object)->lastDistance, 10.0f);
        const Level kept = Frames(5);
        EXPECT_GT(kept.left, 2.0 * kept.right);
        object->GetTransform().SetPos({-10, 0, 0});
        object->GetTransform().SetOrient(Hx::Mtx33({1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
        Frames(2);
    }
    // Sound numbers again: the emitter follows its object to the right.
    object->GetTransform().SetPos({10, 0, 0});
    Frames(3);
    const Level after = Frames(5);
    EXPECT_GT(after.right, 2.0 * after.left);
}

TEST_F(SoundEmitterTest, AnEmitterRegistersItsObjectAndStopsItsSoundsWhenItGoes)
{
    MakeCamera({0, 0, 0});
    Hx::GameObject* first = MakeEmitter({0, 10, 0}, "twin");
    first->Initialize(0);
    Hx::GameObject* second = MakeEmitter({0, -10, 0}, "twin");
    second->Initialize(0);
    auto& names = system.GetManager()->GetGameObjectMap();
    // Two sound objects, one name: the later registration holds it.
    EXPECT_EQ(names.at("twin"), Hx::GhostEngine_::SoundObjectOf(second));
    EXPECT_EQ(system.CountEmitters(), 2);
    Frames(2);
    EXPECT_EQ(Engine().GetVoiceCount(), 2u);

    first->Destroy();
    world.factory.VUpdate(0.0f);
    EXPECT_EQ(names.count("twin"), 0u);
    EXPECT_EQ(system.CountEmitters(), 1);
    Frames(2);
    EXPECT_EQ(Engine().GetVoiceCount(), 1u);
    EXPECT_EQ(names.at("Dummy"), Hx::GhostEngine_::DefaultObject);

    // Without an event, or told not to begin, an emitter starts nothing.
    MakeEmitter({0, 5, 0}, "quiet", "")->Initialize(0);
    Hx::GameObject* waiting = MakeEmitter({0, 5, 0}, "waiting");
    PhantomOf(waiting)->SetBegin(false);
    waiting->Initialize(0);
    Frames(2);
    EXPECT_EQ(Engine().GetVoiceCount(), 1u);
    // One that never started leaves the default object alone.
    delete new Hx::Phantom;
    EXPECT_EQ(names.at("Dummy"), Hx::GhostEngine_::DefaultObject);
}

TEST_F(SoundEmitterTest, EmitterDataOfAnotherVersionStartsNothing)
{
    const char* const blueprints = R"(<GameObjectBlueprints>
  <GameObjectBlueprint name="Current"><Components>
    <Phantom version="2" Play="1" Pause="1" DevPause="1">
      <String name="Event Name">Play_Hum</String>
      <Boolean name="Is 3D?" value="1" /><Boolean name="Begin Playing?" value="1" />
    </Phantom></Components></GameObjectBlueprint>
  <GameObjectBlueprint name="Old"><Components>
    <Phantom version="1" Play="1" Pause="1" DevPause="1">
      <String name="Event Name">Play_Hum</String>
      <Boolean name="Is 3D?" value="1" /><Boolean name="Begin Playing?" value="1" />
    </Phantom></Components></GameObjectBlueprint>
</GameObjectBlueprints>)";
    folder.Write("Objects/emitters.xml", blueprints);
    world.factory.AddBlueprint("Objects/emitters.xml");
    Hx::GameObject* current = world.factory.CreateObject("Current");
    Hx::GameObject* old = world.factory.CreateObject("Old");
    ASSERT_NE(current, nullptr);
    ASSERT_NE(old, nullptr);
    current->Initialize(0);
    old->Initialize(0);
    EXPECT_EQ(PhantomOf(current)->GetEventName(), "Play_Hum");
    EXPECT_EQ(PhantomOf(old)->GetEventName(), "");
    EXPECT_TRUE(PhantomOf(old)->Get3D());
    Frames(2);
    EXPECT_EQ(Engine().GetVoiceCount(), 1u);

    std::vector<std::string> properties;
    for (const RTTIProperty& property : PhantomOf(current)->GetRTTI().properties)
        properties.push_back(property.name);
    EXPECT_EQ(properties, (std::vector<std::string>{"Get3D", "Set3D", "GetBegin", "SetBegin", "GetEventName",
                                                    "SetEventName"}));
}

// The event plays once each time the car comes strictly within the radius; every frame, inside
// or not, the sphere's sound takes the car's engine revs.
TEST_F(SoundEmitterTest, AOneShotSpherePlaysOncePerEntryOfTheCar)
{
    Hx::GameObject* sphere = MakeEmitter({0, 0, 0}, "sphere", "");
    auto* oneShot =
        static_cast<OneShotRadiusAudioLogic*>(sphere->AddComponent(Hx::CID_OneShotRadiusAudioLogic));
    oneShot->eventName = "Play_Hum";
    oneShot->radius = 5.0f;
    sphere->Initialize(0);
    // No car, no sound.
    Frames(2);
    EXPECT_EQ(Engine().GetVoiceCount(), 0u);

    // The car keeps its engine revs on its own sound object, as the game's car does.
    Hx::GameObject* car = MakeEmitter({10, 0, 0}, "Car", "");
    car->Initialize(0);
    const struct
    {
        Hx::Vec3 at;
        size_t voices;
    } path[] = {
        {{10, 0, 0}, 0},   {{5, 0, 0}, 0}, // on the sphere is outside
        {{4.9f, 0, 0}, 1}, {{0, 1, 0}, 1}, {{0, 0, -4}, 1}, {{0, 0, -6}, 1}, {{0, 3, 0}, 2},
    };
    for (const auto& step : path)
    {
        SCOPED_TRACE(testing::Message() << step.at.x << " " << step.at.y << " " << step.at.z);
        car->GetTransform().SetPos(step.at);
        const float revs = 0.1f * step.at.x + 0.5f;
        Hx::GhostEngine_::GetInstance()->SetRTPCValue(Snd::HashName("engine_revs"), revs,
                                                      Hx::GhostEngine_::SoundObjectOf(car));
        Frames(2);
        EXPECT_EQ(Engine().GetVoiceCount(), step.voices);
        EXPECT_FLOAT_EQ(Parameter("engine_revs", Hx::GhostEngine_::SoundObjectOf(sphere)), revs);
    }
}

// The box is the object's, scaled by its scale and turned with it; its faces are inside.
TEST_F(SoundEmitterTest, TheTunnelBoxHoldsThePointsWithinItsFaces)
{
    Hx::GameObject* object = world.factory.CreateGameObject();
    auto* tunnel = static_cast<TunnelReverbLogic*>(object->AddComponent(Hx::CID_TunnelReverbLogic));
    object->GetTransform().SetPos({10, 0, 0});
    object->GetTransform().SetScale({2, 4, 1});
    // A quarter turn about +Z: local x runs along world +Y, local y along world -X.
    object->GetTransform().SetOrient(Hx::Mtx33({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}));
    tunnel->scaleOffset = {1, 1, 1};
    tunnel->scaledPosOffset = {1, 0, 0};
    object->Initialize(0);
    // Half-extents 2, 4, 1; the centre 2 along local x: (10, 2, 0).
    const struct
    {
        Hx::Vec3 point;
        bool inside;
    } cases[] = {
        {{10, 2, 0}, true},       {{10, 4, 0}, true},       {{10, 4.01f, 0}, false}, {{10, 0, 0}, true},
        {{10, -0.01f, 0}, false}, {{6, 2, 0}, true},        {{14, 2, 0}, true},      {{14.01f, 2, 0}, false},
        {{10, 2, 1}, true},       {{10, 2, -1.01f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tunnel->Contains(c.point), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;

    // With no offsets only the object's own point is inside.
    tunnel->scaleOffset = {};
    tunnel->scaledPosOffset = {};
    EXPECT_TRUE(tunnel->Contains({10, 0, 0}));
    EXPECT_FALSE(tunnel->Contains({10, 0.001f, 0}));
}

// Entering the box ramps the tunnel reverb from 0 to 1 in a quarter second; leaving it ramps
// it back down as fast.
TEST_F(SoundEmitterTest, TheTunnelReverbRampsInAndOutOverAQuarterSecond)
{
    Hx::GameObject* camera = MakeCamera({0, -50, 0});
    Hx::GameObject* object = world.factory.CreateGameObject();
    auto* tunnel = static_cast<TunnelReverbLogic*>(object->AddComponent(Hx::CID_TunnelReverbLogic));
    object->GetTransform().SetScale({5, 10, 3});
    tunnel->scaleOffset = {1, 1, 1};
    object->Initialize(0);
    Frames(5);
    EXPECT_FLOAT_EQ(Parameter("tunnel_reverb", Hx::GhostEngine_::DefaultObject), 0.0f);

    for (const auto& [position, from, to] :
         {std::tuple{Hx::Vec3(0, 0, 0), 0.0f, 1.0f}, std::tuple{Hx::Vec3(0, 50, 0), 1.0f, 0.0f}})
    {
        camera->GetTransform().SetPos(position);
        std::vector<float> values;
        for (int frame = 0; frame < 25; ++frame)
        {
            Frames(1);
            values.push_back(Parameter("tunnel_reverb", Hx::GhostEngine_::DefaultObject));
        }
        // The value sent in a frame is the ramp as the previous frame left it.
        EXPECT_FLOAT_EQ(values[0], from);
        for (int frame = 1; frame <= 15; ++frame)
            EXPECT_NEAR(values[frame], from + (to - from) * static_cast<float>(frame - 1) / 15.0f, 1e-3f)
                << frame;
        // The ramp clock counts in floats.
        EXPECT_NEAR(values[16], to, 1e-4f);
        EXPECT_NEAR(values.back(), to, 1e-4f);
    }
}

} // namespace
