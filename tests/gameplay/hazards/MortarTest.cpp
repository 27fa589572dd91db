#include "gameplay/hazards/MortarGunLogic.h"
#include "gameplay/hazards/MortarMineLogic.h"
#include "physics/CollisionInfoCollector.h"
#include "tests/gameplay/hazards/EffectsFixture.h"

#include <cmath>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// The car of the driving level, and the content's "MortarGun" at (30, -30, 0.5) turned a
// quarter about X (its Z axis points along world -Y, its X axis stays +X): "Trigger Distance"
// 45, "Reset Distance" 70, "Power" 30, "Spin" 3, "Max Alpha" 4.
class Mortar : public EffectsFixture
{
protected:
    void SetUp() override
    {
        EffectsFixture::SetUp();
        Enter("Levels/driving.xml");
        Hx::GameObject* object = factory->CreateObject("MortarGun");
        ASSERT_NE(object, nullptr);
        object->GetTransform().SetPos(Where);
        object->GetTransform().SetOrient(Hx::Mtx33::RotateX(static_cast<float>(M_PI) / 2.0f));
        object->Initialize(0);
        gun = Get<MortarGunLogic>(object);
        ASSERT_NE(gun, nullptr);
    }

    void CarAt(float distance) { Place(Where + Hx::Vec3(distance, 0, 0), Hx::Vec3()); }
    float Alpha() const { return RenderMesh::UnpackColor(Get<RenderMesh>(gun->GetOwner())->color1).w; }
    bool Shown() const { return Get<RenderMesh>(gun->GetOwner())->visible; }

    static constexpr Hx::Vec3 Where = Hx::Vec3(30, -30, 0.5f);
    MortarGunLogic* gun = nullptr;
};

// Armed, with the car at 50 (inside the reset distance, outside the trigger distance) its glow
// rises by the frame time: 0.25 s shows 4 x 0.25 = 1. At 40 it fires one shell from its muzzle
// at a fifth of its scale, along its Z axis at 30 and spinning about its X axis at 3, and
// disarms. Held at 40 or 60 it fires no more while its glow dies away and its band hides; once
// the car has been beyond 70 it fires again. Paused (a frame time of 0) it shows "Max Alpha".
TEST_F(Mortar, ItFiresOncePerArmingAndItsGlowShowsWhetherItIsArmed)
{
    CarAt(50.0f);
    gun->VUpdate(0.125f);
    gun->VUpdate(0.125f);
    EXPECT_NEAR(Alpha(), 1.0f, 0.05f);
    EXPECT_TRUE(gun->armed);
    EXPECT_EQ(Count("MortarMine"), 0u);

    CarAt(40.0f);
    gun->VUpdate(0.125f);
    EXPECT_FALSE(gun->armed);
    const std::vector<Hx::GameObject*> shells = Live("MortarMine");
    ASSERT_EQ(shells.size(), 1u);
    Hx::GameObject* shell = shells.front();
    ExpectNear(shell->GetTransform().GetPos(), Where);
    ExpectNear(shell->GetTransform().GetScale(), Hx::Vec3(0.2f));
    ExpectNear(shell->GetTransform().GetOrient().GetColumn(2), Hx::Vec3(0, -1, 0));
    const auto* shellBody = Get<Vo::BodyRigid>(shell);
    ASSERT_NE(shellBody, nullptr);
    ExpectNear(shellBody->GetLinearVelocity(), Hx::Vec3(0, -30, 0));
    ExpectNear(shellBody->GetAngularVelocity(), Hx::Vec3(3, 0, 0));
    ExpectNear(shellBody->GetPosition(), Where);

    for (const float distance : {40.0f, 60.0f, 20.0f})
        for (int i = 0; i < 4; ++i)
        {
            CarAt(distance);
            gun->VUpdate(0.125f);
        }
    EXPECT_EQ(Count("MortarMine"), 1u);
    EXPECT_EQ(gun->glow, 0.0f);
    gun->VUpdate(0.125f);
    EXPECT_FALSE(Shown());

    CarAt(80.0f);
    gun->VUpdate(0.125f);
    EXPECT_TRUE(gun->armed);
    CarAt(30.0f);
    gun->VUpdate(0.125f);
    EXPECT_EQ(Count("MortarMine"), 2u);

    gun->VUpdate(0.0f);
    EXPECT_NEAR(Alpha(), 4.0f, 0.05f);
    EXPECT_TRUE(Shown());
}

