#include "gameplay/cameras/CameraPanLogic.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "tests/gameplay/ViewerFixture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace
{

using CameraPans = ViewerFixture;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A camera with the pans of that XML, read through the data stream.
CameraPanLogic* MakePans(Hx::Factory_& factory, const std::string& xml)
{
    Hx::GameObject* object = factory.CreateGameObject();
    object->AddComponent<Camera>();
    auto* pans = object->AddComponent<CameraPanLogic>();
    object->Initialize(0);
    const std::unique_ptr<Hx::HexialDataMap> data(Hx::HexialDataMap::parseXmlFromBuffer(xml.c_str()));
    EXPECT_TRUE(data) << xml;
    if (data)
    {
        Hx::HexialInStream in(data->getRoot());
        pans->Serialize(&in, "CameraPanLogic");
    }
    return pans;
}

std::string Pan(char letter, const Hx::Vec3& start, const Hx::Vec3& end, float speed)
{
    std::ostringstream xml;
    xml << "<Vector3 name=\"PosStart" << letter << "\"><Float value=\"" << start.x << "\" /><Float value=\""
        << start.y << "\" /><Float value=\"" << start.z << "\" /></Vector3>"
        << "<Vector3 name=\"PosEnd" << letter << "\"><Float value=\"" << end.x << "\" /><Float value=\""
        << end.y << "\" /><Float value=\"" << end.z << "\" /></Vector3>"
        << "<Matrix3x3 name=\"Ori" << letter << "\">";
    for (int i = 0; i < 9; ++i)
        xml << "<Float value=\"" << (i % 4 == 0 ? 1 : 0) << "\" />";
    xml << "</Matrix3x3><Float name=\"Speed" << letter << "\" value=\"" << speed << "\" />";
    return xml.str();
}

// Three pans of length 10 at speed 5, played in order: each lasts 2 s of the engine's frame
// time, also while the game is paused (frame time 0); every change asks for a captured frame,
// shows no mix in that frame, then fades the capture out at the fade speed (2 a second); after C
// comes A again.
TEST_F(CameraPans, PlayAllRunsThePansInOrderCrossFadingAtEachChange)
{
    PutViewerAt(Hx::Vec3());
    CameraPanLogic* pans =
        MakePans(*factory, "<CameraPanLogic version=\"0\"><Integer name=\"PanCount\" value=\"3\" />"
                           "<Float name=\"FadeSpeed\" value=\"2\" />" +
                               Pan('A', {0, 0, 0}, {10, 0, 0}, 5) + Pan('B', {0, 10, 0}, {0, 20, 0}, 5) +
                               Pan('C', {0, 0, 10}, {0, 0, 20}, 5) + "</CameraPanLogic>");
    ASSERT_EQ(pans->pans.size(), 3u);
    EXPECT_FLOAT_EQ(pans->pans[1].inverseLength, 0.1f);
    pans->StartPan();
    const float T = static_cast<float>(core->GetSmoothedFrameTime());
    ASSERT_GT(T, 0.0f);
    const int perPan = static_cast<int>(2.0f / T);
    Hx::Transform& transform = pans->GetOwner()->GetTransform();
    for (unsigned expected : {0u, 1u, 2u, 0u})
    {
        SCOPED_TRACE(expected);
        // Placed where the pan starts, moving on at 5 a second.
        graphics->frameCaptureFlag = false;
        for (int frame = 0; frame < perPan - 3; ++frame)
        {
            pans->VUpdate(0.0f);
            ASSERT_EQ(pans->activePanIndex, expected) << frame;
        }
        const CameraPanLogic::Pan& pan = pans->pans[expected];
        EXPECT_VEC3_NEAR(pan.start + (pan.end - pan.start) * (pans->t - 0.5f * T), transform.GetLocalPos(),
                         1e-3f);
        EXPECT_FALSE(graphics->frameCaptureFlag);
        int frames = 0;
        while (pans->activePanIndex == expected && frames++ < 6)
            pans->VUpdate(0.0f);
        EXPECT_TRUE(graphics->frameCaptureFlag);
        EXPECT_EQ(graphics->frameCaptureMix, 0.0f);
        EXPECT_FLOAT_EQ(pans->w, 1.0f - 2.0f * T);
        pans->VUpdate(0.0f);
        EXPECT_FLOAT_EQ(graphics->frameCaptureMix, 1.0f - 2.0f * T);
    }
}

// A pan whose ends coincide, at speed 0, shows one frame and gives way to the next: nothing
// divides by its zero length.
TEST_F(CameraPans, AZeroLengthPanAtSpeedZeroEndsAtOnce)
{
    PutViewerAt(Hx::Vec3());
    CameraPanLogic* pans =
        MakePans(*factory, "<CameraPanLogic version=\"0\"><Integer name=\"PanCount\" value=\"2\" />"
                           "<Float name=\"FadeSpeed\" value=\"1\" />" +
                               Pan('A', {3, 4, 5}, {3, 4, 5}, 0) + Pan('B', {0, 0, 0}, {10, 0, 0}, 1) +
                               "</CameraPanLogic>");
    pans->StartPan();
    Hx::Transform& transform = pans->GetOwner()->GetTransform();
    pans->VUpdate(0.0f);
    EXPECT_VEC3_NEAR(Hx::Vec3(3, 4, 5), transform.GetLocalPos(), 0.0f);
    EXPECT_EQ(pans->activePanIndex, 1u);
    EXPECT_EQ(pans->t, 0.0f);
    pans->VUpdate(0.0f);
    EXPECT_VEC3_NEAR(Hx::Vec3(0, 0, 0), transform.GetLocalPos(), 0.0f);
    EXPECT_TRUE(std::isfinite(pans->t));
}

// One pan prints as 26 lines: the header, the count and the fade speed, 22 lines of the pan,
// the closing line; the block reads back as the same pans. Past the 26th pan the keys go on
// with the next characters ("[" for the 27th).
TEST_F(CameraPans, TheXmlBlockReadsBackAsTheSamePans)
{
    CameraPanLogic* pans =
        MakePans(*factory, "<CameraPanLogic version=\"0\"><Integer name=\"PanCount\" value=\"1\" />"
                           "<Float name=\"FadeSpeed\" value=\"1.5\" />" +
                               Pan('A', {1, 2, 3}, {4, 5, 6}, 0.25f) + "</CameraPanLogic>");
    const std::string block = pans->XmlBlock();
    const std::string expected = "<CameraPanLogic version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\" >\n"
                                 "<Integer name=\"PanCount\" value=\"1\" />\n"
                                 "<Float name=\"FadeSpeed\" value=\"1.500000\" />\n"
                                 "<Vector3 name=\"PosStartA\" >\n"
                                 "\t<Float value=\"1.000000\" />\n\t<Float value=\"2.000000\" />\n"
                                 "\t<Float value=\"3.000000\" />\n</Vector3>\n"
                                 "<Vector3 name=\"PosEndA\" >\n"
                                 "\t<Float value=\"4.000000\" />\n\t<Float value=\"5.000000\" />\n"
                                 "\t<Float value=\"6.000000\" />\n</Vector3>\n"
                                 "<Matrix3x3 name=\"OriA\" >\n"
                                 "\t<Float value=\"1.000000\" />\n\t<Float value=\"0.000000\" />\n"
                                 "\t<Float value=\"0.000000\" />\n\t<Float value=\"0.000000\" />\n"
                                 "\t<Float value=\"1.000000\" />\n\t<Float value=\"0.000000\" />\n"
                                 "\t<Float value=\"0.000000\" />\n\t<Float value=\"0.000000\" />\n"
                                 "\t<Float value=\"1.000000\" />\n</Matrix3x3>\n"
                                 "<Float name=\"SpeedA\" value=\"0.250000\" />\n"
                                 "</CameraPanLogic>\n";
    EXPECT_EQ(block, expected);
    EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 26);

    for (int i = 1; i < 27; ++i)
    {
        pans->AddPan();
        pans->pans.back().start = Hx::Vec3(static_cast<float>(i), 0.0f, 0.0f);
        pans->pans.back().speed = static_cast<float>(i);
    }
    const std::string many = pans->XmlBlock();
    EXPECT_NE(many.find("name=\"PosStart[\""), std::string::npos);
    CameraPanLogic* back = MakePans(*factory, many);
    ASSERT_EQ(back->pans.size(), 27u);
    EXPECT_EQ(back->fadeSpeed, 1.5f);
    for (size_t i = 0; i < 27; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_VEC3_NEAR(pans->pans[i].start, back->pans[i].start, 1e-6f);
        EXPECT_VEC3_NEAR(pans->pans[i].end, back->pans[i].end, 1e-6f);
        EXPECT_EQ(back->pans[i].speed, pans->pans[i].speed);
    }
}

