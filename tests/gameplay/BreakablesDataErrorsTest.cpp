/*
 * Builds a small world from blueprints written in the test, with parts of the breakable props
 * deliberately left out, and breaks and restores those props several times. The props must still
 * change to their broken state, while the text captured from stderr shows how often each missing
 * part was reported. Restoring between the hits matters, because a prop that is already broken
 * ignores another hit.
 */
#include "gameplay/props/ScreenBreaker.h"
#include "gameplay/props/StreetlightBreaker.h"
#include "tests/hexmoor/BlueprintFixture.h"

#include <gtest/gtest.h>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Counts by searching again one character after each match, so overlapping matches count too: "aa"
// occurs twice in "aaa".
int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Data with a street light whose first piece has no body and whose other pieces and dead
// screen are missing: the props still break, skip those pieces, and say so once each, however
// often they are smashed and restored.
TEST(BreakablesDataErrors, AreReportedOnceAndThePiecesSkipped)
{
    // Only "streetlight_dead1" is defined, with a transform and nothing else. The other three
    // pieces and "poster_dead" have no blueprint, so creating them fails, which gives the two
    // kinds of street light message checked at the end.
    BlueprintWorld world("<GameObjectBlueprints>"
                         "<GameObjectBlueprint name=\"StreetLight\"><Components>" +
                         TransformElement("0", "0", "0") +
                         "<StreetlightBreaker version=\"0\"/></Components></GameObjectBlueprint>"
                         "<GameObjectBlueprint name=\"Screen\"><Components>" +
                         TransformElement("0", "0", "0") +
                         "<ScreenBreaker version=\"0\"/></Components></GameObjectBlueprint>"
                         "<GameObjectBlueprint name=\"streetlight_dead1\"><Components>" +
                         TransformElement("0", "1", "0") + "</Components></GameObjectBlueprint>"
                         "</GameObjectBlueprints>");
    // The factory has to know both component names before the objects are created from blueprints
    // that use them.
    world.factory.RegisterComponent("StreetlightBreaker", StreetlightBreaker::ComponentId,
                                    new Hx::ComponentCreator<StreetlightBreaker>);
    world.factory.RegisterComponent("ScreenBreaker", ScreenBreaker::ComponentId,
                                    new Hx::ComponentCreator<ScreenBreaker>);
    Hx::GameObject* pole = world.factory.CreateObject("StreetLight");
    Hx::GameObject* screen = world.factory.CreateObject("Screen");
    ASSERT_NE(pole, nullptr);
    ASSERT_NE(screen, nullptr);
    pole->Initialize(0);
    screen->Initialize(0);
    auto* light = static_cast<StreetlightBreaker*>(pole->GetComponent(StreetlightBreaker::ComponentId));
    auto* poster = static_cast<ScreenBreaker*>(screen->GetComponent(ScreenBreaker::ComponentId));
    ASSERT_NE(light, nullptr);
    ASSERT_NE(poster, nullptr);

    // Capturing starts after the props are set up, so only what breaking and restoring print is
    // counted.
    CaptureStderr();
    for (int round = 0; round < 3; ++round)
    {
        light->Break(Hx::Vec3(0, 0, 0), Hx::Vec3(10, 0, 0));
        poster->Break();
        EXPECT_TRUE(light->broken);
        // Empty even though the first piece can be created: without a body it is not kept among
        // the pieces.
        EXPECT_TRUE(light->pieces.empty());
        EXPECT_TRUE(poster->broken);
        EXPECT_EQ(poster->deadScreen.get(), nullptr);
        // Clears the broken state so that the next round really breaks the props again. Without it
        // rounds two and three would do nothing, and a count of 1 would not prove that repeats are
        // silenced.
        light->VOnDevPauseBegin();
        poster->VOnDevPauseBegin();
    }
    const std::string printed = GetCapturedStderr();
    // Three rounds meet the same faults three times, so a count of 3 here would mean that a
    // message is printed on every hit. Each piece is counted by its own name, since one piece's
    // message must not silence another's.
    EXPECT_EQ(Occurrences(printed, "street light piece \"streetlight_dead1\" has no rigid body; skipped"), 1);
    for (const char* name : {"streetlight_dead2", "streetlight_dead3", "streetlight_dead4"})
        EXPECT_EQ(Occurrences(printed, std::string("street light piece \"") + name + "\" cannot be created; skipped"),
                  1)
            << name;
    EXPECT_EQ(Occurrences(printed, "cannot create \"poster_dead\""), 1);
}

} // namespace
