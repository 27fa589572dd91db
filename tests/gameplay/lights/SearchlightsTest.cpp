#include "gameplay/lights/BlimpLogic.h"
#include "gameplay/lights/SearchlightLogic.h"
#include "physics/BodyRigid.h"
#include "tests/gameplay/ViewerFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using Searchlights = ViewerFixture;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The angle in degrees between two directions.
float DegreesBetween(const Hx::Vec3& a, const Hx::Vec3& b)
{
    return std::acos(std::clamp(a.Normalize().Dot(b.Normalize()), -1.0f, 1.0f)) * 57.29578f;
}

// Authored straight up (home axis +Z) with the camera 10 along +X: resting, the beam keeps its
// axis and turns its X axis square to the beam and to the line to the camera. The first rest
// lasts exactly "rest_time_" (1 s); the swing then heads for a direction within "max_angle_"
// (20 degrees) of home, passing through the blend of its ends, and a rest of 1 to 1.2 s
// follows. A beam pointing straight at the camera keeps its roll.
TEST_F(Searchlights, ASearchlightRestsThenSwingsWithinItsConeFacingTheCamera)
{
    PutViewerAt(Hx::Vec3(10.0f, 0.0f, 0.0f));
    auto* light = Make<SearchlightLogic>("Searchlight", Hx::Vec3(), Hx::Mtx33::Identity(),
                                         [](SearchlightLogic& logic, Hx::GameObject&)
                                         {
                                             logic.maxAngle = 20.0f;
                                             logic.interpolationTime = 2.0f;
                                             logic.restTime = 1.0f;
                                         });
    ASSERT_NE(light, nullptr);
    Hx::Transform& transform = light->GetOwner()->GetTransform();
    light->VUpdate(0.5f);
    light->VUpdate(0.5f);
    EXPECT_EQ(light->state, SearchlightLogic::Resting);
    EXPECT_VEC3_NEAR(Hx::Vec3(0, 0, 1), transform.GetOrient().GetColumn(2), 1e-5f);
    EXPECT_VEC3_NEAR(Hx::Vec3(0, 1, 0), transform.GetOrient().GetColumn(0), 1e-5f);

    light->VUpdate(0.01f);
    ASSERT_EQ(light->state, SearchlightLogic::Swinging);
    EXPECT_LE(DegreesBetween(light->to, Hx::Vec3(0, 0, 1)), 20.001f);
    EXPECT_GE(light->timer, -0.4f);
    EXPECT_LT(light->timer, 0.0f);
    const float start = light->timer;
    light->VUpdate(1.0f - start);
    const Hx::Vec3 half = (light->from * 0.5f + light->to * 0.5f).Normalize();
    EXPECT_VEC3_NEAR(half, transform.GetOrient().GetColumn(2), 1e-4f);
    const Hx::Vec3 toCamera = Hx::Vec3(10.0f, 0.0f, 0.0f) - transform.GetLocalPos();
    EXPECT_NEAR(transform.GetOrient().GetColumn(0).Dot(toCamera), 0.0f, 1e-4f);
    EXPECT_NEAR(transform.GetOrient().GetColumn(0).Dot(half), 0.0f, 1e-4f);

    light->VUpdate(1.01f);
    EXPECT_EQ(light->state, SearchlightLogic::Resting);
    EXPECT_GE(light->timer, -0.2f);
    EXPECT_LT(light->timer, 0.0f);

    // Straight along the line to the camera: no side to roll to.
    const Hx::Mtx33 held = transform.GetOrient();
    light->AimAt(Hx::Vec3(1.0f, 0.0f, 0.0f));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(transform.GetOrient().m[i], held.m[i]);
}

// A negative rest time draws its timers from [0, 0.2 x 1) and swings again at once; zero
// times are reported once and never divide.
TEST_F(Searchlights, NegativeAndZeroTimesNeverStallTheBeam)
{
    PutViewerAt(Hx::Vec3(10.0f, 0.0f, 0.0f));
    auto* light = Make<SearchlightLogic>("Searchlight", Hx::Vec3(), Hx::Mtx33::Identity(),
                                         [](SearchlightLogic& logic, Hx::GameObject&)
                                         {
                                             logic.maxAngle = 20.0f;
                                             logic.interpolationTime = 1.0f;
                                             logic.restTime = -1.0f;
                                         });
    ASSERT_NE(light, nullptr);
    light->StartRest();
    EXPECT_GE(light->timer, 0.0f);
    EXPECT_LT(light->timer, 0.2f);
    light->VUpdate(0.001f);
    EXPECT_EQ(light->state, SearchlightLogic::Swinging);

    CaptureStderr();
    auto* still = Make<SearchlightLogic>("Searchlight", Hx::Vec3(), Hx::Mtx33::Identity(),
                                         [](SearchlightLogic& logic, Hx::GameObject&)
                                         {
                                             logic.maxAngle = 0.0f;
                                             logic.interpolationTime = 0.0f;
                                             logic.restTime = 0.0f;
                                         });
    ASSERT_NE(still, nullptr);
    for (int frame = 0; frame < 10; ++frame)
        still->VUpdate(frame % 2 ? 0.0f : 0.1f);
    const std::string log = GetCapturedStderr();
    const Hx::Vec3 axis = still->GetOwner()->GetTransform().GetOrient().GetColumn(2);
    EXPECT_TRUE(std::isfinite(axis.x) && std::isfinite(axis.y) && std::isfinite(axis.z));
    EXPECT_NE(log.find("must not be 0"), std::string::npos) << log;
    EXPECT_EQ(log.find("must not be 0"), log.rfind("must not be 0"));
}

