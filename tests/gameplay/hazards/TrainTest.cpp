#include "gameplay/hazards/TrainLogic.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "hexmoor/data/HexialOutStream.h"
#include "tests/gameplay/hazards/HazardChecks.h"
#include "tests/hexmoor/TempFile.h"
#include "tests/vehicle/CarLogicFixture.h"

#include <cmath>
#include <fstream>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The path's length table is sampled: a distance lands within a few hundredths of its point.
constexpr float OnThePath = 0.05f;

// The game's "Train" (engine 8, cars 7, caboose 6, track lead 12) on a straight path 100 long
// from (0, 0, 2) along +Y, so that path distance d is the point (0, d, 2); made by hand with the
// counts and start each test gives.
class Train : public CarLogicFixture
{
protected:
    TrainLogic* Make(int midCars, int pieces, float start, float scale = 1.0f)
    {
        Hx::GameObject* object = factory->CreateObject("Train");
        EXPECT_NE(object, nullptr);
        if (!object)
            return nullptr;
        object->GetTransform().SetScale(Hx::Vec3(scale));
        auto* train = static_cast<TrainLogic*>(object->GetComponent(TrainLogic::ComponentId));
        train->cars.resize(static_cast<size_t>(midCars) + 2);
        train->pieces.resize(static_cast<size_t>(pieces));
        train->path.AddPoint(Hx::Vec3(0, 0, 2));
        train->path.AddPoint(Hx::Vec3(0, 100, 2));
        train->startDistance = start;
        train->trackColor = Hx::Vec4(0.4f, 0.4f, 0.4f, 20.0f);
        object->Initialize(0);
        return train;
    }
    static Hx::GameObject* At(const std::vector<Hx::GameObjectHandle>& list, size_t i)
    {
        return list[i].getNonConst();
    }
    static Hx::Vec3 CentreOf(const std::vector<Hx::GameObjectHandle>& list, size_t i)
    {
        Hx::GameObject* object = At(list, i);
        return object ? object->GetTransform().GetLocalPos() : Hx::Vec3(NAN, NAN, NAN);
    }
    static float AlphaOf(Hx::GameObject* object)
    {
        auto* mesh = static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId));
        return mesh ? RenderMesh::UnpackColor(mesh->color1).w : NAN;
    }
    // A train's blueprint with those counts and path points (the inside of its BezierPath
    // element), its other values sound.
    static std::string TrainBlueprint(const std::string& name, int midCars, int pieces,
                                      const std::string& points)
    {
        return "<GameObjectBlueprint name=\"" + name + R"("><Components>
        <Transform version="0"><Vector3 name="scale"><Float value="1" /><Float value="1" /><Float value="1" /></Vector3></Transform>
        <TrainLogic version="0">
          <Float name="Speed" value="10" /><Float name="Start Distance" value="0" />
          <Float name="Engine Length" value="8" /><Float name="MidCar Length" value="7" />
          <Float name="Caboose Length" value="6" /><Float name="Track Lead" value="4" />
          <Vector4 name="Train Color"><Float value="1" /><Float value="0" /><Float value="0" /><Float value="1" /></Vector4>
          <Vector4 name="Track Color"><Float value="1" /><Float value="1" /><Float value="1" /><Float value="1" /></Vector4>
          <Integer name="Mid Car Count" value=")" +
               std::to_string(midCars) + R"(" /><Integer name="Track Piece Count" value=")" +
               std::to_string(pieces) +
               R"(" />
          <BezierPath>)" +
               points + "</BezierPath></TrainLogic></Components></GameObjectBlueprint>";
    }
    // Adds the blueprints (the inside of a GameObjectBlueprints element) to the game's.
    void Blueprints(const std::string& entries)
    {
        const TempFile file("train_blueprints.xml",
                            "<GameObjectBlueprints>" + entries + "</GameObjectBlueprints>");
        factory->AddBlueprint(file.path.c_str());
        factory->RebuildFastBlueprintLookupMap();
    }
};

struct Consist
{
    int midCars;
    float scale;
    // Path distances of each car's centre, engine first.
    std::vector<float> centres;
};

