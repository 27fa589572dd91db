/*
 * Plays a list of straight camera moves and lets them be edited through tweak-bar buttons. The
 * play and stop methods set playState and t; VUpdate reads them, poses the owner, advances t and,
 * when a pan ends, requests a frame capture that w then fades out over the next pan. Code that
 * needs the current pan goes through ActivePan, which repairs activePanIndex first. Whatever
 * changes a pan's start or end has to call ComputeInverseLength, because VUpdate steps t by that
 * cached value. VSerialize and XmlBlock share their keys and have to change together.
 */
#include "gameplay/cameras/CameraPanLogic.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/data/IDataStream.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{

// Index 0 gives "PosStartA" for the base "PosStart", index 25 "PosStartZ" and index 26
// "PosStart[".
std::string Key(const char* base, size_t index)
{
    return std::string(base) + static_cast<char>('A' + index);
}

// The format must take exactly one double. snprintf cuts a line off at 127 characters; even the
// largest float printed with %f needs fewer than 50.
void AppendLine(std::string& text, const char* format, double value)
{
    char line[128];
    std::snprintf(line, sizeof line, format, value);
    text += line;
}

void AppendLine(std::string& text, const char* format, const char* key)
{
    char line[128];
    std::snprintf(line, sizeof line, format, key);
    text += line;
}

} // namespace

void CameraPanLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitUnsigned(&activePanIndex, "active_pan_index_", 0, nullptr);
    visitor->VVisitFloat(&fadeSpeed, "fade_speed_", nullptr);
    // Speed goes through callbacks instead of a field pointer because the pan it belongs to
    // changes with the index, and adding pans can move the vector's storage. Without pans it reads
    // as 0 and a written value is dropped.
    visitor->VVisitMathProperty(
        [](const void* value, void* self)
        {
            if (Pan* pan = static_cast<CameraPanLogic*>(self)->ActivePan())
                pan->speed = *static_cast<const float*>(value);
        },
        [](void* value, void* self)
        {
            const Pan* pan = static_cast<CameraPanLogic*>(self)->ActivePan();
            *static_cast<float*>(value) = pan ? pan->speed : 0.0f;
        },
        3, "Speed", this, " step = 0.04 ");
    visitor->VVisitButton([](void* self) { static_cast<CameraPanLogic*>(self)->PlayActivePan(); },
                          "PlayActive", this, nullptr);
    visitor->VVisitButton([](void* self) { static_cast<CameraPanLogic*>(self)->StartPan(); }, "PlayAll", this,
                          nullptr);
    visitor->VVisitButton([](void* self) { static_cast<CameraPanLogic*>(self)->Stop(); }, "Stop", this,
                          nullptr);
    visitor->VVisitButton([](void* self) { static_cast<CameraPanLogic*>(self)->GoToThisCamera(); },
                          "GoToThisCamera", this, nullptr);
    visitor->VVisitButton([](void* self) { static_cast<CameraPanLogic*>(self)->GoToEditorCamera(); },
                          "GoToEditorCamera", this, nullptr);
    visitor->VVisitButton([](void* self) { static_cast<CameraPanLogic*>(self)->CameraToStartPoint(); },
                          "CameraToStartPoint", this, nullptr);
    visitor->VVisitButton([](void* self) { static_cast<CameraPanLogic*>(self)->CameraToEndPoint(); },
                          "CameraToEndPoint", this, nullptr);
    visitor->VVisitButton([](void* self) { static_cast<CameraPanLogic*>(self)->SetStartPoint(); },
                          "SetStartPoint", this, nullptr);
    visitor->VVisitButton([](void* self) { static_cast<CameraPanLogic*>(self)->SetEndPoint(); },
                          "SetEndPoint", this, nullptr);
    visitor->VVisitButton([](void* self) { static_cast<CameraPanLogic*>(self)->AddPan(); }, "AddPan", this,
                          nullptr);
    visitor->VVisitButton([](void* self) { static_cast<CameraPanLogic*>(self)->RemovePan(); }, "RemovePan",
                          this, nullptr);
    visitor->VVisitButton([](void* self) { static_cast<CameraPanLogic*>(self)->WriteXmlBlock(); },
                          "SaveObject", this, nullptr);
}

