#include "frontend/GuiManager.h"
#include "frontend/PlayerData.h"
#include "graphics/animation/AnimBasic.h"
#include "graphics/components/Light.h"
#include "graphics/components/ParticleEmitter.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/levels/Factory.h"
#include "levels/TrackPath.h"
#include "tests/hexmoor/TempFile.h"
#include "tests/levels/StraightEdge.h"
#include "tests/vehicle/CarLogicFixture.h"
#include "vehicle/IFlamePower.h"
#include "vehicle/TireTrailLogic.h"

#include <SDL.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace Hx;

constexpr const char* DrivingLevel = "Levels/driving.xml";
constexpr float Dt = 1.0f / 60.0f;

class CarAttachments : public CarLogicFixture
{
protected:
    void EnterAndSettle()
    {
        Enter(DrivingLevel);
        Run(30);
        ASSERT_EQ(car->GetController()->wheelsOnGround, 4);
    }

    GameObject* Owner() const { return car->GetOwner(); }

    // A fresh game for each case of a table after the first.
    void Restart(bool first)
    {
        if (first)
            return;
        TearDown();
        SetUp();
        held.clear();
    }

    std::vector<GameObject*> ChildrenOf(GameObject* parent, const std::string& blueprint) const
    {
        std::vector<GameObject*> found;
        for (GameObject* child = parent->GetChildren().First(); child;
             child = parent->GetChildren().Next(child))
            if (child->GetBlueprintName() == blueprint)
                found.push_back(child);
        return found;
    }

    // Every live object made from that blueprint, attached or not.
    std::vector<GameObject*> Live(const std::string& blueprint) const
    {
        std::vector<GameObject*> found;
        for (const GameObjectTable::Slot& slot : factory->GetObjectTable().GetSlots())
            if (slot.object && slot.object->GetBlueprintName() == blueprint)
                found.push_back(slot.object);
        return found;
    }

    float FlamePower(const char* jet) const
    {
        GameObject* object = factory->GetGameObject(jet);
        const auto* flame =
            object ? dynamic_cast<Vo::IFlamePower*>(object->GetComponent(CID_FlameLogic)) : nullptr;
        return flame ? flame->VGetFlamePower() : -1.0f;
    }

    // Blueprints of the test's own, loaded beside the game's.
    void Blueprints(const std::string& entries)
    {
        const TempFile file("attachment_blueprints.xml",
                            "<GameObjectBlueprints>" + entries + "</GameObjectBlueprints>");
        factory->AddBlueprint(file.path.c_str());
    }

    // A straight track of one edge from `from` along `direction`, 20 wide and 10 high.
    void Track(const Vec3& from, const Vec3& direction, float length)
    {
        GameObject* track = factory->CreateGameObject();
        auto* path = track->AddComponent<TrackPath>();
        track->Initialize(0);
        track->NameObject("track");
        path->points = {{from.x, from.y, from.z, 0},
                        {from.x + direction.x * length, from.y + direction.y * length,
                         from.z + direction.z * length, -1}};
        path->edges = {StraightEdge(0, 1, direction, length, 20.0f, 10.0f, 5.0f)};
    }

    Text* HintText(const char* blueprint) const
    {
        const std::vector<GameObject*> found = Live(blueprint);
        return found.size() == 1 ? static_cast<Text*>(found[0]->GetComponent(Text::ComponentId)) : nullptr;
    }
};