// From the engine's front at distance 50 back, nose to tail: the engine's 8, each car's 7 and
// the caboose's 6, all times the scale. Every car faces +Y (its second axis -Y), level.
TEST_F(Train, CarsRideNoseToTailBehindTheEngine)
{
    const Consist consists[] = {
        {0, 1.0f, {46.0f, 39.0f}},
        {1, 1.0f, {46.0f, 38.5f, 32.0f}},
        {2, 1.0f, {46.0f, 38.5f, 31.5f, 25.0f}},
        {1, 2.0f, {42.0f, 27.0f, 14.0f}},
    };
    for (const Consist& consist : consists)
    {
        SCOPED_TRACE(consist.midCars * 10 + static_cast<int>(consist.scale));
        TrainLogic* train = Make(consist.midCars, 8, 50.0f, consist.scale);
        ASSERT_NE(train, nullptr);
        ASSERT_EQ(train->cars.size(), consist.centres.size());
        const char* blueprints[] = {"choochoo", "choocart", "choocaboose"};
        for (size_t i = 0; i < consist.centres.size(); ++i)
        {
            Hx::GameObject* car = At(train->cars, i);
            ASSERT_NE(car, nullptr);
            EXPECT_EQ(car->GetBlueprintName(), blueprints[i == 0                            ? 0
                                                          : i + 1 == consist.centres.size() ? 2
                                                                                            : 1]);
            ExpectNear(car->GetTransform().GetLocalPos(), Hx::Vec3(0, consist.centres[i], 2), OnThePath);
            const Hx::Mtx33& orientation = car->GetTransform().GetOrient();
            ExpectNear(orientation.GetColumn(0), Hx::Vec3(-1, 0, 0), OnThePath);
            ExpectNear(orientation.GetColumn(1), Hx::Vec3(0, -1, 0), OnThePath);
            ExpectNear(orientation.GetColumn(2), Hx::Vec3(0, 0, 1), OnThePath);
            ExpectNear(car->GetTransform().GetScale(), Hx::Vec3(consist.scale), OnThePath);
            auto* body = static_cast<Vo::BodyRigid*>(car->GetComponent(Vo::BodyRigid::ComponentId));
            ASSERT_NE(body, nullptr);
            ExpectNear(body->GetPosition(), Hx::Vec3(0, consist.centres[i], 2), OnThePath);
        }
    }
}

// At speed 14 (the blueprint's) each car is given 14 along +Y, its way forward, and the train
// runs 14 / 60 along the path each frame; the cars stay on it.
TEST_F(Train, TheCarsAreDrivenAtTheTrainsSpeed)
{
    TrainLogic* train = Make(1, 8, 50.0f);
    ASSERT_NE(train, nullptr);
    train->VUpdate(1.0f / 60.0f);
    EXPECT_NEAR(train->distanceTravelled, 50.0f + 14.0f / 60.0f, 1e-4f);
    for (size_t i = 0; i < 3; ++i)
    {
        auto* body =
            static_cast<Vo::BodyRigid*>(At(train->cars, i)->GetComponent(Vo::BodyRigid::ComponentId));
        ExpectNear(body->GetLinearVelocity(), Hx::Vec3(0, 14, 0), OnThePath);
        ExpectNear(body->GetAngularVelocity(), Hx::Vec3(0, 0, 0), OnThePath);
    }
    ExpectNear(CentreOf(train->cars, 0), Hx::Vec3(0, 46.0f + 14.0f / 60.0f, 2), OnThePath);

    // Past the end of the loop the distance comes round: 95 + 14 x 1 is 9.
    train->distanceTravelled = 95.0f;
    train->VUpdate(1.0f);
    EXPECT_NEAR(train->distanceTravelled, 9.0f, 1e-4f);
    train->speed = -14.0f;
    train->distanceTravelled = 5.0f;
    train->VUpdate(1.0f);
    EXPECT_NEAR(train->distanceTravelled, 91.0f, 1e-4f);
}

