#include "hexmoor/messages/ChangeMusicMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/ComponentID.h"
#include "levels/TrackPath.h"
#include "physics/PhysicsManager_.h"
#include "physics/RayCastHit.h"
#include "physics/colliders/ColliderTriMesh.h"
#include "tests/content/RaceLevelWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace
{

struct LevelCase
{
    const char* file;
    int music;
    bool tutorial;
};

// The music selectors the level sets give each level: 3 is the first level's track, 4 and 5
// the race tracks, 1 the menu's.
const LevelCase Levels[] = {
    {"campaign_1", 3, false},  {"campaign_2", 4, false},  {"campaign_3", 5, false},
    {"challenge_1", 4, false}, {"challenge_2", 3, false}, {"challenge_3", 4, false},
    {"challenge_4", 5, false}, {"tutorial_1", 1, true},
};

// Test names and messages show the level's file.
void PrintTo(const LevelCase& level, std::ostream* out)
{
    *out << level.file;
}

// The music the level asks for as its file loads.
struct MusicRequests
{
    void OnChangeMusic(Hx::IMessage* message)
    {
        tracks.push_back(static_cast<Vo::ChangeMusicMessage*>(message)->track);
    }
    std::vector<int> tracks;
};

// Every race level loads without a report and holds what a race looks up: the start tunnel,
// the end tunnel with its level switch, the level data that asks for the level's music, at
// least three checkpoints, a light, its own sky, far skyline and ground, its track (whose road and trim
// collide through their physics meshes) and a kill plane; the tutorial also holds a
// distance check for each of its five prompted lessons and the wall ride's tutorial text. The tunnels' mouths
// and every checkpoint stand on the track's road: a ray cast straight down from above each meets the road
// within a few metres.
class RaceLevel : public RaceLevelWorld, public testing::WithParamInterface<LevelCase>
{
};

TEST_P(RaceLevel, LoadsQuietlyWithWhatTheRaceLooksUp)
{
    const LevelCase& c = GetParam();
    MusicRequests music;
    Hx::Message_System::GetInstance()->Subscribe(&music, &MusicRequests::OnChangeMusic,
                                                 Vo::ChangeMusicMessage::Id);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Enter(std::string("Levels/") + c.file + ".xml");
    drive->Run(2);
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("arning"), std::string::npos) << log;
    ASSERT_NE(level->GetFile(), nullptr);

    std::map<std::string, int> made;
    std::map<std::string, int> components;
    for (const Hx::LevelLayer* layer : level->GetFile()->GetLayers())
        for (const Hx::GameObjectHandle& handle : layer->GetObjects())
            if (Hx::GameObject* object = handle.getNonConst())
            {
                ++made[object->GetBlueprintName()];
                for (int id : {Hx::CID_CheckpointLogic, Hx::CID_Light, Hx::CID_TriggerTutorialText,
                               Hx::CID_TutorialDistanceCheck})
                    if (object->GetComponent(id))
                        ++components[std::to_string(id)];
                if (auto* mesh =
                        static_cast<Vo::ColliderTriMesh*>(object->GetComponent(Hx::CID_ColliderTriMesh)))
                {
                    EXPECT_NE(mesh->GetMesh(), nullptr) << object->GetBlueprintName();
                }
            }
    const std::string file = c.file;
    for (const std::string& name : std::vector<std::string>{
             "StartTunnel", "EndTunnel", "LevelData", "Scenery_" + file + "_sky", "Scenery_" + file + "_far",
             "Scenery_" + file + "_city", "Track_" + file + "_road", "Track_" + file + "_trim"})
        EXPECT_EQ(made[name], 1) << name;
    EXPECT_GE(made["KillPlane"], 1);
    EXPECT_GE(components[std::to_string(Hx::CID_CheckpointLogic)], 3);
    EXPECT_GE(components[std::to_string(Hx::CID_Light)], 1);
    // The car brings the tutorial's prompt; a placed one would make two.
    EXPECT_EQ(made["tutorialinfodisplay"], 0);
    EXPECT_EQ(components[std::to_string(Hx::CID_TutorialDistanceCheck)], c.tutorial ? 5 : 0);
    EXPECT_EQ(components[std::to_string(Hx::CID_TriggerTutorialText)], c.tutorial ? 1 : 0);

    // The level's own scenery goes by the names the race and the renderer look for; its ground
    // comes in chunks, each a mesh of its own in the static cull tree.
    for (const auto& [name, blueprint] :
         {std::pair("skybox", "_sky"), std::pair("vararav", "_far"), std::pair("city", "_city")})
    {
        Hx::GameObject* scenery = factory->GetGameObject(name);
        ASSERT_NE(scenery, nullptr) << name;
        EXPECT_EQ(scenery->GetBlueprintName(), "Scenery_" + file + blueprint);
    }
    int chunks = 0;
    for (Hx::GameObject* chunk : factory->GetGameObject("city")->GetChildren())
    {
        EXPECT_NE(chunk->GetComponent(Hx::CID_RenderMesh), nullptr) << chunk->GetBlueprintName();
        EXPECT_NE(chunk->GetComponent(Hx::CID_CulledStatic), nullptr) << chunk->GetBlueprintName();
        ++chunks;
    }
    EXPECT_GE(chunks, 4);

    Hx::GameObject* endTunnel = factory->GetGameObject("EndTunnel");
    ASSERT_NE(endTunnel, nullptr);
    EXPECT_NE(endTunnel->GetComponent(Hx::CID_LevelSwitch), nullptr);
    Hx::Message_System::GetInstance()->Unsubscribe(&music, Vo::ChangeMusicMessage::Id);
    EXPECT_EQ(music.tracks, std::vector<int>{c.music});

    for (const Hx::LevelLayer* layer : level->GetFile()->GetLayers())
        for (const Hx::GameObjectHandle& handle : layer->GetObjects())
        {
            Hx::GameObject* object = handle.getNonConst();
            const std::string blueprint = object ? object->GetBlueprintName() : "";
            if (blueprint != "StartTunnel" && blueprint != "EndTunnel" && blueprint != "Checkpoint")
                continue;
            const Hx::Transform& at = object->GetTransform();
            // Just outside each tunnel's mouth, and at the middle of each gate.
            const Hx::Vec3 probe = at.GetLocalPos() + at.GetOrient().GetColumn(1) * 2.0f;
            Vo::RayCastHit hit;
            ASSERT_TRUE(physics->RayCastStatic(probe + Hx::Vec3(0, 0, 6), Hx::Vec3(0, 0, -16), hit))
                << blueprint << " at " << probe.x << " " << probe.y;
            EXPECT_NEAR(hit.point.z, blueprint == "Checkpoint" ? probe.z - 4.5f : probe.z, 0.05f)
                << blueprint;
        }
}