// The sample car: four jets under the jets parent, the booster named "CarBoosters" under the
// boosters parent, the wings with their tips under the wings parent, two head lights (the
// second at the right offset), two back lights at the car's back-light positions in their
// red, the sparks emitter and the ground marker on their own.
TEST_F(CarAttachments, TheSampleCarIsDressedWithItsAttachments)
{
    EnterAndSettle();
    for (const char* name : {"CarJetFL", "CarJetFR", "CarJetBL", "CarJetBR"})
    {
        GameObject* jet = factory->GetGameObject(name);
        ASSERT_NE(jet, nullptr) << name;
        ASSERT_NE(jet->GetParent(), nullptr);
        EXPECT_EQ(jet->GetParent()->GetBlueprintName(), "CarJetsEmpty");
        EXPECT_EQ(jet->GetParent()->GetParent(), Owner());
    }
    GameObject* booster = factory->GetGameObject("CarBoosters");
    ASSERT_NE(booster, nullptr);
    EXPECT_EQ(booster->GetBlueprintName(), "CarBooster");
    EXPECT_EQ(booster->GetParent()->GetBlueprintName(), "CarBoostersEmpty");
    GameObject* tip = factory->GetGameObject("CarWingTipLeft");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetParent(), factory->GetGameObject("CarWings"));
    EXPECT_EQ(tip->GetParent()->GetParent()->GetBlueprintName(), "CarWingsEmpty");

    const std::vector<GameObject*> heads = ChildrenOf(Owner(), "CarHeadlight");
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_NEAR(heads[0]->GetTransform().GetLocalPos().x, -0.6f, 1e-5f);
    EXPECT_NEAR(heads[1]->GetTransform().GetLocalPos().x, 0.6f, 1e-5f);
    EXPECT_EQ(ChildrenOf(Owner(), "CarLightTube").size(), 2u);

    const std::vector<GameObject*> backs = ChildrenOf(Owner(), "CircularSpinningLight");
    ASSERT_EQ(backs.size(), 2u);
    for (size_t i = 0; i < backs.size(); ++i)
    {
        const Vec3 at = backs[i]->GetTransform().GetLocalPos();
        EXPECT_NEAR(at.x, car->GetBackLightPositions()[i].x, 1e-5f);
        EXPECT_NEAR(at.y, -1.85f, 1e-5f);
        const auto* lamp = static_cast<Light*>(backs[i]->GetComponent(Light::ComponentId));
        ASSERT_NE(lamp, nullptr);
        EXPECT_FLOAT_EQ(lamp->GetColor().x, 0.99f);
        EXPECT_FLOAT_EQ(lamp->GetColor().y, 0.15f);
        EXPECT_FLOAT_EQ(lamp->GetColor().z, 0.05f);
    }
    ASSERT_NE(car->sparksObject.get(), nullptr);
    EXPECT_EQ(car->sparksObject.get()->GetBlueprintName(), "SparkBitch");
    EXPECT_EQ(car->sparksObject.get()->GetParent(), nullptr);

    // The ground marker stands on the death plane under the car.
    const std::vector<GameObject*> lasers = Live("GroundLaser");
    ASSERT_EQ(lasers.size(), 1u);
    const Vec3 marker = lasers[0]->GetTransform().GetLocalPos();
    EXPECT_NEAR(marker.x, Position().x, 0.01f);
    EXPECT_NEAR(marker.y, Position().y, 0.01f);
    EXPECT_FLOAT_EQ(marker.z, -70.0f);
}

