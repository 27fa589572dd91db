/*
 * Breaks the content's street light and screen inside a loaded level and checks what takes their
 * place. Breaking creates separate objects placed from the prop's transform, and the prop keeps
 * handles to them. Developer pause drops those handles and resets the prop, after which a frame is
 * run before the old objects are expected to be gone. Copies of the handles, taken before the
 * pause, are what let the tests see that.
 */
#include "gameplay/props/ScreenBreaker.h"
#include "gameplay/props/StreetlightBreaker.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "tests/vehicle/CarLogicFixture.h"

namespace
{

// The content's screen and street light in the driving level's world.
class Breakables : public CarLogicFixture
{
protected:
    void SetUp() override
    {
        CarLogicFixture::SetUp();
        Enter("Levels/driving.xml");
    }

    // Position and scale are set before Initialize, so components start up with the final
    // transform. The world matrix is then computed by hand, because no frame runs between making a
    // prop and breaking it.
    Hx::GameObject* Make(const char* blueprint, const Hx::Vec3& position, const Hx::Vec3& scale)
    {
        Hx::GameObject* object = factory->CreateObject(blueprint);
        EXPECT_NE(object, nullptr);
        object->GetTransform().SetPos(position);
        object->GetTransform().SetScale(scale);
        object->Initialize(0);
        object->GetTransform().ComputeWorldMatrix();
        return object;
    }
};

// The pieces stand 1, 3, 5 and 7 above the pole in its own units: with the pole at (5, 2, 7)
// scaled by 2 they land at heights 4, 8, 12 and 16, twice their own size, and each takes 0.3 of
// the car's velocity (inverse mass 1), and the pole's collider sleeps. A second hit does nothing;
// developer pause restores all.
TEST_F(Breakables, AStreetLightFallsApartOnceAndDeveloperPauseRestoresIt)
{
    Hx::GameObject* pole = Make("StreetLight", Hx::Vec3(5.0f, 2.0f, 7.0f), Hx::Vec3(2.0f, 2.0f, 2.0f));
    auto* breaker = static_cast<StreetlightBreaker*>(pole->GetComponent(StreetlightBreaker::ComponentId));
    ASSERT_NE(breaker, nullptr);
    auto* light = static_cast<Light*>(pole->GetComponent(Light::ComponentId));
    ASSERT_NE(light, nullptr);
    Hx::Component* collider = pole->GetComponent(Hx::CID_ColliderTriMesh);
    ASSERT_NE(collider, nullptr);
    ASSERT_TRUE(collider->IsActive());

    breaker->Break(Hx::Vec3(5.0f, 3.0f, 7.0f), Hx::Vec3(10.0f, 0.0f, 0.0f));
    ASSERT_EQ(breaker->pieces.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        Hx::GameObject* piece = breaker->pieces[i].getNonConst();
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->GetBlueprintName(), "streetlight_dead" + std::to_string(i + 1));
        // Piece i stands 1 + 2i above the pole in local units, so its height is 2 + 2 x (1 + 2i) =
        // 4 + 4i; for i = 2 that is 2 + 2 x 5 = 12.
        EXPECT_EQ(piece->GetTransform().GetPos(), Hx::Vec3(5.0f, 4.0f + 4.0f * i, 7.0f));
        EXPECT_EQ(piece->GetTransform().GetScale(), Hx::Vec3(2.0f, 2.0f, 2.0f));
        auto* body = static_cast<Vo::BodyRigid*>(piece->GetComponent(Vo::BodyRigid::ComponentId));
        ASSERT_NE(body, nullptr);
        // 0.3 of the 10 passed to Break gives 3 along x, with nothing added on the other axes.
        EXPECT_EQ(body->GetLinearVelocity(), Hx::Vec3(3.0f, 0.0f, 0.0f));
    }
    EXPECT_TRUE(breaker->broken);
    EXPECT_FALSE(light->visible);
    EXPECT_TRUE(collider->IsAsleep());
    EXPECT_FALSE(collider->IsActive());

    // A copy, since developer pause empties the breaker's own list and these handles are needed
    // afterwards to look up the old pieces.
    const std::vector<Hx::GameObjectHandle> pieces = breaker->pieces;
    breaker->Break(Hx::Vec3(5.0f, 3.0f, 7.0f), Hx::Vec3(10.0f, 0.0f, 0.0f));
    // Still 4, not 8: the second hit adds no further set of pieces.
    EXPECT_EQ(breaker->pieces.size(), 4u);

    breaker->VOnDevPauseBegin();
    EXPECT_TRUE(breaker->pieces.empty());
    EXPECT_FALSE(breaker->broken);
    EXPECT_TRUE(light->visible);
    EXPECT_FALSE(collider->IsAsleep());
    EXPECT_TRUE(collider->IsActive());
    // The deleted pieces are looked up only after a full frame, so the test does not depend on
    // their vanishing within the pause call itself.
    Frame();
    for (const Hx::GameObjectHandle& piece : pieces)
        EXPECT_EQ(piece.get(), nullptr);

    // A restored light can be broken again and gets a full new set of four pieces.
    breaker->Break(Hx::Vec3(5.0f, 3.0f, 7.0f), Hx::Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(breaker->pieces.size(), 4u);
}

// The dead screen takes the screen's place and size once; developer pause removes it.
TEST_F(Breakables, AScreenIsReplacedByItsDeadSelfOnceAndDeveloperPauseRestoresIt)
{
    // Three different scale factors, so a dead screen that mixed up axes or took a uniform size
    // would fail the comparison below.
    Hx::GameObject* screen = Make("BreakableScreen", Hx::Vec3(-3.0f, 4.0f, 6.0f), Hx::Vec3(3.0f, 2.0f, 1.0f));
    auto* breaker = static_cast<ScreenBreaker*>(screen->GetComponent(ScreenBreaker::ComponentId));
    ASSERT_NE(breaker, nullptr);

    breaker->Break();
    Hx::GameObject* dead = breaker->deadScreen.getNonConst();
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(dead->GetBlueprintName(), "poster_dead");
    EXPECT_EQ(dead->GetTransform().GetPos(), Hx::Vec3(-3.0f, 4.0f, 6.0f));
    EXPECT_EQ(dead->GetTransform().GetScale(), Hx::Vec3(3.0f, 2.0f, 1.0f));
    EXPECT_TRUE(breaker->broken);

    const Hx::GameObjectHandle first = breaker->deadScreen;
    breaker->Break();
    // Comparing handles, not just checking for a non-null one, shows that the second hit did not
    // swap in a new dead screen.
    EXPECT_EQ(breaker->deadScreen, first);

    breaker->VOnDevPauseBegin();
    EXPECT_FALSE(breaker->broken);
    Frame();
    // The handle saved before the pause no longer finds an object, so the dead screen itself is
    // gone and not merely forgotten by the breaker.
    EXPECT_EQ(first.get(), nullptr);
}

} // namespace