// A gun whose "Mortar Name" makes nothing says so once, however often it would fire.
TEST_F(Mortar, AMissingProjectileIsSaidOnce)
{
    gun->mortarName = "NoSuchShell";
    CaptureStdout();
    CaptureStderr();
    for (int round = 0; round < 3; ++round)
    {
        CarAt(80.0f);
        gun->VUpdate(0.1f);
        CarAt(10.0f);
        gun->VUpdate(0.1f);
    }
    const std::string printed = GetCapturedStdout() + GetCapturedStderr();
    const size_t first = printed.find("makes no projectile");
    EXPECT_NE(first, std::string::npos) << printed;
    EXPECT_EQ(printed.find("makes no projectile", first + 1), std::string::npos) << printed;
    EXPECT_EQ(Count("MortarMine"), 0u);
}

// A shell ("Timer Min" 0.3, "Timer Max" 6) touching something at 0.1 s keeps flying; touching
// at 0.4 s it blows up at once into "MineExplosion2" and twenty pieces. A piece stands at the
// shell's place plus the shell's turn applied to its own offset times the shell's scale, turned
// by its own orientation times the shell's, at the shell's scale. Untouched, a shell goes off
// when 6 s have passed.
TEST_F(Mortar, AShellBlowsUpOnContactAfterItsMinimumOrAtItsMaximum)
{
    const Hx::Vec3 at(10, 20, 30);
    const Hx::Mtx33 turn = Hx::Mtx33::RotateZ(static_cast<float>(M_PI) / 2.0f);
    Hx::GameObject* shell = factory->CreateObject("MortarMine");
    ASSERT_NE(shell, nullptr);
    shell->GetTransform().SetPos(at);
    shell->GetTransform().SetOrient(turn);
    shell->GetTransform().SetScale(Hx::Vec3(0.2f));
    shell->Initialize(0);
    auto* fuse = Get<MortarMineLogic>(shell);
    auto* collector = Get<Vo::CollisionInfoCollector>(shell);
    ASSERT_NE(fuse, nullptr);
    ASSERT_NE(collector, nullptr);

    collector->Add(Vo::CollectedCollision{});
    fuse->VUpdate(0.1f);
    EXPECT_EQ(Count("MortarMine"), 1u);
    fuse->VUpdate(0.3f);
    EXPECT_EQ(Count("MortarMine"), 0u);
    EXPECT_EQ(Count("MineExplosion2"), 1u);
    const std::vector<Hx::GameObject*> pieces = Live("mineGib");
    EXPECT_EQ(pieces.size(), 20u);

    Hx::GameObject* plain = factory->CreateObject("mineGib07");
    ASSERT_NE(plain, nullptr);
    const Hx::Vec3 offset = plain->GetTransform().GetLocalPos();
    plain->Destroy();
    for (Hx::GameObject* piece : pieces)
        if (piece->GetBlueprintName() == "mineGib07" && piece != plain)
        {
            ExpectNear(piece->GetTransform().GetPos(), at + turn * (offset * 0.2f));
            ExpectNear(piece->GetTransform().GetScale(), Hx::Vec3(0.2f));
            ExpectNear(piece->GetTransform().GetOrient().GetColumn(0), Hx::Vec3(0, 1, 0));
            ExpectNear(Get<Vo::BodyRigid>(piece)->GetPosition(), at + turn * (offset * 0.2f));
        }

    Hx::GameObject* quiet = Make("MortarMine", at);
    auto* quietFuse = Get<MortarMineLogic>(quiet);
    ASSERT_NE(quietFuse, nullptr);
    quietFuse->VUpdate(5.9f);
    EXPECT_EQ(Count("MortarMine"), 1u);
    quietFuse->VUpdate(0.2f);
    EXPECT_EQ(Count("MortarMine"), 0u);
}

} // namespace
