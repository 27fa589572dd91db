/*
 * Sets up the renderer and runs its frame. VInitialize creates the device, shows a loading
 * picture, then loads resources and builds the buffers and targets. VUpdate advances the clock,
 * picks the camera, moves the particles and derives the matrices from that camera before the
 * material library's frame steps draw. Other code hands in particles through GetStagingSpace and
 * AddStaged, and the next UpdateParticles takes them into the live array.
 */
#include "graphics/GraphicsManager_.h"

#include "graphics/PerspectiveFovRH.h"
#include "graphics/components/Camera.h"
#include "graphics/components/ParticleEmitter.h"
#include "graphics/culling/StaticCullTree.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/IAudioBeat.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "platform/gfx/Buffer.h"
#include "platform/gfx/RingBuffer.h"
#include "platform/gfx/Texture.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>

namespace Vo
{

GraphicsManager_* GraphicsManager_::instance = nullptr;

namespace
{

constexpr float Pi = 3.14159265358979f;

// The fourth member of the vertex element is 0 for every element built here.
Gfx::VertexElement Element(uint16_t stream, uint16_t offset, uint8_t type, uint8_t usage, uint8_t index)
{
    return {stream, offset, type, 0, usage, index};
}

// The full mesh vertex "p3n4ccu2t3b3" on stream 0, then the given per-instance elements.
std::unique_ptr<Gfx::VertexDeclaration> MeshWithInstances(std::vector<Gfx::VertexElement> instance)
{
    using namespace Gfx;
    // Each offset is the sum of the sizes before it: 12 for the position, 16 more for the normal
    // gives 28, 4 for the colour gives 32, and so on to a vertex of 64 bytes.
    std::vector<VertexElement> elements = {Element(0, 0, DeclType_Float3, DeclUsage_Position, 0),
                                           Element(0, 12, DeclType_Float4, DeclUsage_Normal, 0),
                                           Element(0, 28, DeclType_Color, DeclUsage_Color, 0),
                                           Element(0, 32, DeclType_Float2, DeclUsage_TexCoord, 0),
                                           Element(0, 40, DeclType_Float3, DeclUsage_Tangent, 0),
                                           Element(0, 52, DeclType_Float3, DeclUsage_Binormal, 0)};
    elements.insert(elements.end(), instance.begin(), instance.end());
    // The end marker has to follow the instance elements, as Create gets a bare pointer without a
    // count.
    elements.push_back(DeclEnd);
    std::string error;
    return VertexDeclaration::Create(elements.data(), error);
}

} // namespace

// The instance and the debug lists are registered on construction, so both can be reached before
// VInitialize has made a device.
GraphicsManager_::GraphicsManager_()
{
    instance = this;
    Hx::IDebugDraw::SetCurrent(&debugLists);
}

GraphicsManager_::~GraphicsManager_()
{
    // Components still listed keep no link into lists that are gone.
    for (Hx::ComponentList* list : {&culledStaticList, &cameraList, &textList, &lightList, &emitterList})
        list->Clear();
    // The device goes before the video subsystem is shut down. After a VShutdown this is the
    // second call, so ReleaseDevice has to stand being repeated.
    ReleaseDevice();
    if (videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Both globals are cleared just when they still point here, so a manager constructed later
    // keeps its registration.
    if (instance == this)
        instance = nullptr;
    if (Hx::IDebugDraw::GetCurrent() == &debugLists)
        Hx::IDebugDraw::SetCurrent(nullptr);
}

void GraphicsManager_::VShutdown()
{
    ReleaseDevice();
}

// State left from an earlier run is reset before the device is created. Without a device that
// supports shader model 3 it returns early, and VUpdate repeats the same test before it draws.
void GraphicsManager_::VInitialize()
{
    cameraObject = Hx::GameObjectHandle();
    radialColor = Hx::Vec4();
    time = 0.0f;
    liveParticles = 0;
    stagedCount = 0;
    frameCaptureFlag = false;
    frameCaptureMix = 0.0f;
    activeTarget = nullptr;
    materials.passDrawing = true;
    resetExposureChain = true;
    stereo = StereoState();
    Gfx::Stereo::Enable(1);

    CreateDevice();
    if (!device || !device->SupportsShaderModel3())
        return;

    CreateStereoTexture();
    {
        using namespace Gfx;
        // Stream 0 holds the quad's corners. Stream 1 takes 16 + 16 + 4 = 36 bytes per particle,
        // which are the 9 floats of ParticleInstanceFloats that UpdateParticles copies out.
        const VertexElement particle[] = {Element(0, 0, DeclType_Float3, DeclUsage_Position, 0),
                                          Element(0, 12, DeclType_Float2, DeclUsage_TexCoord, 0),
                                          Element(1, 0, DeclType_Float4, DeclUsage_TexCoord, 1),
                                          Element(1, 16, DeclType_Float4, DeclUsage_TexCoord, 2),
                                          Element(1, 32, DeclType_Float1, DeclUsage_TexCoord, 3),
                                          DeclEnd};
        std::string error;
        particleDeclaration = VertexDeclaration::Create(particle, error);
        // This and the two layouts below each fill 64 bytes per instance, the unit in which
        // LockInstances counts; here 48 for three Float4, 8 for two colours and 8 for the half
        // floats.
        instanceDeclaration = MeshWithInstances({Element(1, 0, DeclType_Float4, DeclUsage_TexCoord, 1),
                                                 Element(1, 16, DeclType_Float4, DeclUsage_TexCoord, 2),
                                                 Element(1, 32, DeclType_Float4, DeclUsage_TexCoord, 3),
                                                 Element(1, 48, DeclType_Color, DeclUsage_TexCoord, 4),
                                                 Element(1, 52, DeclType_Color, DeclUsage_TexCoord, 5),
                                                 Element(1, 56, DeclType_Float16_4, DeclUsage_TexCoord, 6)});
        gbufferInstanceDeclaration =
            MeshWithInstances({Element(1, 0, DeclType_Float4, DeclUsage_TexCoord, 1),
                               Element(1, 16, DeclType_Float4, DeclUsage_TexCoord, 2),
                               Element(1, 32, DeclType_Float4, DeclUsage_TexCoord, 3),
                               Element(1, 48, DeclType_Float16_4, DeclUsage_TexCoord, 4),
                               Element(1, 56, DeclType_Float16_4, DeclUsage_TexCoord, 5)});
        lightInstanceDeclaration =
            MeshWithInstances({Element(1, 0, DeclType_Float3, DeclUsage_TexCoord, 1),
                               Element(1, 12, DeclType_Float3, DeclUsage_TexCoord, 2),
                               Element(1, 24, DeclType_Float3, DeclUsage_TexCoord, 3),
                               Element(1, 36, DeclType_Float16_4, DeclUsage_TexCoord, 4),
                               Element(1, 44, DeclType_Float16_4, DeclUsage_TexCoord, 5),
                               Element(1, 52, DeclType_Float3, DeclUsage_TexCoord, 6)});
    }
    RegisterPredefinedParameters();
    // The built-in resources first: the "Default" material's pass draws with the built-in
    // "Default" effect, which is no file.
    Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
    if (resources)
        resources->CreateDefaultResources();
    materials.instancingThreshold = 2;
    materials.CreateDefaultMaterial();
    materials.RegisterPasses();
    materials.BuildFrameSteps();

    device->Clear(Gfx::Clear_ZBuffer | Gfx::Clear_Stencil, 0xFFC80100, 1.0f, 0);
    device->BeginScene();
    if (resources)
        DrawFullscreenQuad(resources->GetEffect("screenload.fx"), resources->GetTexture("loading2.tga"));
    std::printf("printing first loading screen\n");
    device->EndScene();
    // Presented before the preload below, so the loading picture is on screen while that runs.
    device->Present();

    std::printf("resource init\n");
    if (resources)
        resources->PreloadAll();
    GetVertexFormat("p3cc");

    // A failed creation is reported and initialisation goes on.
    exposurePixel = Gfx::Texture::Create(1, 1, 1, Gfx::Format::A16B16G16R16F, false);
    if (!exposurePixel)
        std::printf("fail on texture creation\n");
    for (const char* font :
         {"dejavu.fnt", "hemihead.fnt", "ethon.fnt", "orator.fnt", "nametag.fnt", "popup.fnt"})
        LoadFont(font);

    // The default camera until a camera is chosen.
    projection = PerspectiveFovRH(Pi / 2.0f, 4.0f / 3.0f, 0.1f, 800.0f);
    // Puts the world's origin 10 units in front of the camera, which looks down negative z in a
    // right-handed view.
    view = Hx::Mtx44::Translate(0.0f, 0.0f, -10.0f);

    CreateDeviceBuffers();
    CreateRenderTargets();

    fogColor = Hx::Vec4(0.3f, 0.2f, 0.1f, 0.34f);
    depthFar = 2000.0f;
    fogNear = -100.0f;
    fogFar = 800.0f;
    skyFar = 1600.0f;
    exposure = 1.0f;
    exposureTweak = 1.0f;
    exposureA = 0.1f;
    exposureB = 0.1f;
    exposureColor = Hx::Vec4(0.1f, 0.1f, 0.1f, 1.0f);
    lightMipLevel = 0.0f;
    debugViewMode = 0;
    inputChain = nullptr;
    inputLevel = 0;
    deviceLost = false;
    activeTarget = nullptr;
}

void GraphicsManager_::VUpdate(float dt)
{
    // The core's smoothed frame time replaces the argument, and everything below uses it.
    if (Hx::Core* core = Hx::Core::GetInstance())
        dt = static_cast<float>(core->GetSmoothedFrameTime());
    // A phase from 0 to 1 that comes round every 20 seconds. One subtraction is enough as long as
    // a step is shorter than that.
    time += 0.05f * dt;
    if (time > 1.0f)
        time -= 1.0f;
    frameTime = dt;
    if (const Hx::IAudioBeat* beat = Hx::IAudioBeat::GetInstance())
        audioBeat = beat->VGetTimeSinceBeat();
    drawnTriangles = 0;
    drawCalls = 0;

    // Without a device to draw with, the camera is still chosen and the particles and the sky
    // still move: game code steers by the chosen camera and the particles draw from the game's
    // random numbers, so a game that got no screen plays the run that one with a screen plays.
    bool drawable = device && device->SupportsShaderModel3();
    if (drawable)
    {
        // CheckDevice comes before deviceLost is read, so a loss found now already skips this
        // frame's drawing.
        CheckDevice();
        drawable = !deviceLost;
    }
    if (drawable && !newExposure)
        ReadExposure(dt);
    ReadDeveloperKeys();
    // Comes before the culling, the inverse matrices and the sky objects, which all use the chosen
    // camera.
    ChooseCamera(dt);
    if (drawable)
        CullStatics();
    UpdateParticles(dt);
    CollectTexts();
    inverseProjection = projection.Inverse();
    // With column vectors the right factor applies first: from projection space to view space,
    // then to the world.
    projectionToWorld = inverseView * inverseProjection;
    MoveSkyObjects();
    if (drawable)
    {
        UpdateStereo(false);
        if (drawing)
        {
            NoteDrawingsInPlay();
            BeginFrame();
            materials.RunFrameSteps();
            EndFrame();
        }
        else
            AdaptUndrawn();
    }
    // The renderer's time runs on through the player's pause; the screen texts' stands with the
    // game's and the announcer's, so a line comes back as it stood when play resumes rather than
    // fading out behind the pause page.
    if (Hx::GameStateManager_::GetCurrentMode() != Hx::ActivationPause)
        debugLists.AgeScreenTexts(dt);
}

// The camera of the highest stamp wins; among equal stamps the first listed, and a stamp of
// 0 never. Without a winner the previous matrices stay.
void GraphicsManager_::ChooseCamera(float dt)
{
    unsigned best = 0;
    // An 800x600 back buffer gives 1.333; a height of 0 falls back to 4:3 instead of dividing by
    // zero.
    const float aspect = backBufferSize[1] > 0.0f ? backBufferSize[0] / backBufferSize[1] : 4.0f / 3.0f;
    for (Hx::Component* listed : cameraList)
    {
        Camera* camera = static_cast<Camera*>(listed);
        camera->ComputeView();
        camera->SetProjection(camera->fieldOfView, aspect);
        Hx::GameObject* object = camera->GetOwner();
        // Stamps 3, 7, 7 in list order: the first camera is taken, the second replaces it and the
        // third is passed over. Cameras that lose have still had their matrices computed above.
        if (camera->stamp <= best || !object)
            continue;
        best = camera->stamp;
        view = camera->view;
        projection = camera->projection;
        cameraObject = object->GetHandle();
        Hx::Transform& transform = object->GetTransform();
        inverseView = transform.GetWorld();
        // Turns per-frame amounts into rates: at dt 0.02 the factor is 50. A dt of 0 gives rates
        // of 0 rather than a division by zero.
        const float perSecond = dt > 0.0f ? 1.0f / dt : 0.0f;
        camVel = view.MultVecSR(transform.GetVelocity() * perSecond);
        camRotVel = view.MultVecSR(transform.GetRotation() * perSecond);
        // Cleared after it was read for camRotVel, so the same rotation is not counted again next
        // frame.
        transform.SetRotation(Hx::Vec3());
    }
}

void GraphicsManager_::MoveSkyObjects()
{
    Hx::Factory_* factory = G::Factory;
    if (!factory)
        return;
    // With column-vector matrices the fourth column holds the translation, here the camera's
    // position in the world.
    const Hx::Vec3 eye = inverseView.GetColumnVec3(3);
    if (Hx::GameObject* sky = factory->GetGameObject("skybox"))
    {
        sky->GetTransform().SetPos(eye);
        sky->GetTransform().UpdateHierarchy();
    }
    if (Hx::GameObject* ground = factory->GetGameObject("vararav"))
    {
        Hx::Transform& transform = ground->GetTransform();
        // Follows the camera in x and y and keeps its own height z.
        transform.SetPos(Hx::Vec3(eye.x, eye.y, transform.GetLocalPos().z));
        transform.UpdateHierarchy();
    }
}

void GraphicsManager_::ClearRadialEffect()
{
    radialColor = Hx::Vec4();
    frameCaptureMix = 0.0f;
}

// Works in a fixed order: move and drop the live particles, append the staged ones, let the
// emitters add theirs, then copy. New particles are thus first moved in the next update.
void GraphicsManager_::UpdateParticles(float dt)
{
    for (unsigned i = 0; i < liveParticles;)
    {
        float* f = particles[i].f;
        f[0] += dt * f[9];
        f[1] += dt * f[10];
        // The speed f[11] changes before f[2] uses it: from 0, with f[12] at -10 and dt 0.1, it
        // becomes -1 and f[2] falls by 0.1 in this same step.
        f[11] += dt * f[12];
        f[2] += dt * f[11];
        f[3] += dt * f[16];
        f[4] += dt * f[14];
        f[8] += dt * f[15];
        // f[13] is the remaining life; reaching exactly 0 already ends the particle.
        f[13] -= dt;
        if (f[13] <= 0.0f)
            // The last particle takes the slot and is moved in this same pass.
            particles[i] = particles[--liveParticles];
        else
            ++i;
    }
    // What does not fit is dropped, since the staging count is reset below: with 24990 live and 30
    // staged, 10 are taken and 20 are lost.
    const unsigned taken = std::min(stagedCount, MaxParticles - liveParticles);
    std::copy(stagedParticles, stagedParticles + taken, particles + liveParticles);
    liveParticles += taken;
    stagedCount = 0;
    // Emitters share the room left after the staged particles, in list order. The count each
    // returns must not exceed the room it was given, or liveParticles would run past the arrays.
    for (Hx::Component* emitter : emitterList)
        liveParticles +=
            ParticleEmitter::EmitParticles(*static_cast<ParticleEmitter*>(emitter), dt,
                                           particles + liveParticles, MaxParticles - liveParticles);
    // Packs the first 9 floats of each particle without gaps, so particle 2 starts at float 18.
    // The speeds and the remaining life stay behind.
    for (unsigned i = 0; i < liveParticles; ++i)
        std::copy(particles[i].f, particles[i].f + ParticleInstanceFloats,
                  particleInstanceData + i * ParticleInstanceFloats);
}

// The caller writes at most `room` particles at the returned place and then reports them with
// AddStaged; until then a second call returns the same place. When staging is full, `room` is 0
// and nothing may be written.
Particle* GraphicsManager_::GetStagingSpace(unsigned& room)
{
    room = MaxParticles - stagedCount;
    return stagedParticles + stagedCount;
}

void GraphicsManager_::AddStaged(unsigned count)
{
    // Clamped so that the count stays within the staging array: with 24999 staged, a count of 5
    // adds 1.
    stagedCount += std::min(count, MaxParticles - stagedCount);
}

} // namespace Vo