// Developer pause brings the beam home; the orientation it has when the pause ends is home.
TEST_F(Searchlights, DeveloperPauseAimsHomeAndTakesTheEditedHome)
{
    PutViewerAt(Hx::Vec3(10.0f, 0.0f, 0.0f));
    auto* light = Make<SearchlightLogic>("Searchlight", Hx::Vec3(), Hx::Mtx33::Identity(),
                                         [](SearchlightLogic& logic, Hx::GameObject&)
                                         {
                                             logic.maxAngle = 30.0f;
                                             logic.interpolationTime = 2.0f;
                                             logic.restTime = 0.5f;
                                         });
    ASSERT_NE(light, nullptr);
    Hx::Transform& transform = light->GetOwner()->GetTransform();
    light->VUpdate(0.6f);
    light->VUpdate(1.2f);
    light->VOnDevPauseBegin();
    EXPECT_VEC3_NEAR(Hx::Vec3(0, 0, 1), transform.GetOrient().GetColumn(2), 1e-5f);
    const Hx::Mtx33 edited = Hx::Mtx33::RotateX(0.5f);
    transform.SetOrient(edited);
    light->VOnDevPauseEnd();
    EXPECT_VEC3_NEAR(edited.GetColumn(2), light->restOrientation.GetColumn(2), 1e-6f);
}

// The blimp (scale 2) makes its four searchlights as children, their reach doubled. It
// cruises along its Y axis at its speed and yaws toward the point under the camera: at the full
// rate while it faces away by more than about 36.9 degrees (f <= 0.8), (1 - f) x 5 of it
// nearer, none when it faces the point; a point on its +X side turns it clockwise.
TEST_F(Searchlights, TheBlimpCarriesFourSearchlightsAndTurnsTowardTheCamera)
{
    auto* blimp = Make<BlimpLogic>("Blimp", Hx::Vec3(0.0f, 0.0f, 40.0f), Hx::Mtx33::Identity(),
                                   [](BlimpLogic& logic, Hx::GameObject& object)
                                   {
                                       object.GetTransform().SetScale(Hx::Vec3(2.0f, 2.0f, 2.0f));
                                       logic.speed = 6.0f;
                                       logic.rotSpeed = 0.25f;
                                       logic.targetDist = 60.0f;
                                   });
    ASSERT_NE(blimp, nullptr);
    std::vector<Hx::GameObject*> children;
    for (Hx::GameObject* child : blimp->GetOwner()->GetChildren())
        children.push_back(child);
    ASSERT_EQ(children.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        Hx::GameObject* child = children[static_cast<size_t>(i)];
        EXPECT_EQ(child->GetBlueprintName(), "searchlight" + std::to_string(i + 1));
        EXPECT_FLOAT_EQ(static_cast<Light*>(child->GetComponent(Light::ComponentId))->GetAttenuationFar(),
                        55.0f * 2.0f);
        EXPECT_NE(child->GetComponent(SearchlightLogic::ComponentId), nullptr);
    }

    Vo::BodyRigid* body =
        Vo::BodyRigid::FromComponent(blimp->GetOwner()->GetComponent(Vo::BodyRigid::ComponentId));
    ASSERT_NE(body, nullptr);
    // The viewer looks down (its Z axis up): the point is the one under it.
    const struct
    {
        Hx::Vec3 camera;
        float turn;
    } cases[] = {
        {{100.0f, 0.0f, 10.0f}, -0.25f},
        {{-100.0f, 0.0f, 10.0f}, 0.25f},
        {{0.0f, -100.0f, 10.0f}, 0.25f},
        {{0.0f, 100.0f, 10.0f}, 0.0f},
        {{43.589f, 90.0f, 10.0f}, -0.1f * 5.0f * 0.25f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.camera.x);
        PutViewerAt(c.camera);
        blimp->VUpdate(1.0f / 60.0f);
        EXPECT_VEC3_NEAR(Hx::Vec3(0.0f, 6.0f, 0.0f), body->GetLinearVelocity(), 1e-5f);
        EXPECT_NEAR(body->GetAngularVelocity().z, c.turn, 1e-3f);
    }
}

} // namespace