void CameraPanLogic::VLoad(Data::IDataStream&, unsigned version)
{
    if (version != 0)
        std::printf("unrecognized version on CameraPanLogic::VLoad <%u>\n", version);
}

// Resets only the playback state; the pans and fadeSpeed keep their values. Nothing plays until
// StartPan or PlayActivePan is called.
void CameraPanLogic::VInitialize(int)
{
    t = 0.0f;
    w = 0.0f;
    playState = Stopped;
    activePanIndex = 0;
}

// The inverse turns a speed in units per second into progress per second: with ends 50 units apart
// it is 0.02, so a speed of 5 moves t by 0.1 a second and the pan lasts 10 seconds.
void CameraPanLogic::ComputeInverseLength(Pan& pan)
{
    const float length = (pan.end - pan.start).Length();
    pan.inverseLength = length > 0.0f ? 1.0f / length : std::numeric_limits<float>::infinity();
}

void CameraPanLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    int count = static_cast<int>(pans.size());
    stream->Serialize(count, "PanCount", "Integer");
    if (count < 0 || count > MaxPans)
    {
        // One warning per component, however often it is serialised.
        if (!countReported)
        {
            countReported = true;
            Debug::Warning(2, __FILE__, __LINE__, "CameraPanLogic::VSerialize",
                           "\"PanCount\" %d is outside 0 to %d; clamped", count, MaxPans);
        }
        count = std::clamp(count, 0, MaxPans);
    }
    // The list takes its final size before the loop, which runs over pans.size(). When writing,
    // the list is left as it is.
    if (!stream->IsWriting())
        pans.resize(static_cast<size_t>(count));
    stream->Serialize(fadeSpeed, "FadeSpeed", "Float");
    for (size_t i = 0; i < pans.size(); ++i)
    {
        Pan& pan = pans[i];
        Hx::SerializeVec3(pan.start, Key("PosStart", i).c_str(), stream);
        Hx::SerializeVec3(pan.end, Key("PosEnd", i).c_str(), stream);
        Hx::SerializeMtx33(pan.orientation, Key("Ori", i).c_str(), stream);
        stream->Serialize(pan.speed, Key("Speed", i).c_str(), "Float");
        // The inverse length has no key in the stream, so it is derived again from the points just
        // read.
        ComputeInverseLength(pan);
    }
}

// The pointer refers into the vector, so it must not be kept across AddPan, RemovePan or a load.
CameraPanLogic::Pan* CameraPanLogic::ActivePan()
{
    if (pans.empty())
        return nullptr;
    // The tweak bar can set any index, and RemovePan can leave it one past the end. With 3 pans an
    // index of 7 becomes 2.
    if (activePanIndex >= pans.size())
        activePanIndex = static_cast<unsigned>(pans.size() - 1);
    return &pans[activePanIndex];
}

Camera* CameraPanLogic::OwnCamera() const
{
    return owner ? static_cast<Camera*>(owner->GetComponent(Camera::ComponentId)) : nullptr;
}

Hx::GameObject* CameraPanLogic::ViewerCamera()
{
    return G::Factory ? G::Factory->GetGameObject("ViewerCamera") : nullptr;
}

// Playback begins with the pan that is active now, not with the first one. If the owner has no
// camera component, the owner still moves but the current camera does not change.
void CameraPanLogic::StartPan()
{
    GoToThisCamera();
    t = 0.0f;
    playState = PlayAll;
}

void CameraPanLogic::PlayActivePan()
{
    GoToThisCamera();
    t = 0.0f;
    playState = PlayActive;
}

// The index is kept, so a later start resumes with the same pan from its beginning. w is kept too,
// but VUpdate holds the mix at 0 while stopped.
void CameraPanLogic::Stop()
{
    GoToEditorCamera();
    t = 0.0f;
    playState = Stopped;
}

