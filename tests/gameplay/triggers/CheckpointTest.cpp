#include "tests/gameplay/triggers/TriggerWorld.h"

#include "audio/AudioLogic.h"
#include "game/RegisterComponentTypes.h"
#include "gameplay/triggers/CheckpointLogic.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/EnumLogicManager_.h"
#include "levels/EnumLogic.h"
#include "platform/sound/NameHash.h"

#include <cmath>

namespace
{

// The car is an object named "Car" moved by hand; the gates come from the game's blueprint.
class CheckpointTest : public TriggerWorld
{
protected:
    CheckpointTest()
    {
        RegisterComponentTypes(factory);
        factory.AddBlueprint(TARVIC_SOURCE_DIR "/content/Objects/triggers.xml");
        car = MakeNamed("Car", Hx::Vec3(0, 500, 0));
    }

    Vo::CheckpointLogic* MakeGate(const Hx::Vec3& position, bool resetsOthers = false,
                                  const Hx::Vec3& scale = Hx::Vec3(1, 1, 1))
    {
        Hx::GameObject* gate = factory.CreateObject("Checkpoint");
        gate->GetTransform().SetPos(position);
        gate->GetTransform().SetScale(scale);
        gate->Initialize(0);
        auto* logic = static_cast<Vo::CheckpointLogic*>(gate->GetComponent(Vo::CheckpointLogic::ComponentId));
        logic->resetsOthers = resetsOthers;
        return logic;
    }

    // Moves the car and runs one frame of the component manager.
    void DriveTo(const Hx::Vec3& position)
    {
        car->GetTransform().SetPos(position);
        components.VUpdate(Frame);
    }

    int CountGhosts()
    {
        int ghosts = 0;
        for (const Hx::GameObjectTable::Slot& slot : factory.GetObjectTable().GetSlots())
            if (slot.object && slot.object->GetBlueprintName() == "checkpoint_ghost")
                ++ghosts;
        return ghosts;
    }

