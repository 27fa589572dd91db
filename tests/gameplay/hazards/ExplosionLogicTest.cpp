#include "gameplay/effects/ExplosionLogic.h"
#include "gameplay/effects/SparkLogic.h"
#include "graphics/components/Light.h"
#include "tests/gameplay/hazards/EffectsFixture.h"

#include <cmath>

namespace
{

// The content's "MineExplosion" at (1, 2, 3), seen by a camera at (0, -20, 3) whose axes are
// the world's, updated by hand: the explosion's clock runs on the engine's frame time.
class Explosion : public EffectsFixture
{
protected:
    void SetUp() override
    {
        EffectsFixture::SetUp();
        eye->GetTransform().SetPos(Hx::Vec3(0, -20, 3));
        eye->GetTransform().ComputeWorldMatrix();
        step = static_cast<float>(core->GetFrameTime());
        ASSERT_GT(step, 0.0f);
    }

    ExplosionLogic* MakeExplosion()
    {
        Hx::GameObject* object = Make("MineExplosion", Hx::Vec3(1, 2, 3));
        auto* explosion = Get<ExplosionLogic>(object);
        EXPECT_NE(explosion, nullptr);
        return explosion;
    }
    void Updates(ExplosionLogic& explosion, int count)
    {
        for (int i = 0; i < count; ++i)
            explosion.VUpdate(step);
    }
    // Whole updates before the clock passes `seconds`.
    int UpdatesWithin(float seconds) const { return static_cast<int>(seconds / step); }

    float step = 0.0f;
};

// Its first update throws six sparks from its centre, each aimed 5 out in the camera's view
// plane (here the world's XY plane through the centre), at full glow 10; the flash starts at
// scale 0.5, glow 5 and light 3. Halfway through its life 0.8 (b = 0.5) it stands at scale
// 0.5 x 0.5 + 8 x 0.5 = 4.25, glow 2.5 and light 1.5. The sparks go once their life 0.6 is
// over, the explosion once 1.2 x 0.8 = 0.96 s have passed.
TEST_F(Explosion, ItFlashesThrowsSixSparksAndGoesWhenItIsOver)
{
    ExplosionLogic* explosion = MakeExplosion();
    ASSERT_NE(explosion, nullptr);
    Hx::GameObject* object = explosion->GetOwner();
    const Hx::GameObjectHandle handle = object->GetHandle();
    explosion->VUpdate(step);

    ASSERT_EQ(explosion->sparks.size(), 6u);
    EXPECT_EQ(Live("spark").size(), 6u);
    for (const Hx::GameObjectHandle& sparkHandle : explosion->sparks)
    {
        Hx::GameObject* spark = sparkHandle.getNonConst();
        ASSERT_NE(spark, nullptr);
        ExpectNear(spark->GetTransform().GetPos(), Hx::Vec3(1, 2, 3));
        const Hx::Vec3 out = Get<SparkLogic>(spark)->target - Hx::Vec3(1, 2, 3);
        EXPECT_NEAR(out.Length(), 5.0f, 1e-4f);
        EXPECT_NEAR(out.z, 0.0f, 1e-4f);
        EXPECT_NEAR(Glow(spark), 10.0f, 0.05f);
    }
    EXPECT_NEAR(object->GetTransform().GetScale().x, 0.5f, 1e-5f);
    EXPECT_NEAR(Glow(object), 5.0f, 0.05f);
    EXPECT_NEAR(Get<Light>(object)->GetColor().w, 3.0f, 1e-5f);

    // The update at time 0.4 is the 1 + 0.4 / step th.
    const int halfway = static_cast<int>(std::lround(0.4f / step));
    Updates(*explosion, halfway);
    EXPECT_NEAR(object->GetTransform().GetScale().x, 4.25f, 0.02f);
    EXPECT_NEAR(Glow(object), 2.5f, 0.11f);
    EXPECT_NEAR(Get<Light>(object)->GetColor().w, 1.5f, 0.01f);
    EXPECT_EQ(Live("spark").size(), 6u);

    Updates(*explosion, UpdatesWithin(0.58f) - 1 - halfway);
    EXPECT_EQ(Live("spark").size(), 6u);
    Updates(*explosion, 4);
    EXPECT_TRUE(Live("spark").empty());

    Updates(*explosion, UpdatesWithin(0.95f) - UpdatesWithin(0.58f) - 4);
    EXPECT_NE(Live("MineExplosion").size(), 0u);
    Updates(*explosion, 3);
    EXPECT_TRUE(Live("MineExplosion").empty());
    EXPECT_EQ(handle.getNonConst(), nullptr);
}

// Made in developer pause it throws nothing and stays; with "play in debug" set it throws its
// sparks and loops, throwing a new six once its 0.96 s are over. Destroyed before its end, it
// takes its sparks with it. Without a camera it throws none but still flashes and goes.
TEST_F(Explosion, InTheEditorItWaitsOrLoopsAndWithoutACameraItThrowsNothing)
{
    states->SetActiveState(Hx::ActivationDevPause);
    ExplosionLogic* explosion = MakeExplosion();
    ASSERT_NE(explosion, nullptr);
    Updates(*explosion, 100);
    EXPECT_EQ(explosion->time, 0.0f);
    EXPECT_TRUE(Live("spark").empty());
    EXPECT_EQ(Live("MineExplosion").size(), 1u);

    explosion->playInDebug = true;
    explosion->VUpdate(step);
    EXPECT_EQ(Live("spark").size(), 6u);
    Updates(*explosion, UpdatesWithin(0.95f));
    EXPECT_TRUE(Live("spark").empty());
    Updates(*explosion, 3);
    EXPECT_EQ(Live("spark").size(), 6u);
    EXPECT_EQ(Live("MineExplosion").size(), 1u);
    explosion->GetOwner()->Destroy();
    EXPECT_TRUE(Live("MineExplosion").empty());
    EXPECT_TRUE(Live("spark").empty());
    states->SetActiveState(Hx::ActivationPlay);

    graphics.cameraObject = Hx::GameObjectHandle();
    ExplosionLogic* unseen = MakeExplosion();
    ASSERT_NE(unseen, nullptr);
    Updates(*unseen, 2);
    EXPECT_TRUE(unseen->sparks.empty());
    EXPECT_TRUE(Live("spark").empty());
    Updates(*unseen, UpdatesWithin(0.97f));
    EXPECT_TRUE(Live("MineExplosion").empty());
}

} // namespace