void CameraPanLogic::GoToThisCamera()
{
    if (Camera* camera = OwnCamera())
        camera->Activate();
}

void CameraPanLogic::GoToEditorCamera()
{
    Hx::GameObject* viewer = ViewerCamera();
    if (auto* camera = viewer ? static_cast<Camera*>(viewer->GetComponent(Camera::ComponentId)) : nullptr)
        camera->Activate();
}

void CameraPanLogic::CameraToStartPoint()
{
    // Stop comes first because it makes the viewer camera current, and that is the camera moved
    // below; a running pan would otherwise stay on screen.
    Stop();
    Hx::GameObject* viewer = ViewerCamera();
    if (const Pan* pan = ActivePan(); pan && viewer)
    {
        viewer->GetTransform().SetPos(pan->start);
        viewer->GetTransform().SetOrient(pan->orientation);
    }
}

void CameraPanLogic::CameraToEndPoint()
{
    Stop();
    Hx::GameObject* viewer = ViewerCamera();
    if (const Pan* pan = ActivePan(); pan && viewer)
    {
        viewer->GetTransform().SetPos(pan->end);
        viewer->GetTransform().SetOrient(pan->orientation);
    }
}

// Takes the pose of whichever camera is current, which need not be the viewer camera. A pan has a
// single orientation, so the later call of SetStartPoint and SetEndPoint decides it for the whole
// pan.
void CameraPanLogic::SetStartPoint()
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    Hx::GameObject* current = graphics ? graphics->GetCameraObject().getNonConst() : nullptr;
    Pan* pan = ActivePan();
    if (!current || !pan)
        return;
    pan->start = current->GetTransform().GetPos();
    pan->orientation = current->GetTransform().GetWorldOrient();
    ComputeInverseLength(*pan);
}

void CameraPanLogic::SetEndPoint()
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    Hx::GameObject* current = graphics ? graphics->GetCameraObject().getNonConst() : nullptr;
    Pan* pan = ActivePan();
    if (!current || !pan)
        return;
    pan->end = current->GetTransform().GetPos();
    pan->orientation = current->GetTransform().GetWorldOrient();
    ComputeInverseLength(*pan);
}

// The new pan is a copy of the active one, added at the end of the list and made active. An empty
// list stays empty, as there is nothing to copy: the first pan has to come from serialised data.
void CameraPanLogic::AddPan()
{
    const Pan* pan = ActivePan();
    if (!pan || pans.size() >= static_cast<size_t>(MaxPans))
        return;
    const Pan copy = *pan;
    pans.push_back(copy);
    activePanIndex = static_cast<unsigned>(pans.size() - 1);
}

void CameraPanLogic::RemovePan()
{
    // The last remaining pan is kept, since AddPan needs one to copy. ActivePan is called here for
    // its side effect as well: it brings the index into range, without which the erase below could
    // point past the end.
    if (pans.size() < 2 || !ActivePan())
        return;
    // The index stays, so the following pan becomes active. After removing the last of 3 it is 2
    // with 2 pans left, and the next ActivePan call makes it 1.
    pans.erase(pans.begin() + activePanIndex);
}