    static constexpr float Frame = 1.0f / 60.0f;
    Vo::AudioLogic audio;
    Hx::GameObject* car = nullptr;
};

struct PassCase
{
    const char* what;
    std::vector<Hx::Vec3> path;
    Hx::Vec3 scale;
    // The step of the path at which the gate is used, or -1.
    int activatesAt;
};

// The gate (at the origin, facing +Y) is used in the first frame the car reaches or crosses
// its plane from either side within 20 units of it, through the 19 by 16.5 opening.
TEST_F(CheckpointTest, TheGateIsUsedWhereTheCarCrossesItsOpening)
{
    const Hx::Vec3 one(1, 1, 1);
    const PassCase cases[] = {
        {"from far ahead", {{0, 50, 0}, {0, 30, 0}, {0, 15, 0}, {0, 5, 0}, {0, -3, 0}}, one, 4},
        {"backwards", {{0, -40, 0}, {0, -15, 0}, {0, -5, 0}, {0, 4, 0}, {0, 9, 0}}, one, 3},
        {"right after loading, just behind", {{0, -15, 0}}, one, 0},
        {"right after loading, on the plane", {{0, 0, 0}}, one, 0},
        {"a jump over the watched band", {{0, 25, 0}, {0, -25, 0}}, one, -1},
        {"beside the gate", {{10, 5, 0}, {10, -3, 0}}, one, -1},
        {"beside an unscaled gate is inside one twice as wide", {{10, 5, 0}, {10, -3, 0}}, {2, 1, 1}, 1},
        {"above the gate", {{0, 5, 8.5f}, {0, -3, 8.5f}}, one, -1},
        {"on the edge of the opening", {{9.5f, 5, 8.25f}, {9.5f, -3, 8.25f}}, one, 1},
    };
    for (const PassCase& c : cases)
    {
        car->GetTransform().SetPos(Hx::Vec3(0, 500, 0));
        Vo::CheckpointLogic* gate = MakeGate(Hx::Vec3(), false, c.scale);
        int usedAt = -1;
        for (size_t step = 0; step < c.path.size() && usedAt < 0; ++step)
        {
            DriveTo(c.path[step]);
            if (gate->IsUsed())
                usedAt = static_cast<int>(step);
        }
        EXPECT_EQ(usedAt, c.activatesAt) << c.what;
        factory.DestroyAllGameObjects();
        car = MakeNamed("Car", Hx::Vec3(0, 500, 0));
    }
}

// Passing a gate turns its light green, calls "Checkpoint" and sends five ghosts off 0 to 4
// units ahead of it, also the second time, after a reset.
TEST_F(CheckpointTest, AUsedGateTurnsGreenAnnouncesAndSendsItsGhosts)
{
    Vo::CheckpointLogic* gate = MakeGate(Hx::Vec3(0, 100, 0));
    auto* light = static_cast<Light*>(gate->GetOwner()->GetComponent(Light::ComponentId));
    EXPECT_EQ(light->GetColor(), Hx::Vec4(0.2f, 0.5f, 1.0f, 3.0f));
    DriveTo(Hx::Vec3(0, 105, 0));
    DriveTo(Hx::Vec3(0, 98, 0));
    ASSERT_TRUE(gate->IsUsed());
    EXPECT_EQ(light->GetColor(), Hx::Vec4(0.1f, 1.0f, 0.25f, 3.0f));
    EXPECT_EQ(CountGhosts(), 5);
    std::vector<float> ahead;
    for (const Hx::GameObjectTable::Slot& slot : factory.GetObjectTable().GetSlots())
        if (slot.object && slot.object->GetBlueprintName() == "checkpoint_ghost")
            ahead.push_back(slot.object->GetTransform().GetPos().y - 100.0f);
    EXPECT_EQ(ahead, (std::vector<float>{0, 1, 2, 3, 4}));

    audio.VUpdate(0.0f);
    const Vo::AudioLogic::AnnouncerEntry& line = audio.GetCurrentAnnouncerEntry();
    EXPECT_EQ(line.text, "Checkpoint");
    EXPECT_EQ(line.eventId, Snd::HashName("play_checkpoint"));

    // Used, it does nothing more until it is reset.
    DriveTo(Hx::Vec3(0, 105, 0));
    DriveTo(Hx::Vec3(0, 98, 0));
    EXPECT_EQ(CountGhosts(), 5);
    Hx::IMessage reset(Vo::CheckpointLogic::ResetCheckpointsMessageId);
    Hx::Message_System::GetInstance()->Send(&reset);
    EXPECT_FALSE(gate->IsUsed());
    EXPECT_EQ(light->GetColor(), Hx::Vec4(0.2f, 0.5f, 1.0f, 3.0f));
    DriveTo(Hx::Vec3(0, 105, 0));
    EXPECT_TRUE(gate->IsUsed());
    EXPECT_EQ(CountGhosts(), 10);
}

// The ghost i (0 to 4 units ahead of the gate) lives (5 - i) x 0.3 s and drifts on along the
// gate's way at i x 40 units a second, fading from the gate's green to nothing.
TEST_F(CheckpointTest, EachGhostDriftsAndFadesForItsOwnTime)
{
    Hx::EnumLogicManager_ markers;
    MakeGate(Hx::Vec3(0, 100, 0));
    DriveTo(Hx::Vec3(0, 105, 0));
    DriveTo(Hx::Vec3(0, 98, 0));
    std::vector<Hx::GameObject*> ghosts(5, nullptr);
    for (const Hx::GameObjectTable::Slot& slot : factory.GetObjectTable().GetSlots())
        if (slot.object && slot.object->GetBlueprintName() == "checkpoint_ghost")
            ghosts.at(static_cast<size_t>(std::lround(slot.object->GetTransform().GetPos().y - 100.0f))) =
                slot.object;
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(ghosts[i], nullptr);
        const auto* marker = static_cast<EnumLogic*>(ghosts[i]->GetComponent(EnumLogic::ComponentId));
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->type, EnumLogic::EL_FADE_AND_DRIFT);
        EXPECT_FLOAT_EQ(marker->time, (5 - i) * 0.3f);
        EXPECT_FLOAT_EQ(marker->duration, (5 - i) * 0.3f);
        EXPECT_FLOAT_EQ(marker->speed, i * 40.0f);
    }

    // A quarter of a second on: each ghost drifted i x 10 units; the last is fading out.
    for (int frame = 0; frame < 15; ++frame)
        markers.VUpdate(Frame);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(ghosts[i]->GetTransform().GetPos().y, 100.0f + i + i * 10.0f, 0.01f) << i;
    const auto* last = static_cast<RenderMesh*>(ghosts[4]->GetComponent(RenderMesh::ComponentId));
    EXPECT_LT(RenderMesh::UnpackColor(last->color1).w, 0.25f);

    // Each is gone once its time is up: four after 0.35 s, none after 1.55 s.
    for (int frame = 15; frame < 21; ++frame)
        markers.VUpdate(Frame);
    factory.VUpdate(0.0f);
    EXPECT_EQ(CountGhosts(), 4);
    for (int frame = 21; frame < 93; ++frame)
        markers.VUpdate(Frame);
    factory.VUpdate(0.0f);
    EXPECT_EQ(CountGhosts(), 0);
}

