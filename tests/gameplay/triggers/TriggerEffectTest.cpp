#include "tests/gameplay/triggers/TriggerWorld.h"

#include "audio/AudioLogic.h"
#include "gamecore/AnnouncerPhraseTable.h"
#include "frontend/PlayerFeedbackTracking.h"
#include "frontend/TutorialInfoDisplay.h"
#include "gameplay/triggers/TriggerAchievement.h"
#include "gameplay/triggers/TriggerAnnouncer.h"
#include "gameplay/triggers/TriggerAtFinish.h"
#include "gameplay/triggers/TriggerEndStory.h"
#include "gameplay/triggers/TriggerRespawnLocation.h"
#include "gameplay/triggers/TriggerTutorialText.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/math/Mtx33.h"
#include "platform/sound/NameHash.h"

#include <cmath>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

class TriggerEffectTest : public TriggerWorld
{
protected:
    TriggerEffectTest()
    {
        Register<Vo::TriggerAnnouncer>();
        Register<Vo::TriggerTutorialText>();
        Register<Vo::TriggerAchievement>();
        Register<Vo::TriggerEndStory>();
        Register<Vo::TriggerAtFinish>();
        Register<Vo::TriggerRespawnLocation>();
        Register<TutorialInfoDisplay>();
        Register<Text>();
        Register<RenderMesh>();
        Register<Light>();
    }

    // The next announcer line, as the announcer takes it from its queue.
    Vo::AudioLogic::AnnouncerEntry NextLine()
    {
        audio.VUpdate(2.0f);
        audio.VUpdate(0.0f);
        return audio.GetCurrentAnnouncerEntry();
    }

    Vo::AudioLogic audio;
};

// The announcer trigger passes its Outgoing name on before it queues its line; its text is
// shown as written, even when it looks like a format.
TEST_F(TriggerEffectTest, TheAnnouncerQueuesItsTextAsWrittenAfterItsChain)
{
    auto* announcer = MakeTrigger<Vo::TriggerAnnouncer>("", "x", "y");
    announcer->text = "%s%n%x Points";
    announcer->color = Hx::Vec4(0.5f, 1.0f, 0.0f, 1.0f);
    announcer->sound = Vo::AnnouncerPhraseTable::Find("Go");
    announcer->lineOffset = 2.0f;
    size_t queuedDuringChain = 99;
    MakeTrigger<HookTrigger>("chain", "y", "")->hook = [&] { queuedDuringChain = audio.CountQueuedLines(); };
    triggers.FireTrigger("x");
    EXPECT_EQ(Ran(), "chain");
    EXPECT_EQ(queuedDuringChain, 0u);
    const Vo::AudioLogic::AnnouncerEntry line = NextLine();
    EXPECT_EQ(line.text, "%s%n%x Points");
    EXPECT_EQ(line.eventId, Snd::HashName("play_go"));
    EXPECT_EQ(line.line, 2.0f);
    EXPECT_EQ(line.colour, Hx::Vec4(0.5f, 1.0f, 0.0f, 1.0f));
}

// A "Sound" outside the phrase table, or an achievement outside the achievement table, is
// reported once and does nothing; the announcer's chain still runs.
TEST_F(TriggerEffectTest, IndicesOutsideTheirTablesAreReportedOnceAndDoNothing)
{
    Vo::PlayerFeedbackTracking tracking;
    auto* announcer = MakeTrigger<Vo::TriggerAnnouncer>("announcer", "x", "");
    auto* achievement = MakeTrigger<Vo::TriggerAchievement>("never shown", "x", "y");
    MakeTrigger("after achievement", "y", "");
    const struct
    {
        int sound;
        unsigned achievement;
    } outside[] = {{-1, 49u}, {Vo::AnnouncerPhraseTable::Count(), 0xFFFFFFFFu}, {1 << 30, 1000u}};
    CaptureStderr();
    for (const auto& c : outside)
    {
        announcer->sound = c.sound;
        achievement->achievementId = c.achievement;
        triggers.FireTrigger("x");
        EXPECT_EQ(Ran(), "announcer");
        EXPECT_EQ(audio.CountQueuedLines(), 0u);
    }
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("\"Sound\" -1 is outside its table"), std::string::npos) << log;
    EXPECT_NE(log.find("\"Achievement ID\" 49 is outside its table"), std::string::npos) << log;
    size_t reports = 0;
    for (size_t at = log.find("is outside its table"); at != std::string::npos;
         at = log.find("is outside its table", at + 1))
        ++reports;
    EXPECT_EQ(reports, 2u) << log;
    for (int i = 0; i < Vo::PlayerFeedbackTracking::AchievementCount; ++i)
        EXPECT_FALSE(tracking.IsAwarded(i));

    achievement->achievementId = 48;
    triggers.FireTrigger("x");
    EXPECT_TRUE(tracking.IsAwarded(48));
    EXPECT_EQ(Ran(), "announcer");
}