// Twelve pieces from the track head 62 (50 + the lead of 12, a multiple of 2) back, piece 0
// at the front. Run forward to 50.5 the lead point is 0.5 past the head: a quarter of the next
// piece (f 0.25). The front five grow in from twice their size and fade in (b = (i + f) x 0.2 of
// the track colour's 20), the sixth is whole, the rear five fade out. At 52.5 the lead point is
// 2.5 past: the rearmost piece (11) goes to the front, between 64 and 62.
TEST_F(Train, TrackIsRecycledFromTheBackToTheFront)
{
    TrainLogic* train = Make(0, 12, 50.0f);
    ASSERT_NE(train, nullptr);
    EXPECT_FLOAT_EQ(train->trackHead, 62.0f);
    for (size_t i = 0; i < 12; ++i)
        ExpectNear(CentreOf(train->pieces, i), Hx::Vec3(0, 61.0f - 2.0f * static_cast<float>(i), 2),
                   OnThePath);

    train->distanceTravelled = 50.5f;
    train->UpdateTrack();
    EXPECT_EQ(train->frontPiece, 0);
    const float frontAlpha[5] = {1.0f, 5.0f, 9.0f, 13.0f, 17.0f};
    for (size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(AlphaOf(At(train->pieces, i)), frontAlpha[i], 0.051f);
        const float b = (static_cast<float>(i) + 0.25f) * 0.2f;
        ExpectNear(At(train->pieces, i)->GetTransform().GetScale(), Hx::Vec3(2.0f - b), OnThePath);
        EXPECT_NEAR(AlphaOf(At(train->pieces, 11 - i)), frontAlpha[i], 0.051f);
    }
    EXPECT_NEAR(AlphaOf(At(train->pieces, 5)), 20.0f, 0.051f);

    train->distanceTravelled = 52.5f;
    train->UpdateTrack();
    EXPECT_EQ(train->frontPiece, 11);
    EXPECT_FLOAT_EQ(train->trackHead, 64.0f);
    ExpectNear(CentreOf(train->pieces, 11), Hx::Vec3(0, 63, 2), OnThePath);
    EXPECT_NEAR(AlphaOf(At(train->pieces, 11)), 1.0f, 0.051f);
}

// Backward, the lead point falling behind the head moves the front piece to the rear: with the
// head at 62 and twelve pieces of 2 the rear end is 38, so piece 0 goes between 40 and 38, the
// head drops to 60 and piece 1 leads.
TEST_F(Train, BackwardTheFrontPieceGoesToTheRear)
{
    TrainLogic* train = Make(0, 12, 50.0f);
    ASSERT_NE(train, nullptr);
    train->speed = -14.0f;
    train->distanceTravelled = 49.5f;
    train->UpdateTrack();
    EXPECT_EQ(train->frontPiece, 1);
    EXPECT_FLOAT_EQ(train->trackHead, 60.0f);
    ExpectNear(CentreOf(train->pieces, 0), Hx::Vec3(0, 39, 2), OnThePath);
}

// The editing buttons keep a train a train: at least 2 path points, 8 pieces of track, and an
// engine and a caboose; a new car goes in before the caboose.
TEST_F(Train, EditingNeverRemovesWhatATrainNeeds)
{
    TrainLogic* train = Make(1, 9, 50.0f);
    ASSERT_NE(train, nullptr);
    const Hx::GameObjectHandle engine = train->cars.front();
    const Hx::GameObjectHandle caboose = train->cars.back();
    for (int i = 0; i < 3; ++i)
    {
        train->RemoveTrainCar();
        train->RemoveTrack();
        train->RemovePoint();
    }
    ASSERT_EQ(train->cars.size(), 2u);
    EXPECT_TRUE(train->cars.front() == engine);
    EXPECT_TRUE(train->cars.back() == caboose);
    EXPECT_EQ(train->pieces.size(), 8u);
    EXPECT_EQ(train->path.GetNumPoints(), 2);

    train->AddTrainCar();
    ASSERT_EQ(train->cars.size(), 3u);
    EXPECT_EQ(At(train->cars, 1)->GetBlueprintName(), "choocart");
    EXPECT_TRUE(train->cars.back() == caboose);

    // A third point goes on as far again from the last as the last is from the one before;
    // the train object moves onto it.
    train->AddPoint();
    ASSERT_EQ(train->path.GetNumPoints(), 3);
    ExpectNear(train->path.GetPoint(2), Hx::Vec3(0, 200, 2), OnThePath);
    EXPECT_EQ(train->selectedPoint, 2);
    ExpectNear(train->GetOwner()->GetTransform().GetLocalPos(), Hx::Vec3(0, 200, 2), OnThePath);
}

// In developer pause nothing runs by itself, but dragging the train object drags the selected
// point (the last, at (0, 100, 2)) and the train is laid on the new path at once.
TEST_F(Train, DraggingTheTrainInDeveloperPauseReshapesItsPath)
{
    TrainLogic* train = Make(0, 8, 50.0f);
    ASSERT_NE(train, nullptr);
    states->SetActiveState(Hx::ActivationDevPause);
    Run(3);
    EXPECT_FLOAT_EQ(train->distanceTravelled, 50.0f);
    train->GetOwner()->GetTransform().SetPos(Hx::Vec3(0, 200, 2));
    Run(1);
    ExpectNear(train->path.GetPoint(1), Hx::Vec3(0, 200, 2), OnThePath);
    EXPECT_NEAR(train->path.GetTotalLength(), 200.0f, 0.1f);
    ExpectNear(CentreOf(train->cars, 0), Hx::Vec3(0, 46, 2), OnThePath);
    EXPECT_FLOAT_EQ(train->distanceTravelled, 50.0f);
}