// The gate flagged "Resets Other Checkpoints" arms every used gate again when passed and
// stays used itself.
TEST_F(CheckpointTest, TheResettingGateArmsTheOthers)
{
    Vo::CheckpointLogic* first = MakeGate(Hx::Vec3(0, 100, 0));
    Vo::CheckpointLogic* second = MakeGate(Hx::Vec3(0, 200, 0));
    Vo::CheckpointLogic* lap = MakeGate(Hx::Vec3(0, 300, 0), true);
    for (float y : {90.0f, 105.0f, 190.0f, 205.0f})
        DriveTo(Hx::Vec3(0, y, 0));
    EXPECT_TRUE(first->IsUsed());
    EXPECT_TRUE(second->IsUsed());
    EXPECT_FALSE(lap->IsUsed());
    for (float y : {290.0f, 305.0f})
        DriveTo(Hx::Vec3(0, y, 0));
    EXPECT_FALSE(first->IsUsed());
    EXPECT_FALSE(second->IsUsed());
    EXPECT_TRUE(lap->IsUsed());
    EXPECT_EQ(first->GetCurrentColor(), first->initialColor);
}

// After a reset, a second use fades the mesh from the start colour again (the fade starts
// afresh), rather than leaving it at its armed colour while the light turns green.
TEST_F(CheckpointTest, TheFadeStartsAgainAfterAReset)
{
    Vo::CheckpointLogic* gate = MakeGate(Hx::Vec3(0, 100, 0));
    auto* mesh = static_cast<RenderMesh*>(gate->GetOwner()->GetComponent(RenderMesh::ComponentId));
    // Through the gate, then back through it after the reset.
    for (int pass = 0; pass < 2; ++pass)
    {
        const Hx::Vec3 before(0, pass == 0 ? 105.0f : 95.0f, 0);
        const Hx::Vec3 after(0, pass == 0 ? 95.0f : 105.0f, 0);
        DriveTo(before);
        EXPECT_FALSE(gate->IsUsed()) << pass;
        DriveTo(after);
        ASSERT_TRUE(gate->IsUsed()) << pass;
        DriveTo(after);
        const Hx::Vec4 expected =
            gate->activatedStartColor * (1.0f - Frame) + gate->activatedEndColor * Frame;
        EXPECT_NEAR(gate->GetCurrentColor().y, expected.y, 1e-5f) << pass;
        EXPECT_EQ(mesh->color1, RenderMesh::PackColor(gate->GetCurrentColor())) << pass;
        for (int frame = 0; frame < 90; ++frame)
            DriveTo(after);
        EXPECT_NEAR(gate->GetCurrentColor().y, gate->activatedEndColor.y, 0.02f) << pass;
        Hx::IMessage reset(Vo::CheckpointLogic::ResetCheckpointsMessageId);
        Hx::Message_System::GetInstance()->Send(&reset);
        EXPECT_EQ(mesh->color1, RenderMesh::PackColor(gate->initialColor)) << pass;
    }
}

} // namespace