// Every race level's object "track" holds a path along its road, from 40 back inside the start
// tunnel (the track starts at the tunnel's mouth heading +Y) to 40 inside the end tunnel. The
// car standing at the start, every checkpoint's gate and the end tunnel's mouth lie inside its
// corridor, in race order along the path; the car at the start stands on a stretch heading +Y.
TEST_P(RaceLevel, ItsTrackPathFollowsItsRoad)
{
    Enter(std::string("Levels/") + GetParam().file + ".xml");
    Hx::GameObject* track = factory->GetGameObject("track");
    ASSERT_NE(track, nullptr);
    const auto* path = static_cast<const TrackPath*>(track->GetComponent(Hx::CID_TrackPath));
    ASSERT_NE(path, nullptr);
    ASSERT_FALSE(path->edges.empty());
    ASSERT_FALSE(path->points.empty());
    const TrackPath::Point& first = path->points[path->start];
    EXPECT_NEAR(first.x, 0.0f, 1e-3f);
    EXPECT_NEAR(first.y, -40.0f, 1e-3f);
    EXPECT_NEAR(first.z, 0.0f, 1e-3f);

    const Vo::ITrackPath::Projection start = path->ProjectPoint(Hx::Vec3(0.0f, 0.0f, 0.75f));
    EXPECT_TRUE(start.inside);
    const Hx::Vec3 heading = path->EdgeDirection(start.edge);
    EXPECT_NEAR(heading.y, 1.0f, 1e-5f);

    std::vector<std::pair<std::string, Hx::Vec3>> stops;
    for (const Hx::LevelLayer* layer : level->GetFile()->GetLayers())
        for (const Hx::GameObjectHandle& handle : layer->GetObjects())
            if (Hx::GameObject* object = handle.getNonConst())
                if (object->GetBlueprintName() == "Checkpoint")
                    stops.push_back({"checkpoint", object->GetTransform().GetLocalPos()});
    ASSERT_GE(stops.size(), 3u);
    Hx::GameObject* endTunnel = factory->GetGameObject("EndTunnel");
    ASSERT_NE(endTunnel, nullptr);
    const Hx::Transform& end = endTunnel->GetTransform();
    // Just outside its mouth, a car's height above the road.
    stops.push_back(
        {"end tunnel", end.GetLocalPos() + end.GetOrient().GetColumn(1) * 2.0f + Hx::Vec3(0, 0, 0.75f)});
    int last = start.edge;
    for (const auto& [what, at] : stops)
    {
        const Vo::ITrackPath::Projection p = path->ProjectPoint(at);
        EXPECT_TRUE(p.inside) << what << " at " << at.x << " " << at.y << " " << at.z;
        EXPECT_GE(p.edge, last) << what << " at " << at.x << " " << at.y;
        last = p.edge;
    }
    const TrackPath::Point& tail = path->points[static_cast<size_t>(path->edges.back().to)];
    const Hx::Vec3 inside = end.GetLocalPos() - end.GetOrient().GetColumn(1) * 40.0f;
    EXPECT_NEAR(tail.x, inside.x, 0.01f);
    EXPECT_NEAR(tail.y, inside.y, 0.01f);
    EXPECT_NEAR(tail.z, inside.z, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Levels, RaceLevel, testing::ValuesIn(Levels),
                         [](const testing::TestParamInfo<LevelCase>& info)
                         { return std::string(info.param.file); });

} // namespace
