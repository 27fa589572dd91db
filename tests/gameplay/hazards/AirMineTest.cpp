#include "gameplay/hazards/AirMineLogic.h"
#include "gameplay/hazards/AirMineParentLogic.h"
#include "graphics/components/Light.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/PlayerResetAtCheckpointMessage.h"
#include "physics/volumes/TV_RadialImpulse.h"
#include "tests/gameplay/hazards/EffectsFixture.h"

#include <cmath>

namespace
{

// The car of the driving level, and an "AirMineParent" at (30, -30, 3) with the content's
// mine: "Rotation Amount" 0.8, "Floating Distance" 0.6, "Floating Speed" 1.5, "Attacking
// Distance" 14, "Attacking Speed" 9.
class AirMine : public EffectsFixture
{
protected:
    void SetUp() override
    {
        EffectsFixture::SetUp();
        Enter("Levels/driving.xml");
        parentObject = factory->CreateObject("AirMineParent");
        ASSERT_NE(parentObject, nullptr);
        parentObject->GetTransform().SetPos(Where);
        parentObject->Initialize(0);
        parent = Get<AirMineParentLogic>(parentObject);
        ASSERT_NE(parent, nullptr);
    }

    Hx::GameObject* Mine() const { return parent->mine.getNonConst(); }
    AirMineLogic* MineLogic() const { return Get<AirMineLogic>(Mine()); }
    Vo::BodyRigid* MineBody() const { return Get<Vo::BodyRigid>(Mine()); }
    // The car standing still at the mine's place plus the offset.
    void CarAt(const Hx::Vec3& offset) { Place(Where + offset, Hx::Vec3()); }