// Builds the text by hand in the order VSerialize visits the values. Floats are written with %f,
// so they keep six decimals. The inverse length is left out, as loading derives it again.
std::string CameraPanLogic::XmlBlock() const
{
    std::string text = "<CameraPanLogic version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\" >\n";
    char line[64];
    std::snprintf(line, sizeof line, "<Integer name=\"PanCount\" value=\"%u\" />\n",
                  static_cast<unsigned>(pans.size()));
    text += line;
    AppendLine(text, "<Float name=\"FadeSpeed\" value=\"%f\" />\n", fadeSpeed);
    for (size_t i = 0; i < pans.size(); ++i)
    {
        const Pan& pan = pans[i];
        // The entries refer to the pan's vectors without copying them, which holds because both
        // live through this turn of the loop.
        const struct
        {
            const char* base;
            const Hx::Vec3& point;
        } points[] = {{"PosStart", pan.start}, {"PosEnd", pan.end}};
        for (const auto& point : points)
        {
            AppendLine(text, "<Vector3 name=\"%s\" >\n", Key(point.base, i).c_str());
            for (const float value : {point.point.x, point.point.y, point.point.z})
                AppendLine(text, "\t<Float value=\"%f\" />\n", value);
            text += "</Vector3>\n";
        }
        AppendLine(text, "<Matrix3x3 name=\"%s\" >\n", Key("Ori", i).c_str());
        for (int element = 0; element < 9; ++element)
            AppendLine(text, "\t<Float value=\"%f\" />\n", pan.orientation.m[element]);
        text += "</Matrix3x3>\n";
        const std::string speedKey = Key("Speed", i);
        // This line needs a key and a value at once, which neither AppendLine overload takes.
        char speed[128];
        std::snprintf(speed, sizeof speed, "<Float name=\"%s\" value=\"%f\" />\n", speedKey.c_str(),
                      static_cast<double>(pan.speed));
        text += speed;
    }
    text += "</CameraPanLogic>\n";
    return text;
}

void CameraPanLogic::WriteXmlBlock() const
{
    std::fputs(XmlBlock().c_str(), stdout);
    // The flush makes the block appear at once, even when stdout is buffered.
    std::fflush(stdout);
}

void CameraPanLogic::DrawActivePan()
{
    const Pan* pan = ActivePan();
    if (!pan)
        return;
    const Hx::Vec3 cyan(0.0f, 1.0f, 1.0f);
    DebugSetLineColor(cyan);
    DebugSetShapeColor(cyan);
    DebugDrawPoint(pan->start);
    DebugDrawPoint(pan->end);
    DebugDrawLine(pan->start, pan->end);
}

// The order within a frame matters: the pose uses t from before this frame's step, so a pan's
// first frame shows exactly its start, and the capture is requested in the frame that shows the
// old pan's last pose.
void CameraPanLogic::VUpdate(float dt)
{
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause && playState == Stopped)
        DrawActivePan();
    Pan* pan = ActivePan();
    if (playState == Stopped || !pan || !owner)
    {
        // Clears the mix that a pan stopped in the middle of its cross-fade would leave on screen.
        if (graphics)
            graphics->frameCaptureMix = 0.0f;
        return;
    }
    // The engine's frame time runs on while the game is paused, and so do the pans.
    const Hx::Core* core = Hx::Core::GetInstance();
    const float frameTime = core ? static_cast<float>(core->GetSmoothedFrameTime()) : dt;
    Hx::Transform& transform = owner->GetTransform();
    transform.SetPos(pan->start * (1.0f - t) + pan->end * t);
    transform.SetOrient(pan->orientation);
    // A pan whose ends coincide has nowhere to go (and its infinite inverse length times a
    // speed of 0 has no value): it shows for one frame and ends.
    if (std::isinf(pan->inverseLength))
        t = 2.0f;
    else
        t += pan->speed * pan->inverseLength * frameTime;
    // What t has gone beyond 1 is dropped, so the next pan begins at its own start and not a
    // little way in.
    if (t > 1.0f)
    {
        if (graphics)
            graphics->frameCaptureFlag = true;
        t = 0.0f;
        w = 1.0f;
        // The remainder leads from the last pan back to the first: with 3 pans, index 2 is
        // followed by 0. PlayActive leaves the index alone and so repeats its pan.
        if (playState == PlayAll)
            activePanIndex = static_cast<unsigned>((activePanIndex + 1) % pans.size());
    }
    // A w of exactly 1 marks the frame being captured, which has to show the live view and not an
    // older capture. With a fadeSpeed of 0, w stays at 1 after a change, so the mix stays 0 and
    // the pans simply cut.
    if (graphics)
        graphics->frameCaptureMix = w == 1.0f ? 0.0f : w;
    // Lowered after the mix is written, so the first covered frame is the next one: with a
    // fadeSpeed of 2 and frames of 0.02 seconds its mix is 0.96, and the fade takes half a second.
    w = std::max(0.0f, w - fadeSpeed * frameTime);
}