// Every blueprint of the car's attachments builds, and quietly.
TEST_F(CarAttachments, EveryAttachmentBlueprintBuildsQuietly)
{
    StartLog();
    testing::internal::CaptureStderr();
    const std::vector<std::string> names = factory->GetBlueprintNames("Objects/carparts.xml");
    EXPECT_EQ(names.size(), 17u);
    for (const std::string& name : names)
    {
        GameObject* object = factory->CreateObject(name.c_str());
        ASSERT_NE(object, nullptr) << name;
        object->Initialize(0);
    }
    Run(2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::string log = StopLog();
    EXPECT_EQ(log.find("arning"), std::string::npos) << log;
}

// A child entry is made under the parent of its kind: 0 the boosters parent, 1 the wings
// parent, 2 the car itself; kind 5 makes nothing (the entry stays in the list), and a jet
// without the jets parent is not made.
TEST_F(CarAttachments, ChildrenHangOnTheParentOfTheirKind)
{
    Blueprints(R"(<GameObjectBlueprint name="KindsCar"><Components>
        <CarLogic version="0">
          <Float name="Jump Impulse" value="20" />
          <Float name="Maximum Jump Velocity" value="20" />
          <Float name="Brake Time" value="0.5" />
          <Float name="Steer Reduction Start Velocity" value="10" />
          <Float name="Steer Reduction Factor" value="0.05" />
          <Float name="Boost Force" value="30" />
          <Float name="Explode Shake Amount" value="0.5" />
          <Float name="Crash Shake Mult" value="0.2" />
          <Float name="Crash Shake Max" value="0.3" />
          <String name="Play Engine Sound Event Name"></String>
          <String name="Stop Engine Sound Event Name"></String>
          <Integer name="Number Of Back Lights" value="0" />
          <Vector3 name="BumperCamPos_"><Float value="0" /><Float value="1.2" /><Float value="0.6" /></Vector3>
          <String name="Explosion Object Name"></String>
          <String name="Dead Car Body Name"></String>
          <Integer name="Number Of Dead Gibs" value="0" />
          <String name="Dead Tires Name"></String>
          <String name="Boosters Empty Name">CarBoostersEmpty</String>
          <String name="Wings Empty Name">CarWingsEmpty</String>
          <String name="Jets Empty"></String>
          <Jets name="Jets">
            <Jet name="Jet"><Boolean name="Is Back" value="1" /><Boolean name="Is Front" value="0" /><Boolean name="Is Left" value="1" /><Boolean name="Is Right" value="0" /><String name="Name">CarWingTipRight</String></Jet>
          </Jets>
          <Children name="Children">
            <Child name="Child"><Integer name="Child Of Type" value="0" /><String name="Name">CarJetFL</String></Child>
            <Child name="Child"><Integer name="Child Of Type" value="1" /><String name="Name">CarJetFR</String></Child>
            <Child name="Child"><Integer name="Child Of Type" value="2" /><String name="Name">CarJetBL</String>
              <ChildNames name="ChildNames"><String name="Child Name">CarWingTipLeft</String></ChildNames></Child>
            <Child name="Child"><Integer name="Child Of Type" value="5" /><String name="Name">CarJetBR</String></Child>
          </Children>
        </CarLogic></Components></GameObjectBlueprint>)");
    GameObject* kinds = factory->CreateObject("KindsCar");
    ASSERT_NE(kinds, nullptr);
    kinds->Initialize(0);
    const auto* logic = static_cast<CarLogic*>(kinds->GetComponent(CarLogic::ComponentId));
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->GetChildren().size(), 4u);

    const struct
    {
        const char* name;
        const char* parentBlueprint;
    } cases[] = {{"CarJetFL", "CarBoostersEmpty"}, {"CarJetFR", "CarWingsEmpty"}, {"CarJetBL", "KindsCar"}};
    for (const auto& c : cases)
    {
        GameObject* child = factory->GetGameObject(c.name);
        ASSERT_NE(child, nullptr) << c.name;
        EXPECT_EQ(child->GetParent()->GetBlueprintName(), c.parentBlueprint) << c.name;
    }
    EXPECT_EQ(factory->GetGameObject("CarJetBL")->GetParent(), kinds);
    EXPECT_EQ(factory->GetGameObject("CarWingTipLeft")->GetParent(), factory->GetGameObject("CarJetBL"));
    EXPECT_EQ(factory->GetGameObject("CarJetBR"), nullptr);
    EXPECT_TRUE(Live("CarJetBR").empty());
    // Without a jets parent the jets are not made either.
    EXPECT_TRUE(Live("CarWingTipRight").empty());
    EXPECT_EQ(logic->GetJets()[0].jetObject.get(), nullptr);
}

// The back lights follow the pedal that brakes: 1.3 x + 0.6 strength, 0.35 x + 0.25 near and
// 1.75 x + 0.75 far. Rolling forward with the brake pressed (x = 1) they are bright; at rest
// with no pedal (x = 0) and reversing with the brake pedal, which then drives, they are dim.
TEST_F(CarAttachments, BrakeLightsFollowThePedalThatBrakes)
{
    EnterAndSettle();
    const auto lamp = [this]
    {
        const std::vector<GameObject*> backs = ChildrenOf(Owner(), "CircularSpinningLight");
        return backs.empty() ? nullptr : static_cast<Light*>(backs[0]->GetComponent(Light::ComponentId));
    };
    ASSERT_NE(lamp(), nullptr);
    const auto expectLights = [&](float x, const char* when)
    {
        EXPECT_NEAR(lamp()->GetColor().w, 1.3f * x + 0.6f, 1e-5f) << when;
        EXPECT_NEAR(lamp()->GetAttenuationNear(), 0.35f * x + 0.25f, 1e-5f) << when;
        EXPECT_NEAR(lamp()->GetAttenuationFar(), 1.75f * x + 0.75f, 1e-5f) << when;
    };
    Run(1);
    expectLights(0.0f, "at rest");
    Drive({{0, {key_W, key_SHIFT}}}, 60);
    ASSERT_GT(Velocity().Dot(Axis(1)), 6.0f);
    Drive({{0, {key_S}}}, 1);
    expectLights(1.0f, "braking forward");
    Drive({{0, {key_S}}}, 300);
    ASSERT_LT(Velocity().Dot(Axis(1)), -1.0f);
    expectLights(0.0f, "reversing");
}