// What a train writes (its counts and its path, point by point) reads back as the same train:
// two middle cars, nine pieces and the three points, in order.
TEST_F(Train, AWrittenTrainReadsBackTheSame)
{
    TrainLogic* written = Make(2, 9, 50.0f);
    ASSERT_NE(written, nullptr);
    written->AddPoint();
    Hx::HexialDataMap map;
    map.getRoot()->setTypeName("Components");
    {
        Hx::HexialOutStream out(map.getRoot());
        written->Serialize(&out, "TrainLogic");
    }
    TrainLogic read;
    Hx::HexialInStream in(map.getRoot()->getFirstChild());
    read.Serialize(&in, "TrainLogic");
    EXPECT_EQ(read.cars.size(), 4u);
    EXPECT_EQ(read.pieces.size(), 9u);
    ASSERT_EQ(read.path.GetNumPoints(), 3);
    for (int i = 0; i < 3; ++i)
        ExpectNear(read.path.GetPoint(i), written->path.GetPoint(i), 1e-5f);
    EXPECT_FLOAT_EQ(read.speed, 14.0f);
    EXPECT_FLOAT_EQ(read.startDistance, 50.0f);
    EXPECT_FLOAT_EQ(read.trackColor.w, 20.0f);
}

// Data with no track pieces, a negative car count and a point short of a coordinate: the counts
// are clamped (one piece, no middle cars) and the point left out, each said once; the train
// runs without dividing by zero. A path that has no length leaves the train standing, said once.
TEST_F(Train, BadCountsAndPathsAreRefusedWithOneMessage)
{
    Blueprints(TrainBlueprint(
                   "BadTrain", -3, 0,
                   R"(<Vector3 name="p"><Float value="0" /><Float value="0" /><Float value="0" /></Vector3>
            <Vector3 name="p"><Float value="0" /><Float value="5" /></Vector3>
            <Vector3 name="p"><Float value="0" /><Float value="40" /><Float value="0" /></Vector3>)") +
               TrainBlueprint(
                   "FlatTrain", 0, 8,
                   R"(<Vector3 name="p"><Float value="3" /><Float value="3" /><Float value="3" /></Vector3>
            <Vector3 name="p"><Float value="3" /><Float value="3" /><Float value="3" /></Vector3>)"));
    CaptureStderr();
    std::vector<TrainLogic*> trains;
    for (const char* name : {"BadTrain", "FlatTrain"})
    {
        Hx::GameObject* object = factory->CreateObject(name);
        ASSERT_NE(object, nullptr);
        object->Initialize(0);
        trains.push_back(static_cast<TrainLogic*>(object->GetComponent(TrainLogic::ComponentId)));
        ASSERT_NE(trains.back(), nullptr);
    }
    for (int frame = 0; frame < 120; ++frame)
        for (TrainLogic* train : trains)
            train->VUpdate(1.0f / 60.0f);
    const std::string printed = GetCapturedStderr();
    TrainLogic& bad = *trains[0];
    EXPECT_EQ(bad.cars.size(), 2u);
    EXPECT_EQ(bad.pieces.size(), 1u);
    EXPECT_EQ(bad.path.GetNumPoints(), 2);
    EXPECT_NEAR(bad.distanceTravelled, 20.0f, 1e-3f);
    EXPECT_TRUE(std::isfinite(CentreOf(bad.pieces, 0).y));
    EXPECT_EQ(
        Occurrences(printed, "\"Mid Car Count\" -3 must be 0 to 256 and \"Track Piece Count\" 0 1 to 4096"),
        1);
    EXPECT_EQ(Occurrences(printed, "a path point without three finite numbers is left out"), 1);
    TrainLogic& flat = *trains[1];
    EXPECT_FLOAT_EQ(flat.distanceTravelled, 0.0f);
    EXPECT_EQ(Occurrences(printed, "has a path of length 0 and a scale of 1; it stands still"), 1);
    EXPECT_TRUE(std::isfinite(CentreOf(flat.cars, 0).x));
}

} // namespace
