#include "frontend/PlayerData.h"
#include "graphics/components/Text.h"
#include "levels/PlayerName.h"
#include "online/NetControllerComponent.h"
#include "tests/online/LanWorld.h"

#include <cmath>

namespace
{

using Vo::LoudMultiplayer::ObjectData;
using NetComponents = LanWorld;

void SetVec(Vo::LoudMultiplayer::Vec3* out, float x, float y, float z)
{
    out->set_x(x);
    out->set_y(y);
    out->set_z(z);
}

void ExpectNear(const Hx::Vec3& got, const Hx::Vec3& expected)
{
    EXPECT_NEAR(got.x, expected.x, 1e-4f);
    EXPECT_NEAR(got.y, expected.y, 1e-4f);
    EXPECT_NEAR(got.z, expected.z, 1e-4f);
}

std::string LabelText(Vo::NetDummyComponent& dummy)
{
    auto* name = static_cast<Vo::PlayerName*>(dummy.GetOwner()->GetComponent(Vo::PlayerName::ComponentId));
    Hx::GameObject* label = name ? name->GetLabelObject() : nullptr;
    auto* text = label ? static_cast<::Text*>(label->GetComponent(::Text::ComponentId)) : nullptr;
    return text ? text->text : "(no label)";
}

// Sequence numbers: an older record is taken but not used, and so is one more than 5 s of
// records (75) ahead of the last one used, so a forged huge number cannot make the real records
// count as old; also after the sender's 16-bit counter wraps to 0, an older record is not used.
TEST_F(NetComponents, OlderAndFarAheadRecordsAreTakenButIgnored)
{
    manager->ProcessObjectData(Record(7, 10, "CarNetDummy"), kit);
    ASSERT_EQ(manager->GetDummies().size(), 1u);
    Vo::NetDummyComponent& dummy = *manager->GetDummies()[0];
    struct Case
    {
        uint32_t objectId, seqNum;
        float sentX;
        bool taken;
        int32_t lastSequence;
        float x;
    };
    for (const Case& c : {Case{7, 12, 4.0f, true, 12, 4.0f}, Case{7, 11, 5.0f, true, 12, 4.0f},
                          Case{8, 13, 5.0f, false, 12, 4.0f}, Case{7, 87, 6.0f, true, 87, 6.0f},
                          Case{7, 163, 7.0f, true, 87, 6.0f}, Case{7, 0x7FFFFFFF, 7.0f, true, 87, 6.0f},
                          Case{7, 0x80000000u, 7.0f, true, 87, 6.0f}, Case{7, 162, 8.0f, true, 162, 8.0f}})
    {
        SCOPED_TRACE(c.seqNum);
        ObjectData record = Record(c.objectId, c.seqNum, "");
        record.mutable_position()->set_x(c.sentX);
        EXPECT_EQ(dummy.ApplyObjectData(record, kit), c.taken);
        EXPECT_EQ(dummy.lastSequence, c.lastSequence);
        EXPECT_FLOAT_EQ(dummy.targetPosition.x, c.x);
    }
    manager->ProcessObjectData(Record(7, 1, "CarNetDummy"), kit);
    EXPECT_EQ(manager->GetDummies().size(), 1u) << "an old record makes no second car";

    manager->ProcessObjectData(Record(9, 65534, "CarNetDummy"), kit);
    ASSERT_EQ(manager->GetDummies().size(), 2u);
    Vo::NetDummyComponent& wrapping = *manager->GetDummies()[1];
    EXPECT_TRUE(wrapping.ApplyObjectData(Record(9, 65535, ""), kit));
    EXPECT_EQ(wrapping.lastSequence, 65535);
    EXPECT_TRUE(wrapping.ApplyObjectData(Record(9, 0, ""), kit));
    EXPECT_EQ(wrapping.lastSequence, 65535);
}

// A car first seen mid-race follows its sender from that record on. A sender that starts again
// under the same ids (its records now old), or whose records jump more than 5 s ahead, no longer
// moves its car: the car goes 2 s after the last record it took, and the next record makes a new
// car that follows the sender again.
TEST_F(NetComponents, ASenderThatStartsAgainOrJumpsAheadGetsANewCar)
{
    for (const uint32_t next : {1u, 6000u})
    {
        SCOPED_TRACE(next);
        manager->ProcessObjectData(Record(7, 5000, "CarNetDummy"), kit);
        ASSERT_EQ(manager->GetDummies().size(), 1u);
        EXPECT_TRUE(manager->GetDummies()[0]->ApplyObjectData(Record(7, 5001, ""), kit));
        EXPECT_EQ(manager->GetDummies()[0]->lastSequence, 5001);

        const float T = static_cast<float>(core->GetSmoothedFrameTime());
        uint32_t seqNum = next;
        for (int frame = 0; frame < static_cast<int>(2.0f / T) + 3; ++frame)
        {
            manager->ProcessObjectData(Record(7, seqNum++, "CarNetDummy"), kit);
            Frame(0.0f);
        }
        manager->ProcessObjectData(Record(7, seqNum, "CarNetDummy"), kit);
        ASSERT_EQ(manager->GetDummies().size(), 1u);
        EXPECT_EQ(manager->GetDummies()[0]->lastSequence, static_cast<int32_t>(seqNum));
        EXPECT_EQ(CountObjects("CarNetDummy"), 1);
        EXPECT_TRUE(manager->GetDummies()[0]->ApplyObjectData(Record(7, seqNum + 1, ""), kit));
        EXPECT_EQ(manager->GetDummies()[0]->lastSequence, static_cast<int32_t>(seqNum + 1));
        systems->factory->DestroyAllGameObjects();
        Frame(0.0f);
    }
}

// Halfway between two records after 1/30 s; the axes rebuild the orientation with column 2 =
// right x forward; a record without both axes keeps the rotation.
TEST_F(NetComponents, TheDummyMovesFromTheLastStateToTheNew)
{
    ObjectData first = Record(7, 1, "CarNetDummy");
    SetVec(first.mutable_position(), 0.0f, 0.0f, 0.0f);
    SetVec(first.mutable_rightvec(), 1.0f, 0.0f, 0.0f);
    SetVec(first.mutable_forwardvec(), 0.0f, 1.0f, 0.0f);
    manager->ProcessObjectData(first, kit);
    ASSERT_EQ(manager->GetDummies().size(), 1u);
    Vo::NetDummyComponent& dummy = *manager->GetDummies()[0];
    Hx::Transform& transform = dummy.GetOwner()->GetTransform();

    // A quarter turn about Z: right becomes +Y, the local Y axis -X.
    ObjectData second = Record(7, 2, "");
    SetVec(second.mutable_position(), 10.0f, -4.0f, 2.0f);
    SetVec(second.mutable_rightvec(), 0.0f, 1.0f, 0.0f);
    SetVec(second.mutable_forwardvec(), -1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(dummy.ApplyObjectData(second, kit));
    dummy.Interpolate(0.5f);
    ExpectNear(transform.GetLocalPos(), Hx::Vec3(5.0f, -2.0f, 1.0f));
    const float h = std::sqrt(0.5f);
    ExpectNear(transform.GetOrient().GetColumn(0), Hx::Vec3(h, h, 0.0f));
    ExpectNear(transform.GetOrient().GetColumn(2), Hx::Vec3(0.0f, 0.0f, 1.0f));
    dummy.Interpolate(1.0f);
    ExpectNear(transform.GetOrient().GetColumn(1), Hx::Vec3(-1.0f, 0.0f, 0.0f));
    ExpectNear(transform.GetOrient().GetColumn(2), Hx::Vec3(0.0f, 0.0f, 1.0f));

    ObjectData third = Record(7, 3, "");
    SetVec(third.mutable_position(), 20.0f, 0.0f, 0.0f);
    SetVec(third.mutable_rightvec(), 1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(dummy.ApplyObjectData(third, kit));
    dummy.Interpolate(1.0f);
    ExpectNear(transform.GetLocalPos(), Hx::Vec3(20.0f, 0.0f, 0.0f));
    ExpectNear(transform.GetOrient().GetColumn(0), Hx::Vec3(0.0f, 1.0f, 0.0f));

    // Through the manager's updates, by the engine's smoothed frame time T: t = 15 T after one,
    // and the new state reached once 1/15 s has passed.
    ObjectData fourth = Record(7, 4, "");
    SetVec(fourth.mutable_position(), 20.0f, 6.0f, 0.0f);
    ASSERT_TRUE(dummy.ApplyObjectData(fourth, kit));
    const float T = static_cast<float>(core->GetSmoothedFrameTime());
    ASSERT_LT(T * 15.0f, 1.0f);
    dummy.Update(0.0f);
    ExpectNear(transform.GetLocalPos(), Hx::Vec3(20.0f, 6.0f * T * 14.999999f, 0.0f));
    for (float seconds = T; seconds < 1.0f / 15.0f; seconds += T)
        dummy.Update(0.0f);
    ExpectNear(transform.GetLocalPos(), Hx::Vec3(20.0f, 6.0f, 0.0f));
}

// A new car stands at its first record from its first frame, turned as it says, rather than
// gliding in from the world's origin.
TEST_F(NetComponents, ANewCarStartsWhereItsFirstRecordPutsIt)
{
    ObjectData first = Record(7, 1, "CarNetDummy");
    SetVec(first.mutable_position(), 30.0f, -8.0f, 4.0f);
    SetVec(first.mutable_rightvec(), 0.0f, 1.0f, 0.0f);
    SetVec(first.mutable_forwardvec(), -1.0f, 0.0f, 0.0f);
    manager->ProcessObjectData(first, kit);
    ASSERT_EQ(manager->GetDummies().size(), 1u);
    Vo::NetDummyComponent& dummy = *manager->GetDummies()[0];
    const Hx::Transform& transform = dummy.GetOwner()->GetTransform();
    for (const float t : {0.0f, 0.5f})
    {
        SCOPED_TRACE(t);
        dummy.Interpolate(t);
        ExpectNear(transform.GetLocalPos(), Hx::Vec3(30.0f, -8.0f, 4.0f));
        ExpectNear(transform.GetOrient().GetColumn(0), Hx::Vec3(0.0f, 1.0f, 0.0f));
        ExpectNear(transform.GetOrient().GetColumn(1), Hx::Vec3(-1.0f, 0.0f, 0.0f));
    }
}

// The initials go on the name tag; a record without them leaves the tag as it was.
TEST_F(NetComponents, TheDummyShowsTheSendersInitials)
{
    ObjectData first = Record(7, 1, "CarNetDummy");
    first.set_playerinitials("KIT");
    manager->ProcessObjectData(first, kit);
    ASSERT_EQ(manager->GetDummies().size(), 1u);
    Vo::NetDummyComponent& dummy = *manager->GetDummies()[0];
    EXPECT_EQ(LabelText(dummy), "KIT");
    ASSERT_TRUE(dummy.ApplyObjectData(Record(7, 2, ""), kit));
    EXPECT_EQ(LabelText(dummy), "KIT");
}

// 2 s of frame time without a record (also while paused, dt 0) remove the car; a dummy
// without a name tag works all the same.
TEST_F(NetComponents, ASilentRemoteCarGoesAfterTwoSeconds)
{
    manager->ProcessObjectData(Record(7, 1, "CarNetDummy"), kit);
    ASSERT_EQ(CountObjects("CarNetDummy"), 1);
    const float T = static_cast<float>(core->GetSmoothedFrameTime());
    const int frames = static_cast<int>(2.0f / T);
    for (int frame = 0; frame < frames - 1; ++frame)
        Frame(0.0f);
    EXPECT_EQ(CountObjects("CarNetDummy"), 1);
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.0f);
    EXPECT_EQ(CountObjects("CarNetDummy"), 0);
    EXPECT_TRUE(manager->GetDummies().empty());

    Hx::GameObject* bare = systems->factory->CreateObject("CarNetDummy");
    ASSERT_NE(bare, nullptr);
    bare->RemoveComponent(bare->GetComponent(Vo::PlayerName::ComponentId));
    bare->Initialize(0);
    auto* dummy = static_cast<Vo::NetDummyComponent*>(bare->GetComponent(Vo::NetDummyComponent::ComponentId));
    ObjectData record = Record(0, 1, "");
    record.set_playerinitials("KIT");
    EXPECT_TRUE(dummy->ApplyObjectData(record, Vo::NetDummyComponent::Sender()));
    dummy->Interpolate(1.0f);
    ExpectNear(bare->GetTransform().GetLocalPos(), Hx::Vec3(1.0f, 2.0f, 3.0f));
}

// The car's controller: 15 records a second, each with the car's position, local Y axis as
// forwardVec, local X axis as rightVec and scale, its blueprint and the player's initials.
TEST_F(NetComponents, TheCarsControllerQueuesItsStateFifteenTimesASecond)
{
    Vo::PlayerData player;
    player.SetUsername("ZED");
    Hx::GameObject* car = systems->factory->CreateObject("Car");
    ASSERT_NE(car, nullptr);
    car->Initialize(0);
    auto* controller =
        static_cast<Vo::NetControllerComponent*>(car->GetComponent(Vo::NetControllerComponent::ComponentId));
    ASSERT_NE(controller, nullptr);
    car->GetTransform().SetPos(Hx::Vec3(3.0f, 4.0f, 5.0f));
    car->GetTransform().SetOrient(Hx::Mtx33(Hx::Vec3(0, 1, 0), Hx::Vec3(-1, 0, 0), Hx::Vec3(0, 0, 1)));
    manager->OnRaceStart();
    for (int frame = 0; frame < 60; ++frame)
        controller->VUpdate(1.0f / 60.0f);
    // A record every fifth frame: the timer passes 1/15 s only on the fifth.
    const auto& queued = manager->GetOutgoingRapid();
    ASSERT_EQ(queued.objectdata_size(), 12);
    const ObjectData& last = queued.objectdata(11);
    EXPECT_EQ(last.seqnum(), 12u);
    EXPECT_EQ(last.objectid(), controller->objectId);
    EXPECT_EQ(last.blueprint(), "CarNetDummy");
    EXPECT_EQ(last.playerinitials(), "ZED") << "the save's name when the car was made";
    const Hx::Mtx33& orient = car->GetTransform().GetOrient();
    EXPECT_FLOAT_EQ(last.position().x(), 3.0f);
    EXPECT_FLOAT_EQ(last.forwardvec().x(), orient.GetColumn(1).x);
    EXPECT_FLOAT_EQ(last.forwardvec().y(), orient.GetColumn(1).y);
    EXPECT_FLOAT_EQ(last.rightvec().x(), orient.GetColumn(0).x);
    EXPECT_FLOAT_EQ(last.rightvec().y(), orient.GetColumn(0).y);
    EXPECT_FLOAT_EQ(last.scale().z(), 1.0f);

    controller->counter = 65535;
    controller->SendState();
    EXPECT_EQ(queued.objectdata(12).seqnum(), 0u);
}

} // namespace
