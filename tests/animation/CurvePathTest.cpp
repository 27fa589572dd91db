#include "graphics/animation/Jov_CurveFollow.h"
#include "graphics/animation/Jov_CurvePath.h"
#include "graphics/animation/Jov_IK_Logic.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "hexmoor/data/HexialOutStream.h"
#include "tests/animation/AnimationWorld.h"
#include "tests/hexmoor/TempFile.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace
{

struct ProfileCase
{
    float length, velocity, easeIn, easeOut, t, distance;
};

TEST(CurveFollowProfile, DistancesOfTheTrapezoidalProfile)
{
    const ProfileCase cases[] = {
        // T = 11 s: easing in, cruising, at the end, past the end.
        {10, 1, 1, 1, 0.5f, 0.125f},
        {10, 1, 1, 1, 5, 4.5f},
        {10, 1, 1, 1, 11, 10},
        {10, 1, 1, 1, 20, 10},
        {10, 1, 1, 1, 0, 0},
        // Easing out, half a second before the end: 10 - 0.125.
        {10, 1, 1, 1, 10.5f, 9.875f},
        // Without ease phases: constant speed.
        {10, 2, 0, 0, 2, 4},
        // No speed: never moves.
        {10, 0, 1, 1, 5, 0},
        // A path of no length.
        {0, 1, 0, 0, 5, 0},
    };
    for (const ProfileCase& c : cases)
    {
        Jov_CurveFollow follow;
        follow.curveLength = c.length;
        follow.maxVelocity = c.velocity;
        follow.easeInTime = c.easeIn;
        follow.easeOutTime = c.easeOut;
        EXPECT_NEAR(follow.DistanceAt(c.t), c.distance, 1e-4f) << c.length << " " << c.velocity << " " << c.t;
    }
}

TEST(CurveFollowProfile, SanitisingShrinksLongEasesAndMergesCrossedThresholds)
{
    Jov_CurveFollow follow;
    follow.curveLength = 1;
    follow.maxVelocity = 1;
    follow.easeInTime = 4;
    follow.easeOutTime = 4;
    follow.anim1Threshold = 3;
    follow.anim2Threshold = 2;
    follow.Sanitise();
    EXPECT_FLOAT_EQ(follow.easeInTime, 1.0f);
    EXPECT_FLOAT_EQ(follow.easeOutTime, 1.0f);
    EXPECT_FLOAT_EQ(follow.TotalTime(), 2.0f);
    // Never cruises: half the way at half time.
    EXPECT_NEAR(follow.DistanceAt(1.0f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(follow.anim1Threshold, 2.5f);
    EXPECT_FLOAT_EQ(follow.anim2Threshold, 2.5f);

    follow.maxVelocity = -3;
    follow.easeInTime = -1;
    follow.Sanitise();
    EXPECT_EQ(follow.maxVelocity, 0.0f);
    EXPECT_EQ(follow.easeInTime, 0.0f);
}

class CurvePathTest : public testing::Test
{
protected:
    Hx::GameObject* Walker()
    {
        Hx::GameObject* object = world.Object(Hx::Vec3());
        path = object->AddComponent<Jov_CurvePath>();
        path->SetOwner(object);
        follow = object->AddComponent<Jov_CurveFollow>();
        follow->SetOwner(object);
        return object;
    }

    AnimationWorld world;
    Jov_CurvePath* path = nullptr;
    Jov_CurveFollow* follow = nullptr;
};

TEST_F(CurvePathTest, TheActivePointWrapsAndTheCursorSelectsTheFirstOfEqualKeys)
{
    Walker();
    for (const Hx::Vec3& key : {Hx::Vec3(-1, 0, 0), Hx::Vec3(1, 0, 0), Hx::Vec3(5, 0, 0)})
        path->GetPath().AddKey(key);
    path->activePoint = -1;
    path->WrapActivePoint();
    EXPECT_EQ(path->activePoint, 2);
    path->activePoint = 3;
    path->WrapActivePoint();
    EXPECT_EQ(path->activePoint, 0);

    // Without a cursor nothing is selected or added.
    path->activePoint = 2;
    path->SelectClosestPointToCursor();
    EXPECT_EQ(path->activePoint, 2);
    path->AddPointAtCursor();
    EXPECT_EQ(path->GetPath().GetNumKeys(), 3);

    Hx::GameObject* cursor = world.Object(Hx::Vec3(0, 0, 0));
    cursor->NameObject("EditorCursor");
    path->SelectClosestPointToCursor();
    EXPECT_EQ(path->activePoint, 0);
    cursor->GetTransform().SetPos(Hx::Vec3(0, 3, 0));
    path->AddPointAtCursor();
    EXPECT_EQ(path->GetPath().GetNumKeys(), 4);

    path->activePoint = -1;
    path->DeleteActivePoint();
    EXPECT_EQ(path->GetPath().GetNumKeys(), 4);
    path->activePoint = 1;
    path->DeleteActivePoint();
    EXPECT_EQ(path->GetPath().GetNumKeys(), 3);
    path->ClearPoints();
    path->WrapActivePoint();
    EXPECT_EQ(path->activePoint, -1);
}

TEST_F(CurvePathTest, TheFollowerWalksTheStraightPathFacingAlongItAndStartsAgain)
{
    Hx::GameObject* object = Walker();
    path->GetPath().AddKey(Hx::Vec3(0, 0, 0));
    path->GetPath().AddKey(Hx::Vec3(0, 10, 0));
    follow->easeInTime = follow->easeOutTime = 0.0f;
    follow->maxVelocity = 2.0f;
    // 2.5 s at 2 per second: 5 along.
    for (int i = 0; i < 25; ++i)
        follow->VUpdate(0.1f);
    follow->VUpdate(0.1f);
    const Hx::Vec3 p = object->GetTransform().GetLocalPos();
    EXPECT_NEAR(p.y, 5.0f, 1e-3f);
    EXPECT_NEAR(p.z, 2.25f, 1e-5f);
    const Hx::Mtx33& orient = object->GetTransform().GetOrient();
    EXPECT_NEAR(orient.GetColumn(1).y, 1.0f, 1e-5f);
    EXPECT_NEAR(orient.GetColumn(2).z, 1.0f, 1e-5f);
    // Past T = 5 s the trip starts again from the beginning.
    for (int i = 0; i < 26; ++i)
        follow->VUpdate(0.1f);
    EXPECT_LT(object->GetTransform().GetLocalPos().y, 1.0f);
}

// Data faults: keys a hair apart (a curve of almost no length), no keys, no speed and no
// time never give a NaN position or heading.
TEST_F(CurvePathTest, DegenerateCurvesKeepTheFollowerFinite)
{
    Hx::GameObject* object = Walker();
    object->GetTransform().SetPos(Hx::Vec3(3, 4, 5));
    for (int i = 0; i < 10; ++i)
        follow->VUpdate(0.1f);
    EXPECT_EQ(object->GetTransform().GetLocalPos().x, 3.0f);

    path->GetPath().AddKey(Hx::Vec3(1, 1, 1));
    path->GetPath().AddKey(Hx::Vec3(1, 1, 1.0011f));
    path->GetPath().AddKey(Hx::Vec3(1, 1, 1.0022f));
    for (float velocity : {1.0f, 0.0f})
        for (float dt : {0.1f, 0.0f})
        {
            follow->maxVelocity = velocity;
            for (int i = 0; i < 30; ++i)
                follow->VUpdate(dt);
            const Hx::Vec3 p = object->GetTransform().GetLocalPos();
            const Hx::Mtx33& o = object->GetTransform().GetOrient();
            for (float f :
                 {p.x, p.y, p.z, o.m[0], o.m[4], o.m[8], follow->elapsedTime, follow->previousDistance})
                EXPECT_TRUE(std::isfinite(f)) << velocity << " " << dt;
        }
}

} // namespace

namespace
{

// A level lays a path and strike points out in its blueprints: what a component writes reads
// back the same; a point short of a coordinate is left out, and no more than the bound is kept
// (256 keys, 23 strike points), said once each.
class LaidOutPoints : public testing::Test
{
protected:
    // Reads the component from the inside of a "Components" element, as a blueprint gives it.
    static void Read(Hx::Component& component, const std::string& name, const std::string& inside)
    {
        const TempFile file("laid_out_points.xml", "<Components><" + name + " version=\"0\">" + inside +
                                                       "</" + name + "></Components>");
        std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::createFromFile(file.path.c_str()));
        ASSERT_NE(map, nullptr);
        Hx::HexialInStream in(map->getRoot()->getFirstChild());
        component.Serialize(&in, name.c_str());
    }

    static std::string Points(int count, float dy)
    {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += "<Vector3><Float value=\"1\" /><Float value=\"" + std::to_string(i * dy) +
                   "\" /><Float value=\"2\" /></Vector3>";
        return out;
    }

    Debug::GlobalLogger logger;
};

TEST_F(LaidOutPoints, KeysAndStrikePointsReadBackAndBadOnesAreLeftOut)
{
    Jov_CurvePath written;
    for (const Hx::Vec3& key : {Hx::Vec3(0, 0, 1), Hx::Vec3(0, 10, 1), Hx::Vec3(5, 20, 2)})
        written.GetPath().AddKey(key);
    Hx::HexialDataMap map;
    map.getRoot()->setTypeName("Components");
    {
        Hx::HexialOutStream out(map.getRoot());
        written.Serialize(&out, "Jov_CurvePath");
    }
    Jov_CurvePath read;
    Hx::HexialInStream in(map.getRoot()->getFirstChild());
    read.Serialize(&in, "Jov_CurvePath");
    ASSERT_EQ(read.GetPath().GetNumKeys(), 3);
    EXPECT_EQ(read.GetPath().GetKey(2).position.x, 5.0f);
    EXPECT_EQ(read.GetPath().GetKey(2).position.y, 20.0f);

    testing::internal::CaptureStderr();
    Jov_CurvePath laidPath;
    Read(laidPath, "Jov_CurvePath",
         "<CurveKeys><Vector3><Float value=\"0\" /><Float value=\"0\" /><Float value=\"0\" /></Vector3>"
         "<Vector3><Float value=\"0\" /><Float value=\"5\" /></Vector3>" +
             Points(300, 1.0f) + "</CurveKeys>");
    Jov_IK_Logic striker;
    Read(striker, "Jov_IK_Logic", "<StrikePoints>" + Points(30, 2.0f) + "</StrikePoints>");
    const std::string printed = testing::internal::GetCapturedStderr();
    // The first key, then 255 of the others (the one at (1, 0, 2) and on), the short one left out.
    ASSERT_EQ(laidPath.GetPath().GetNumKeys(), 256);
    EXPECT_EQ(laidPath.GetPath().GetKey(1).position.x, 1.0f);
    ASSERT_EQ(striker.targets.size(), Jov_IK_Logic::MaxPoints);
    EXPECT_EQ(striker.targets.back().y, 44.0f);
    EXPECT_NE(printed.find("CurveKeys: points without three finite numbers"), std::string::npos) << printed;
    EXPECT_NE(printed.find("StrikePoints: points without"), std::string::npos) << printed;
}

} // namespace