// The tutorial text shows its text for its duration and queues its phrase; an empty text
// keeps the text shown before; the hiding kind hides the display and queues nothing.
TEST_F(TriggerEffectTest, TheTutorialTextShowsOrHidesTheDisplay)
{
    Hx::GameObject* display = factory.CreateGameObject();
    auto* text = display->AddComponent<Text>();
    auto* tutorial = display->AddComponent<TutorialInfoDisplay>();
    factory.SetObjectName(display->GetHandle(), "Tutorial_Display");
    display->Initialize(0);
    auto* show = MakeTrigger<Vo::TriggerTutorialText>("", "show", "");
    show->text = "Press %s to jump";
    show->duration = 3.0f;
    show->sound = Vo::AnnouncerPhraseTable::Find("D to Jump");
    triggers.FireTrigger("show");
    EXPECT_TRUE(tutorial->IsShown());
    EXPECT_EQ(text->text, "Press %s to jump");
    EXPECT_EQ(tutorial->GetTimedDuration(), 3.0f);
    EXPECT_EQ(NextLine().eventId, Snd::HashName("play_dtojump"));

    show->text.clear();
    show->duration = 1.0f;
    tutorial->Hide();
    triggers.FireTrigger("show");
    EXPECT_TRUE(tutorial->IsShown());
    EXPECT_EQ(text->text, "Press %s to jump");
    EXPECT_EQ(audio.CountQueuedLines(), 1u);

    auto* hide = MakeTrigger<Vo::TriggerTutorialText>("", "hide", "");
    hide->hidesTutorial = true;
    NextLine();
    triggers.FireTrigger("hide");
    EXPECT_FALSE(tutorial->IsShown());
    EXPECT_EQ(audio.CountQueuedLines(), 0u);
}

// A relative location is added to the trigger object's position, unrotated; an absolute one
// stands as it is; the orientation is the object's either way.
TEST_F(TriggerEffectTest, TheRespawnPointFollowsTheTriggerObject)
{
    auto* respawn = MakeTrigger<Vo::TriggerRespawnLocation>("", "", "", Hx::Vec3(10, 0, 5));
    const Hx::Mtx33 turned(0, -1, 0, 1, 0, 0, 0, 0, 1);
    respawn->GetOwner()->GetTransform().SetOrient(turned);
    respawn->respawnLocation = Hx::Vec3(1, 2, 3);
    Hx::Vec3 position;
    Hx::Mtx33 orientation;
    ASSERT_TRUE(respawn->GetRespawnPoint(position, orientation));
    EXPECT_EQ(position, Hx::Vec3(11, 2, 8));
    EXPECT_EQ(orientation.GetColumn(0), turned.GetColumn(0));
    respawn->absolutePositioning = true;
    ASSERT_TRUE(respawn->GetRespawnPoint(position, orientation));
    EXPECT_EQ(position, Hx::Vec3(1, 2, 3));
}

// The end of the story swaps the core for its second blueprint in the same pose and colours
// and finishes the level, which starts the at-finish triggers; the second time there is no
// core and nothing happens. It never passes its Outgoing name on.
TEST_F(TriggerEffectTest, TheEndOfTheStorySwapsTheCoreAndFinishesTheLevel)
{
    const char* blueprints = TARVIC_SOURCE_DIR "/tests/data/objects/corecorecore.xml";
    factory.AddBlueprint(blueprints);
    Hx::GameObject* core = factory.CreateObject("corecorecore2");
    ASSERT_NE(core, nullptr);
    core->GetTransform().SetPos(Hx::Vec3(4, 5, 6));
    core->GetTransform().SetScale(Hx::Vec3(2, 2, 2));
    static_cast<RenderMesh*>(core->GetComponent(RenderMesh::ComponentId))->SetColor1(Hx::Vec4(1, 0, 0, 1));
    static_cast<Light*>(core->GetComponent(Light::ComponentId))->SetColor(0, 0, 1, 2);
    factory.SetObjectName(core->GetHandle(), "corecorecore");
    core->Initialize(0);

    MakeTrigger<Vo::TriggerEndStory>("end", "end", "never");
    MakeTrigger("never", "never", "");
    MakeTrigger<Vo::TriggerAtFinish>("finished", "", "");
    triggers.FireTrigger("end");
    EXPECT_EQ(Ran(), "finished");
    EXPECT_EQ(factory.GetGameObject("corecorecore"), nullptr);
    Hx::GameObject* replacement = nullptr;
    for (const Hx::GameObjectTable::Slot& slot : factory.GetObjectTable().GetSlots())
        if (slot.object && slot.object != core && slot.object->GetBlueprintName() == "corecorecore2")
            replacement = slot.object;
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->GetTransform().GetPos(), Hx::Vec3(4, 5, 6));
    EXPECT_EQ(replacement->GetTransform().GetScale(), Hx::Vec3(2, 2, 2));
    EXPECT_EQ(static_cast<RenderMesh*>(replacement->GetComponent(RenderMesh::ComponentId))->color1,
              RenderMesh::PackColor(Hx::Vec4(1, 0, 0, 1)));
    EXPECT_EQ(static_cast<Light*>(replacement->GetComponent(Light::ComponentId))->GetColor(),
              Hx::Vec4(0, 0, 1, 2));

    triggers.FireTrigger("end");
    EXPECT_EQ(Ran(), "");
}

} // namespace
