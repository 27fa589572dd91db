/*
 * Loads the game's own blueprints through a ContentWorld and builds real objects from them. The
 * first test creates and initializes what two of the files hold, expects no message on stderr, and
 * accounts for the remaining blueprints by number. The second follows one object with two children
 * through its life: created, named, moved, destroyed and finally removed. Two updates drive that
 * life: the transformer's carries a parent's movement to its children, and the factory's removes
 * what was destroyed, so the order in which they are called decides what a check sees.
 */
#include "tests/hexmoor/ContentWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(ContentBlueprints, EveryBlueprintOfTheManifestLoadsAndBuildsQuietly)
{
    // Capturing starts before the world is built, so that messages printed while the manifest is
    // loading count as well. The text is fetched at the very end of the test.
    CaptureStderr();
    ContentWorld world;
    // Adding a blueprint switches the fast lookup off, so finding it on means that the lookup map
    // was built after the last file was added.
    EXPECT_TRUE(world.factory.IsFastBlueprintLookupEnabled());
    // Counts the blueprints built here. It guards against an empty list of names, with which the
    // loops would pass without testing anything, and it goes into the total below.
    int count = 0;
    for (const char* file : {"Objects/basics.xml", "Objects/spawners.xml"})
        for (const std::string& name : world.factory.GetBlueprintNames(file))
        {
            // Puts the blueprint's name into the failure messages of the checks in this round,
            // which would otherwise all look the same.
            SCOPED_TRACE(name);
            ++count;
            // Finding the blueprint and building from it are checked apart, so a failure tells
            // whether the data or the creation is at fault.
            EXPECT_NE(world.factory.GetBlueprint(name.c_str()), nullptr);
            Hx::GameObject* object = world.factory.CreateObject(name.c_str());
            // Stops the test here on null, because the next line uses the object.
            ASSERT_NE(object, nullptr);
            // Initializing belongs to the check: a blueprint that can be created may still print a
            // message at this step, and that would fail the test at its end.
            object->Initialize(0);
        }
    // Must be changed whenever a blueprint is added to or removed from the two files above. The
    // next check adds the names of the other files to this number and compares the sum with the
    // factory's total. A file that is new in the manifest therefore has to join either the loop or
    // that list, or the sum falls short by the number of its blueprints.
    EXPECT_EQ(count, 5);
    // The physics, shape, scenery, scripted, ambience, light, animation, sound, particle, text,
    // culled, vehicle, driving, scene-light, developer-camera, cinema (scene, text rows, skip
    // hint), course test level, generated-track (chunk controller, chunk roads) and developer
    // note blueprints
    // need the physics, graphics, Lua, audio and vehicle types: the tests of those libraries
    // build them.
    EXPECT_EQ(count + static_cast<int>(world.factory.GetBlueprintNames("Objects/physics.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/shapes.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/scenery.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/scenery_levels.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/scripted.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/ambience.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/lights.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/animation.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/animated_props.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/sound.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/particles.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/texts.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/culled.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/vehicle.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/driving.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/tunnels.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/stunts.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/cameras.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/triggers.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/coolers.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/props.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/crashes.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/levels.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/tracks.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/tutorial.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/race.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/carparts.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/trackpaths.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/menus.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/feedback.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/hud.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/select.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/controls.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/tags.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/replay.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/netdummies.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/scene.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/splashCam.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/credits.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/Narrative1.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/Narrative1Text.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/Narrative2.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/Narrative2Text.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/Narrative3.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/Narrative3Text.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/failcam.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/hazards_humvee.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/hazards_lasers.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/hazards_movers.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/hazards_drop.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/hazards_mines.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/scenelights.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/devcams.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/cinema.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/hud_cinema.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/skip_intro_text.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/kelvar.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/autogen.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/chunks.xml").size() +
                                       world.factory.GetBlueprintNames("Objects/devnotes.xml").size()),
              world.factory.CountBlueprints());
    // Ends the capture. Anything printed while loading, creating or initializing shows up here as
    // a difference from the empty string.
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(ContentBlueprints, ObjectsWithChildrenAreFoundAndGoAtTheEndOfTheFrame)
{
    ContentWorld world;
    // The blueprint brings its own children, so this one call creates three objects: the gantry
    // and its two posts.
    Hx::GameObject* gantry = world.factory.CreateObject("Gantry");
    ASSERT_NE(gantry, nullptr);
    // The object's name is separate from its blueprint's name: the lookups below find it as
    // "Gate", though it was built from "Gantry".
    gantry->NameObject("Gate");
    gantry->Initialize(0);
    // Brings the world positions of the posts up to date before they are read.
    world.transformer.VUpdate(0.016f);
    // Keeps handles rather than pointers, because the posts are removed later in this test. A
    // handle then gives null, whereas a pointer would be left dangling.
    std::vector<Hx::GameObjectHandle> posts;
    for (Hx::GameObject* post : gantry->GetChildren())
    {
        EXPECT_EQ(post->GetBlueprintName(), "Post");
        posts.push_back(post->GetHandle());
    }
    // Has to be fatal, because the lines below index the list up to 1.
    ASSERT_EQ(posts.size(), 2u);
    // The gantry stands at the origin, so the post's offset of 4 along x is also its world
    // position. The other post stands at -4.
    EXPECT_EQ(posts[1].getNonConst()->GetTransform().GetPos(), Hx::Vec3(4, 0, 0));
    EXPECT_EQ(world.factory.GetGameObject("Gate"), gantry);
    EXPECT_EQ(world.factory.GetGameObject(gantry->GetHandle()), gantry);

    // Only the parent is moved. After the update the first post's offset of (-4, 0, 0) is added to
    // (0, 20, 0), which gives (-4, 20, 0).
    gantry->GetTransform().SetPos(Hx::Vec3(0, 20, 0));
    world.transformer.VUpdate(0.016f);
    EXPECT_EQ(posts[0].getNonConst()->GetTransform().GetPos(), Hx::Vec3(-4, 20, 0));

    // Destroy() only marks the object. The name stops working at once, so the name could no longer
    // lead new callers to it, but the handle still finds the object until the factory's next
    // update.
    gantry->Destroy();
    EXPECT_EQ(world.factory.GetGameObject("Gate"), nullptr);
    EXPECT_EQ(world.factory.GetGameObject(gantry->GetHandle()), gantry);
    // Fatal on null, because the checks that follow go through this handle.
    ASSERT_NE(posts[0].get(), nullptr);
    // For the rest of the frame the posts still stand on the gantry.
    world.transformer.VUpdate(0.016f);
    // A child keeps its parent link and its place for the rest of the frame, so code that runs
    // after Destroy() can still walk from a post up to the gantry.
    EXPECT_EQ(posts[0].getNonConst()->GetParent(), gantry);
    EXPECT_EQ(posts[0].getNonConst()->GetTransform().GetPos(), Hx::Vec3(-4, 20, 0));
    // This is where the destroyed gantry really goes, and its posts with it, although Destroy()
    // was never called on them. From here on the gantry pointer must not be used.
    world.factory.VUpdate(0.0f);
    // Zero live objects means that the gantry and both posts have given back their places in the
    // table.
    EXPECT_EQ(world.factory.GetObjectTable().GetLiveCount(), 0);
    // The handles outlive their objects and report the loss by giving null.
    for (const Hx::GameObjectHandle& post : posts)
        EXPECT_EQ(post.get(), nullptr);
}

} // namespace