// The author's buttons: the start and end points come from the current camera with its
// orientation; "AddPan" copies the active pan and makes the copy active; "RemovePan" keeps the
// last pan; the index left past the end is brought back to the last pan when next used; the
// viewer camera is placed at the active pan's start.
TEST_F(CameraPans, TheButtonsEditThePansFromTheCurrentCamera)
{
    CameraPanLogic* pans =
        MakePans(*factory, "<CameraPanLogic version=\"0\"><Integer name=\"PanCount\" value=\"1\" />"
                           "<Float name=\"FadeSpeed\" value=\"1\" />" +
                               Pan('A', {0, 0, 0}, {1, 0, 0}, 1) + "</CameraPanLogic>");
    const Hx::Mtx33 turned = Hx::Mtx33::RotateZ(0.5f);
    PutViewerAt(Hx::Vec3(0.0f, 0.0f, 5.0f), turned);
    pans->SetStartPoint();
    PutViewerAt(Hx::Vec3(0.0f, 0.0f, 9.0f), turned);
    pans->SetEndPoint();
    EXPECT_VEC3_NEAR(Hx::Vec3(0, 0, 5), pans->pans[0].start, 0.0f);
    EXPECT_VEC3_NEAR(Hx::Vec3(0, 0, 9), pans->pans[0].end, 0.0f);
    EXPECT_FLOAT_EQ(pans->pans[0].inverseLength, 0.25f);
    EXPECT_FLOAT_EQ(pans->pans[0].orientation.m[1], turned.m[1]);

    pans->RemovePan();
    EXPECT_EQ(pans->pans.size(), 1u);
    pans->AddPan();
    pans->AddPan();
    ASSERT_EQ(pans->pans.size(), 3u);
    EXPECT_EQ(pans->activePanIndex, 2u);
    EXPECT_VEC3_NEAR(Hx::Vec3(0, 0, 9), pans->pans[2].end, 0.0f);
    pans->RemovePan();
    EXPECT_EQ(pans->pans.size(), 2u);
    EXPECT_EQ(pans->activePanIndex, 2u);
    ASSERT_NE(pans->ActivePan(), nullptr);
    EXPECT_EQ(pans->activePanIndex, 1u);

    Hx::GameObject* editor = factory->CreateObject("ViewerCamera");
    ASSERT_NE(editor, nullptr);
    editor->Initialize(0);
    editor->NameObject("ViewerCamera");
    pans->CameraToStartPoint();
    EXPECT_VEC3_NEAR(Hx::Vec3(0, 0, 5), editor->GetTransform().GetLocalPos(), 0.0f);
    EXPECT_EQ(pans->playState, CameraPanLogic::Stopped);
}

// A pan count the keys cannot name is held to what they can, with one warning.
TEST_F(CameraPans, APanCountPastTheKeysIsHeld)
{
    CaptureStderr();
    CameraPanLogic* pans = MakePans(*factory, "<CameraPanLogic version=\"0\"><Integer name=\"PanCount\" "
                                              "value=\"100000\" /><Float name=\"FadeSpeed\" value=\"1\" />"
                                              "</CameraPanLogic>");
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(pans->pans.size(), static_cast<size_t>(CameraPanLogic::MaxPans));
    EXPECT_NE(log.find("\"PanCount\" 100000"), std::string::npos) << log;
}

} // namespace