// In roll mode the jets fire the way the player leans once their parent's animation has run
// (0.3 s): roll right (Q and A: roll = -turn = 1) lights the right jets, pitch up (Q and W)
// the back ones, pitch down (Q and S) the front ones; the others get nothing.
TEST_F(CarAttachments, RollModeFiresTheJetsOnTheSideOfTheLean)
{
    const struct
    {
        std::vector<int> keys;
        std::vector<const char*> lit;
        std::vector<const char*> dark;
    } cases[] = {
        {{key_Q, key_D}, {"CarJetFR", "CarJetBR"}, {"CarJetFL", "CarJetBL"}},
        {{key_Q, key_A}, {"CarJetFL", "CarJetBL"}, {"CarJetFR", "CarJetBR"}},
        {{key_Q, key_W}, {"CarJetBL", "CarJetBR"}, {"CarJetFL", "CarJetFR"}},
        {{key_Q, key_S}, {"CarJetFL", "CarJetFR"}, {"CarJetBL", "CarJetBR"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lit[0]);
        Restart(&c == cases);
        EnterAndSettle();
        Drive({{0, c.keys}}, 30);
        // The flame dies away at 3 a second after the car set it this frame.
        for (const char* jet : c.lit)
            EXPECT_NEAR(FlamePower(jet), 1.0f, 3.0f * Dt + 1e-4f) << jet;
        for (const char* jet : c.dark)
            EXPECT_EQ(FlamePower(jet), 0.0f) << jet;
        // Out of roll mode the jets are no longer renewed and die away.
        Drive({{0, {}}}, 30);
        for (const char* jet : c.lit)
            EXPECT_EQ(FlamePower(jet), 0.0f) << jet;
    }
}

// With the player's inverted flight on, the open wings take the pitch the other way round,
// and so do the jets that roll mode fires while they are open; with the wings shut the jets
// keep the keys' own way.
TEST_F(CarAttachments, InvertedFlightTurnsThePitchOfTheOpenWingsAndTheirJets)
{
    struct Flight
    {
        float wingsPitch;
        float front;
        float back;
    };
    const auto fly = [&](bool inverted, bool first, bool openWings)
    {
        Restart(first);
        Vo::PlayerData player;
        player.SetInvertFlightY(inverted);
        EnterAndSettle();
        Place(Position() + Vec3(0.0f, 0.0f, 40.0f), Vec3());
        if (openWings)
            Drive({{0, {key_E}}, {2, {}}}, 4);
        EXPECT_EQ(car->wings, openWings);
        Drive({{0, {key_Q, key_W}}}, 30);
        return Flight{car->GetWings()->pitchInput, FlamePower("CarJetFL"), FlamePower("CarJetBL")};
    };
    const Flight plain = fly(false, true, true);
    const Flight inverted = fly(true, false, true);
    EXPECT_GT(std::fabs(plain.wingsPitch), 0.1f);
    EXPECT_FLOAT_EQ(inverted.wingsPitch, -plain.wingsPitch);
    EXPECT_GT(plain.front + plain.back, 0.5f);
    EXPECT_FLOAT_EQ(inverted.front, plain.back);
    EXPECT_FLOAT_EQ(inverted.back, plain.front);
    const Flight shut = fly(false, false, false);
    const Flight shutInverted = fly(true, false, false);
    EXPECT_FLOAT_EQ(shutInverted.front, shut.front);
    EXPECT_FLOAT_EQ(shutInverted.back, shut.back);
}

// Boosting plays the boosters' animation: the booster's flame follows its progress, the
// booster glows (colour 255, 242, 242 and a fourth value of 2 x e, e = 2 x (level - 0.5)) and
// the car's own exhaust emits 800 x e. Without a "CarBoosters" object the exhaust still
// follows the boost level.
TEST_F(CarAttachments, BoostingLightsTheBoosterAndTheExhaust)
{
    for (bool withBooster : {true, false})
    {
        SCOPED_TRACE(withBooster);
        Restart(withBooster);
        EnterAndSettle();
        GameObject* booster = factory->GetGameObject("CarBoosters");
        ASSERT_NE(booster, nullptr);
        auto* mesh = static_cast<RenderMesh*>(booster->GetComponent(RenderMesh::ComponentId));
        ASSERT_NE(mesh, nullptr);
        if (!withBooster)
            booster->UnnameObject();
        const auto* exhaust =
            static_cast<ParticleEmitter*>(Owner()->GetComponent(ParticleEmitter::ComponentId));
        ASSERT_NE(exhaust, nullptr);
        const uint32_t dark = mesh->color1;

        // Boost level 2 / 60 a frame: 1 from the thirtieth frame on, e = 1.
        Drive({{0, {key_SHIFT}}}, 35);
        EXPECT_FLOAT_EQ(exhaust->spawnFrequency, 800.0f);
        if (withBooster)
        {
            EXPECT_EQ(mesh->color1, 0x14FFF2F2u);
            EXPECT_GT(dynamic_cast<Vo::IFlamePower*>(booster->GetComponent(CID_FlameLogic))->VGetFlamePower(),
                      0.9f);
        }
        else
        {
            EXPECT_EQ(mesh->color1, dark);
        }
        // Level 0.6 after a further 0.2 s without boost: e = 0.2.
        Drive({{0, {}}}, 12);
        EXPECT_NEAR(exhaust->spawnFrequency, 160.0f, 0.5f);
        if (withBooster)
        {
            EXPECT_NEAR(static_cast<float>(mesh->color1 >> 24), 4.0f, 1.0f);
        }
    }
}

// A pulse of 1.5 s: the car's lines take the pulse colour times the time left, saturated to
// a byte (1.5 x 255 and 50 x 1.5 x 10 do not fit), fading linearly; it sounds on its first
// frame only; then the lines flicker orange-red with no glow far from the heat limit.
TEST_F(CarAttachments, APulseFadesLinearlyAndSaturatesItsBytes)
{
    EnterAndSettle();
    auto* mesh = static_cast<RenderMesh*>(Owner()->GetComponent(RenderMesh::ComponentId));
    ASSERT_NE(mesh, nullptr);
    car->StartPulse(Vec4(0.2f, 1.0f, 0.3f, 50.0f), 1.5f);
    for (int frame = 0; frame < 90; ++frame)
    {
        Run(1);
        const float left = 1.5f - static_cast<float>(frame) * Dt;
        const Vec4 colour = RenderMesh::UnpackColor(mesh->color2);
        const float green = std::min(255.0f, std::floor(left * 255.0f)) / 255.0f;
        const float red = std::min(255.0f, std::floor(0.2f * left * 255.0f)) / 255.0f;
        ASSERT_NEAR(colour.y, green, 1.5f / 255.0f) << frame;
        ASSERT_NEAR(colour.x, red, 1.5f / 255.0f) << frame;
        ASSERT_NEAR(colour.w, std::min(25.5f, std::floor(500.0f * left) / 10.0f), 0.15f) << frame;
        EXPECT_FLOAT_EQ(mesh->float3, 0.75f);
        EXPECT_TRUE(car->pulse.sounded) << frame;
    }
    Run(2);
    EXPECT_FALSE(car->pulse.sounded);
    const Vec4 base = RenderMesh::UnpackColor(mesh->color2);
    EXPECT_GE(base.x, 0.94f);
    EXPECT_LE(base.y, 0.26f);
    EXPECT_NEAR(base.z, 2.0f / 255.0f, 1e-4f);
    EXPECT_EQ(base.w, 0.0f);
    EXPECT_FLOAT_EQ(mesh->float2, 0.2f);
    EXPECT_FLOAT_EQ(mesh->float3, 4.0f);
}

// Near the heat limit the lines glow: 25 - (max - heat)^2, held to a byte; far from it not.
TEST_F(CarAttachments, TheLinesGlowWithinFiveOfTheHeatLimit)
{
    EnterAndSettle();
    auto* mesh = static_cast<RenderMesh*>(Owner()->GetComponent(RenderMesh::ComponentId));
    for (float heat : {30.0f, 45.5f, 48.0f, 49.9f})
    {
        car->SetHeat(heat);
        Run(1);
        // The frame cools the car by 2 x dt before the lines read the heat.
        const float gap = 50.0f - (heat - 2.0f * Dt);
        const float glow = std::max(0.0f, 25.0f - gap * gap);
        EXPECT_NEAR(RenderMesh::UnpackColor(mesh->color2).w, std::floor(glow * 10.0f) / 10.0f, 0.15f) << heat;
    }
}

// Driving along the track against its direction faster than 10 shows "wrongway"; standing
// still on it does not, nor driving with it, nor a GUI that suppresses its drawing.
TEST_F(CarAttachments, DrivingAgainstTheTrackShowsWrongWay)
{
    for (float direction : {-1.0f, 1.0f})
    {
        SCOPED_TRACE(direction);
        Restart(direction < 0.0f);
        EnterAndSettle();
        const Vec3 along = Axis(1) * direction;
        Track(Position() - along * 100.0f - Vec3(0, 0, 1), along, 200.0f);
        Text* wrongway = HintText("wrongway");
        ASSERT_NE(wrongway, nullptr);
        Run(2);
        EXPECT_EQ(wrongway->drawMode, 0);
        Drive({{0, {key_W, key_SHIFT}}}, 90);
        ASSERT_GT(Velocity().LengthSq(), 100.0f);
        EXPECT_EQ(wrongway->drawMode, direction < 0.0f ? Text::DrawHud : 0);
        // While the GUI is hidden the hint stays hidden.
        Vo::GuiManager gui;
        gui.VInitialize();
        Vo::GuiManager::SetHidden(true);
        Run(1);
        EXPECT_EQ(wrongway->drawMode, 0);
    }
}

// More than about 70.7 (squared 5000) from the track's corridor the reset hint shows, with the
// keyboard's key; at 60 it does not. With a pad connected the hint names its back button.
TEST_F(CarAttachments, LeavingTheTrackShowsTheResetHintWithTheDevicesKey)
{
    EnterAndSettle();
    Text* pressBack = HintText("press_back");
    ASSERT_NE(pressBack, nullptr);
    EXPECT_TRUE(pressBack->rightAligned);
    // An edge across the car's side 80 away: its closest point is 80 from the car.
    const Vec3 side = Axis(0);
    Track(Position() + side * 80.0f - Axis(1) * 50.0f - Vec3(0, 0, 1), Axis(1), 100.0f);
    Run(1);
    EXPECT_EQ(pressBack->drawMode, Text::DrawHud);
    EXPECT_EQ(pressBack->text, "Press T to Reset");
    EXPECT_GE(pressBack->color.w, 0.5f - 1e-5f);
    EXPECT_LE(pressBack->color.w, 1.0f + 1e-5f);

    factory->GetGameObject("track")->UnnameObject();
    Track(Position() + side * 60.0f - Axis(1) * 50.0f - Vec3(0, 0, 1), Axis(1), 100.0f);
    Run(1);
    EXPECT_EQ(pressBack->drawMode, 0);

    factory->GetGameObject("track")->UnnameObject();
    Track(Position() + side * 80.0f - Axis(1) * 50.0f - Vec3(0, 0, 1), Axis(1), 100.0f);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    Input_::DetectXPads();
    Run(1);
    EXPECT_EQ(pressBack->text, "Press %b to Reset");
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Far from the track the reset hint waits while the car falls (it lands by itself) and while it
// lies wrecked (it is put back by itself); standing there again shows it.
TEST_F(CarAttachments, TheResetHintWaitsWhileTheCarFallsOrLiesWrecked)
{
    EnterAndSettle();
    Text* pressBack = HintText("press_back");
    ASSERT_NE(pressBack, nullptr);
    Track(Position() + Axis(0) * 80.0f - Axis(1) * 50.0f - Vec3(0, 0, 1), Axis(1), 100.0f);
    Run(1);
    ASSERT_EQ(pressBack->drawMode, Text::DrawHud);

    body->SetPosition(Position() + Vec3(0.0f, 0.0f, 8.0f));
    body->SaveState();
    body->SetVelocity(Vec3(0.0f, 0.0f, -12.0f));
    Run(1);
    EXPECT_EQ(pressBack->drawMode, 0) << "falling";
    Run(120);
    ASSERT_EQ(car->GetState(), CarLogic::StateDriving);
    EXPECT_EQ(pressBack->drawMode, Text::DrawHud) << "landed";

    car->SetHeat(55.0f);
    Run(1);
    ASSERT_EQ(car->GetState(), CarLogic::StateWrecked);
    for (int frame = 0; frame < 100 && car->GetState() == CarLogic::StateWrecked; ++frame)
    {
        EXPECT_EQ(pressBack->drawMode, 0) << frame;
        Run(1);
    }
}

// Opening the wings in the air unfolds the wings' parent and, once they are out, the tips
// trail vapour at half the squared speed (at most 2000); closing folds them again.
TEST_F(CarAttachments, TheWingsUnfoldAndTheirTipsTrailWithTheSpeed)
{
    EnterAndSettle();
    const Vec3 up(0, 0, 30);
    body->SetPosition(Position() + up);
    body->SetVelocity(Axis(1) * 20.0f);
    body->SaveState();
    Owner()->GetTransform().SetPos(Position());
    const auto* parent = static_cast<AnimBasic*>(
        factory->GetGameObject("CarWings")->GetParent()->GetComponent(AnimBasic::ComponentId));
    const auto* tip = static_cast<ParticleEmitter*>(
        factory->GetGameObject("CarWingTipLeft")->GetComponent(ParticleEmitter::ComponentId));
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(tip, nullptr);
    Play("wings_open_close.txt", 25);
    ASSERT_TRUE(car->wings);
    EXPECT_TRUE(parent->forward);
    // The wings' step reads the speed before the glide's boost of the frame adds 30 x 1 / 60 x
    // 0.5 = 0.25 along the car.
    const float speed = Velocity().Length() - 0.25f;
    EXPECT_NEAR(tip->spawnFrequency, std::min(0.5f * speed * speed, 2000.0f), 2.0f);
    Run(10);
    EXPECT_FALSE(car->wings);
    EXPECT_FALSE(parent->forward);
}

// A hard turn with the brakes on at speed slides the tyres: the sliding wheels lay marks.
TEST_F(CarAttachments, SlidingWheelsLaySkidMarks)
{
    EnterAndSettle();
    Drive({{0, {key_W, key_SHIFT}}, {70, {key_A, key_S}}}, 110);
    EXPECT_FALSE(Live("tire_track").empty());
}

// The driving level's track comes from its track file (built from content-src/tracks/): the
// car starts on it, and once it is more than 70.7 beside the road the reset hint shows.
TEST_F(CarAttachments, TheDrivingLevelsTrackDrivesTheResetHint)
{
    EnterAndSettle();
    GameObject* track = factory->GetGameObject("track");
    ASSERT_NE(track, nullptr);
    const auto* path = static_cast<TrackPath*>(track->GetComponent(TrackPath::ComponentId));
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->edges.size(), 1u);
    EXPECT_TRUE(path->ProjectPoint(Position()).inside);
    Text* pressBack = HintText("press_back");
    ASSERT_NE(pressBack, nullptr);
    EXPECT_EQ(pressBack->drawMode, 0);
    body->SetPosition(Position() + Vec3(85.0f, 0.0f, 0.0f));
    body->SaveState();
    Run(1);
    EXPECT_EQ(pressBack->drawMode, Text::DrawHud);
}

} // namespace
