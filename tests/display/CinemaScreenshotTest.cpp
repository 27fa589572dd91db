#include "gameplay/cinema/CinemaManager.h"
#include "gameplay/cinema/SkipIntroLogic.h"
#include "hexmoor/input/InputRecording.h"
#include "hexmoor/objects/GameObject.h"
#include "tests/display/MenuScreens.h"

namespace
{

using CinemaScreens = MenuScreens;

// The campaign intro's text as a player meets it four seconds in, with the game's story: the
// typed column at the lower left with the oldest lines faded, the caption at the upper right,
// and the skip hint, worded for the pad just pressed, at the lower right; all of it inside the
// window, at either shape.
TEST_F(CinemaScreens, TheTypedColumnCaptionAndSkipHintStayInsideTheWindow)
{
    factory.RegisterComponent("SkipIntroLogic", Hx::CID_SkipIntroLogic,
                              new Hx::ComponentCreator<Vo::SkipIntroLogic>);
    factory.AddBlueprint("Objects/hud_cinema.xml");
    factory.AddBlueprint("Objects/skip_intro_text.xml");
    Hx::InputRecording keys;
    std::string error;
    ASSERT_TRUE(keys.Parse("1\n2 xpad1_A\n", "keys", error)) << error;
    for (const Shape& size : Shapes)
    {
        SCOPED_TRACE(size.tag);
        UseWindowSize(size.width, size.height);
        Vo::CinemaManager cinema;
        cinema.LoadConfig();
        cinema.StartIntro();
        cinema.SelectScene(Vo::CinemaManager::UpTheBlueBuilding);
        cinema.ShowTimedText(0, true);
        Hx::GameObject* hint = factory.CreateObject("skip_intro_text");
        ASSERT_NE(hint, nullptr);
        hint->Initialize(0);
        auto* skip = static_cast<Vo::SkipIntroLogic*>(hint->GetComponent(Hx::CID_SkipIntroLogic));
        Hx::Input_::SetReplay(&keys);
        for (int frame = 0; frame < 256; ++frame)
        {
            input.VUpdate(1.0f / 64.0f);
            cinema.Update(1.0f / 64.0f);
            if (frame == 1)
                skip->VUpdate(0.0f);
        }
        Hx::Input_::SetReplay(nullptr);
        KeepPicture("cinema_intro", size);

        const float w = graphics->backBufferSize[0];
        const float h = graphics->backBufferSize[1];
        int drawn = 0;
        for (const Text* text : graphics->hudTexts)
        {
            Box box;
            if (text->color.w <= 0.05f || text->drawMode != Text::DrawHud || !TextBox(*text, box))
                continue;
            SCOPED_TRACE(box.what);
            EXPECT_TRUE(box.Inside(w, h))
                << box.left << " " << box.right << " " << box.bottom << " " << box.top;
            ++drawn;
        }
        // Four lines typed or typing (one of them empty), the caption and the hint.
        EXPECT_EQ(drawn, 6);
        EXPECT_EQ(static_cast<Text*>(hint->GetComponent(Hx::CID_Text))->text, "Hold %Y| to Skip");
        cinema.DestroyIntroObjects();
        hint->Destroy();
        factory.VUpdate(0.0f);
    }
}

} // namespace