    static constexpr Hx::Vec3 Where = Hx::Vec3(30, -30, 3);
    Hx::GameObject* parentObject = nullptr;
    AirMineParentLogic* parent = nullptr;
};

// Far from the car (at its start, 56 away) the mine bobs along its Z axis and rocks about it:
// at timer 0.1 with scale 2, velocity z = 1.5 cos(0.15) x 0.6 x 2 = 1.7797878, angular velocity
// z = 1.5 sin(0.15) x 0.8 = 0.1793262, colour (1, 0.3 (sin 0.3 + 1), 25, glow 3) =
// (1, 0.3886561, 0.0980392, 3). Within 14 it flies at the car at 9 and flashes: timer 0.7,
// red 0.5 (sin 2.1 + 1) = 0.9316046, glow 7. A car right on the mine leaves its velocity.
TEST_F(AirMine, ItBobsWhileTheCarIsFarAndFliesAtItWhenNear)
{
    parentObject->GetTransform().SetScale(Hx::Vec3(2));
    parent->ResetMine();
    ASSERT_NE(MineLogic(), nullptr);
    EXPECT_NE(MineLogic()->timer, 0.0f);
    MineLogic()->timer = 0.0f;
    MineLogic()->VUpdate(0.1f);
    ExpectNear(MineBody()->GetLinearVelocity(), Hx::Vec3(0, 0, 1.7797878f));
    ExpectNear(MineBody()->GetAngularVelocity(), Hx::Vec3(0, 0, 0.1793262f));
    const Hx::Vec4 floating = RenderMesh::UnpackColor(Get<RenderMesh>(Mine())->color1);
    EXPECT_NEAR(floating.x, 1.0f, 0.004f);
    EXPECT_NEAR(floating.y, 0.3886561f, 0.004f);
    EXPECT_NEAR(floating.z, 0.0980392f, 0.004f);
    EXPECT_NEAR(floating.w, 3.0f, 0.01f);

    CarAt(Hx::Vec3(10, 0, 0));
    MineLogic()->timer = 0.0f;
    MineLogic()->VUpdate(0.1f);
    ExpectNear(MineBody()->GetLinearVelocity(), Hx::Vec3(9, 0, 0));
    EXPECT_NEAR(MineLogic()->timer, 0.7f, 1e-6f);
    const Hx::Vec4 attacking = RenderMesh::UnpackColor(Get<RenderMesh>(Mine())->color1);
    EXPECT_NEAR(attacking.x, 0.9316046f, 0.004f);
    EXPECT_NEAR(attacking.y, 25.0f / 255.0f, 0.004f);
    EXPECT_NEAR(attacking.z, 12.0f / 255.0f, 0.004f);
    EXPECT_NEAR(attacking.w, 7.0f, 0.01f);

    CarAt(Hx::Vec3(0, 0, 0));
    MineBody()->SetVelocity(Hx::Vec3(1, 2, 3));
    MineLogic()->VUpdate(0.1f);
    ExpectNear(MineBody()->GetLinearVelocity(), Hx::Vec3(1, 2, 3));
    EXPECT_FALSE(std::isnan(MineLogic()->timer));
}

// Driven into, the mine kills the car (its shell is deadly) and blows up: the mine goes and a
// "MineExplosion" stands where it was. A checkpoint reset brings a new mine at the placeholder.
TEST_F(AirMine, TheCarTouchingItDiesAndTheMineBlowsUpThenComesBackAtAReset)
{
    CarAt(Hx::Vec3(0, -8, -2.25f));
    body->SetVelocity(Hx::Vec3(0, 20, 0));
    const Hx::GameObjectHandle first = parent->mine;
    for (int frame = 0; frame < 90 && first.get(); ++frame)
        Run(1);
    EXPECT_EQ(first.get(), nullptr) << "the mine never blew up";
    EXPECT_EQ(car->GetState(), CarLogic::StateWrecked);
    const std::vector<Hx::GameObject*> explosions = Live("MineExplosion");
    ASSERT_EQ(explosions.size(), 1u);

    Vo::PlayerResetAtCheckpointMessage reset;
    Hx::Message_System::GetInstance()->Send(&reset);
    ASSERT_NE(Mine(), nullptr);
    EXPECT_FALSE(parent->mine == first);
    ExpectNear(Mine()->GetTransform().GetPos(), Where);
    ExpectNear(MineBody()->GetPosition(), Where);
}

// Blown up at scale 2, the mine's explosion stands at its place at scale 6, its push reaches
// 20 with coefficients (80, 80, 0) and at most 120, its light's range 4 to 50.
TEST_F(AirMine, TheExplosionIsScaledWithTheMine)
{
    parentObject->GetTransform().SetScale(Hx::Vec3(2));
    parent->ResetMine();
    MineLogic()->ExplodeAirMine();
    const std::vector<Hx::GameObject*> explosions = Live("MineExplosion");
    ASSERT_EQ(explosions.size(), 1u);
    Hx::GameObject* explosion = explosions.front();
    ExpectNear(explosion->GetTransform().GetPos(), Where);
    ExpectNear(explosion->GetTransform().GetScale(), Hx::Vec3(6));
    const auto* push = Get<Vo::TV_RadialImpulse>(explosion);
    ASSERT_NE(push, nullptr);
    EXPECT_FLOAT_EQ(push->radius, 20.0f);
    ExpectNear(push->coefficients, Hx::Vec3(80, 80, 0));
    EXPECT_FLOAT_EQ(push->maximum, 120.0f);
    const auto* light = Get<Light>(explosion);
    ASSERT_NE(light, nullptr);
    EXPECT_FLOAT_EQ(light->GetAttenuationNear(), 4.0f);
    EXPECT_FLOAT_EQ(light->GetAttenuationFar(), 50.0f);
    EXPECT_EQ(Mine(), nullptr);
}

// The burst mine's pieces stand at the mine's place plus the mine's turn applied to their own
// offset times the mine's scale, the mirrored ones with the offset's x negated, at half the
// mine's scale.
TEST_F(AirMine, ItsPiecesAreMirroredInPairsAtHalfItsScale)
{
    factory->AddBlueprint(TARVIC_TEST_DATA "/objects/mine_pieces.xml");
    Hx::GameObject* plain = factory->CreateObject("DeadGunHumveeSideBack");
    ASSERT_NE(plain, nullptr);
    const Hx::Vec3 r = plain->GetTransform().GetLocalPos();
    plain->Destroy();
    const Hx::Mtx33 turn = Hx::Mtx33::RotateZ(static_cast<float>(M_PI) / 2.0f);
    parentObject->GetTransform().SetScale(Hx::Vec3(2));
    parentObject->GetTransform().SetOrient(turn);
    parent->ResetMine();
    MineLogic()->ExplodeAirMine();
    std::vector<Hx::Vec3> places;
    for (Hx::GameObject* piece : Live("DeadGunHumveeSideBack"))
    {
        places.push_back(piece->GetTransform().GetPos());
        ExpectNear(piece->GetTransform().GetScale(), Hx::Vec3(1));
        ExpectNear(piece->GetTransform().GetOrient().GetColumn(0), Hx::Vec3(0, 1, 0));
    }
    ASSERT_EQ(places.size(), 2u);
    const Hx::Vec3 right = Where + turn * Hx::Vec3(2 * r.x, 2 * r.y, 2 * r.z);
    const Hx::Vec3 left = Where + turn * Hx::Vec3(-2 * r.x, 2 * r.y, 2 * r.z);
    const bool rightFirst = (places[0] - right).Length() < (places[1] - right).Length();
    ExpectNear(places[rightFirst ? 0 : 1], right);
    ExpectNear(places[rightFirst ? 1 : 0], left);
}

// In the editor the mine stands still (its timer held at 0) and follows its placeholder; "Reset
// Mine" with the mine gone makes a fresh one there, and with the mine moved puts it back.
TEST_F(AirMine, InTheEditorTheMineFollowsItsPlaceholder)
{
    states->SetActiveState(Hx::ActivationDevPause);
    parentObject->GetTransform().SetPos(Hx::Vec3(5, 6, 7));
    parent->VUpdate(0.0f);
    ExpectNear(Mine()->GetTransform().GetPos(), Hx::Vec3(5, 6, 7));
    ExpectNear(MineBody()->GetPosition(), Hx::Vec3(5, 6, 7));
    MineLogic()->VUpdate(0.1f);
    EXPECT_EQ(MineLogic()->timer, 0.0f);

    Mine()->Destroy();
    factory->VUpdate(0.0f);
    ASSERT_EQ(Mine(), nullptr);
    parent->ResetMine();
    ASSERT_NE(Mine(), nullptr);
    ExpectNear(Mine()->GetTransform().GetPos(), Hx::Vec3(5, 6, 7));

    MineBody()->SetPosition(Hx::Vec3(0, 0, 0));
    Mine()->GetTransform().SetPos(Hx::Vec3(0, 0, 0));
    parent->ResetMine();
    ExpectNear(MineBody()->GetPosition(), Hx::Vec3(5, 6, 7));
    EXPECT_EQ(Count("AirMine"), 1u);
    states->SetActiveState(Hx::ActivationPlay);
}

} // namespace
