#include "graphics/GraphicsManager_.h"

#include "hexmoor/input/Window_.h"

#include "graphics/DebugDrawLists.h"
#include "graphics/ExposureAdaptation.h"
#include "graphics/IGuiRenderer.h"
#include "graphics/ObjMeshReader.h"
#include "graphics/PerspectiveFovRH.h"
#include "graphics/components/Camera.h"
#include "graphics/components/Light.h"
#include "graphics/resources/EffectResource.h"
#include "graphics/resources/MeshResource.h"
#include "graphics/resources/RawMeshCorner.h"
#include "graphics/resources/ResourceManager_.h"
#include "graphics/resources/TextureResource.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/core/IAudioBeat.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/input/Input_.h"
#include "platform/PathResolver.h"
#include "platform/TimeSource.h"
#include "platform/WriteFileAtomically.h"
#include "platform/gfx/Buffer.h"
#include "platform/gfx/HalfFloat.h"
#include "platform/gfx/RingBuffer.h"
#include "platform/gfx/SaveSurfaceToFile.h"
#include "platform/gfx/Texture.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Vo
{

GraphicsManager_* GraphicsManager_::instance = nullptr;

namespace
{

constexpr unsigned InstanceBufferBytes = 262144;
constexpr unsigned MaxInstancesPerDraw = 256;
constexpr float Pi = 3.14159265358979f;
constexpr unsigned ParticleInstanceBytes = 900000;
constexpr unsigned DynamicVertexBytes = 12288;

Gfx::VertexElement Element(uint16_t stream, uint16_t offset, uint8_t type, uint8_t usage, uint8_t index)
{
    return {stream, offset, type, 0, usage, index};
}

// The full mesh vertex "p3n4ccu2t3b3" on stream 0, then the given per-instance elements.
std::unique_ptr<Gfx::VertexDeclaration> MeshWithInstances(std::vector<Gfx::VertexElement> instance)
{
    using namespace Gfx;
    std::vector<VertexElement> elements = {Element(0, 0, DeclType_Float3, DeclUsage_Position, 0),
                                           Element(0, 12, DeclType_Float4, DeclUsage_Normal, 0),
                                           Element(0, 28, DeclType_Color, DeclUsage_Color, 0),
                                           Element(0, 32, DeclType_Float2, DeclUsage_TexCoord, 0),
                                           Element(0, 40, DeclType_Float3, DeclUsage_Tangent, 0),
                                           Element(0, 52, DeclType_Float3, DeclUsage_Binormal, 0)};
    elements.insert(elements.end(), instance.begin(), instance.end());
    elements.push_back(DeclEnd);
    std::string error;
    return VertexDeclaration::Create(elements.data(), error);
}

const char* const predefinedNames[] = {
    "ModelWorld",     "WorldModel",      "ModelView",        "ModelProj",   "WorldView",
    "ViewWorld",      "WorldProj",       "ViewProj",         "ProjView",    "ProjWorld",
    "Time",           "Target1",         "Target2",          "LightBuffer", "IBuffer",
    "ObjectID",       "WindowX",         "WindowY",          "HalfPixelX",  "HalfPixelY",
    "TargetDim",      "ActiveTargetDim", "IntensityDim",     "Exposure",    "ExposureColor",
    "LightMipLevel",  "IntensityMip",    "DepthFar",         "BloomMap",    "BloomMapTop",
    "BlurMap",        "InputMip",        "MotionMap",        "DepthMap",    "Vel",
    "RotVel",         "CamVel",          "CamRotVel",        "VelMax",      "FogNear",
    "FogFar",         "SkyFar",          "FogColor",         "RadialTex",   "RadialColor",
    "FrameCapture",   "FrameCaptureMix", "PortalPositionLS", "AudioBeat",   "BoneMatrices",
    "IntensityPixel", "ExposureTweak",   "StereoParamTex"};

void MakeChain(std::vector<RenderTarget>& chain, unsigned width, unsigned height, unsigned levels)
{
    chain.clear();
    for (unsigned level = 0; level < levels && width > 0 && height > 0; ++level)
    {
        chain.emplace_back();
        chain.back().Create(width, height, Gfx::Format::A16B16G16R16F);
        width /= 4;
        height /= 4;
    }
}

// Level n of a chain, taken modulo its length; null for an empty chain.
const Gfx::Texture* ChainTexture(const std::vector<RenderTarget>& chain, unsigned level)
{
    return chain.empty() ? nullptr : chain[level % chain.size()].texture;
}

// The half texel of an 800x600 target, which every downscale and blur leaves behind whatever
// the back buffer's size.
constexpr float ReferenceHalfPixelX = 0.000625f;
constexpr float ReferenceHalfPixelY = 0.00083333335f;

// Exposure A in red, green and blue and exposure B in alpha, as bytes of a clear colour.
uint32_t SeedColor(float exposureA, float exposureB)
{
    auto byte = [](float value)
    { return static_cast<uint32_t>(std::clamp(static_cast<int>(255.0f * value), 0, 255)); };
    const uint32_t a = byte(exposureA);
    return byte(exposureB) << 24 | a << 16 | a << 8 | a;
}

void TargetDimensions(const RenderTarget& target, float out[4])
{
    out[0] = target.width;
    out[1] = target.height;
    out[2] = target.halfTexelX;
    out[3] = target.halfTexelY;
}

void SizeChain(std::vector<RenderTarget>& chain, unsigned width, unsigned height)
{
    for (RenderTarget& level : chain)
    {
        level.SetSize(width, height);
        width /= 4;
        height /= 4;
    }
}

} // namespace

GraphicsManager_::GraphicsManager_()
{
    instance = this;
}

GraphicsManager_::~GraphicsManager_()
{
    // Components still listed keep no link into lists that are gone.
    for (Hx::ComponentList* list : {&culledStaticList, &cameraList, &textList, &lightList, &emitterList})
        list->Clear();
    ReleaseDevice();
    if (videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (instance == this)
        instance = nullptr;
}

void GraphicsManager_::VShutdown()
{
    ReleaseDevice();
}

void GraphicsManager_::ReleaseDevice()
{
    stereoTexture.reset();
    exposurePixel.reset();
    particleInstances.reset();
    dynamicVertices.reset();
    instances.reset();
    vertexFormats.clear();
    device.reset();
    if (ownsWindow && window)
        SDL_DestroyWindow(window);
    window = nullptr;
    ownsWindow = false;
}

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
        const VertexElement particle[] = {Element(0, 0, DeclType_Float3, DeclUsage_Position, 0),
                                          Element(0, 12, DeclType_Float2, DeclUsage_TexCoord, 0),
                                          Element(1, 0, DeclType_Float4, DeclUsage_TexCoord, 1),
                                          Element(1, 16, DeclType_Float4, DeclUsage_TexCoord, 2),
                                          Element(1, 32, DeclType_Float1, DeclUsage_TexCoord, 3),
                                          DeclEnd};
        std::string error;
        particleDeclaration = VertexDeclaration::Create(particle, error);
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
    materials.instancingThreshold = 2;
    materials.CreateDefaultMaterial();
    materials.RegisterPasses();
    materials.BuildFrameSteps();

    Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
    if (resources)
        resources->CreateDefaultResources();

    device->Clear(Gfx::Clear_ZBuffer | Gfx::Clear_Stencil, 0xFFC80100, 1.0f, 0);
    device->BeginScene();
    if (resources)
        DrawFullscreenQuad(resources->GetEffect("screenload.fx"), resources->GetTexture("loading2.tga"));
    std::printf("printing first loading screen\n");
    device->EndScene();
    device->Present();

    std::printf("resource init\n");
    if (resources)
        resources->PreloadAll();
    GetVertexFormat("p3cc");

    exposurePixel = Gfx::Texture::Create(1, 1, 1, Gfx::Format::A16B16G16R16F, false);
    if (!exposurePixel)
        std::printf("fail on texture creation\n");

    // The default camera until a camera is chosen.
    projection = PerspectiveFovRH(Pi / 2.0f, 4.0f / 3.0f, 0.1f, 800.0f);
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
    if (Hx::Core* core = Hx::Core::GetInstance())
        dt = static_cast<float>(core->GetSmoothedFrameTime());
    time += 0.05f * dt;
    if (time > 1.0f)
        time -= 1.0f;
    frameTime = dt;
    if (const Hx::IAudioBeat* beat = Hx::IAudioBeat::GetInstance())
        audioBeat = beat->VGetTimeSinceBeat();
    drawnTriangles = 0;
    drawCalls = 0;

    if (!device || !device->SupportsShaderModel3())
        return;
    CheckDevice();
    if (deviceLost)
        return;

    if (!newExposure)
        ReadExposure(dt);
    ReadDeveloperKeys();
    ChooseCamera(dt);
    UpdateParticles(dt);
    inverseProjection = projection.Inverse();
    projectionToWorld = inverseView * inverseProjection;
    MoveSkyObjects();
    UpdateStereo(false);
    BeginFrame();
    materials.RunFrameSteps();
    EndFrame();
}

// Keys are read in this order; a later one wins. Pressing the key of the view on show
// turns the view off.
void GraphicsManager_::ReadDeveloperKeys()
{
    if (Hx::Input_::GetKeyStateTriggered(Hx::key_NUMPAD6))
    {
        newExposure = !newExposure;
        std::printf(newExposure ? "Using NEW exposure\n" : "Using OLD exposure\n");
    }
    static const struct
    {
        int key;
        int mode;
    } viewKeys[] = {{Hx::key_F5, 1}, {Hx::key_F6, 2}, {Hx::key_F7, 3}, {Hx::key_F8, 4},
                    {Hx::key_F9, 9}, {Hx::key_8, 6},  {Hx::key_9, 7},  {Hx::key_0, 8}};
    for (const auto& viewKey : viewKeys)
        if (Hx::Input_::GetKeyStateTriggered(viewKey.key))
            debugViewMode = debugViewMode == viewKey.mode ? 0 : viewKey.mode;
}

// The camera of the highest stamp wins; among equal stamps the first listed, and a stamp of
// 0 never. Without a winner the previous matrices stay.
void GraphicsManager_::ChooseCamera(float dt)
{
    unsigned best = 0;
    const float aspect = backBufferSize[1] > 0.0f ? backBufferSize[0] / backBufferSize[1] : 4.0f / 3.0f;
    for (Hx::Component* listed : cameraList)
    {
        Camera* camera = static_cast<Camera*>(listed);
        camera->ComputeView();
        camera->SetProjection(camera->fieldOfView, aspect);
        Hx::GameObject* object = camera->GetOwner();
        if (camera->stamp <= best || !object)
            continue;
        best = camera->stamp;
        view = camera->view;
        projection = camera->projection;
        cameraObject = object->GetHandle();
        Hx::Transform& transform = object->GetTransform();
        inverseView = transform.GetWorld();
        const float perSecond = dt > 0.0f ? 1.0f / dt : 0.0f;
        camVel = view.MultVecSR(transform.GetVelocity() * perSecond);
        camRotVel = view.MultVecSR(transform.GetRotation() * perSecond);
        transform.SetRotation(Hx::Vec3());
    }
}

void GraphicsManager_::MoveSkyObjects()
{
    Hx::Factory_* factory = G::Factory;
    if (!factory)
        return;
    const Hx::Vec3 eye = inverseView.GetColumnVec3(3);
    if (Hx::GameObject* sky = factory->GetGameObject("skybox"))
    {
        sky->GetTransform().SetPos(eye);
        sky->GetTransform().UpdateHierarchy();
    }
    if (Hx::GameObject* ground = factory->GetGameObject("vararav"))
    {
        Hx::Transform& transform = ground->GetTransform();
        transform.SetPos(Hx::Vec3(eye.x, eye.y, transform.GetLocalPos().z));
        transform.UpdateHierarchy();
    }
}

void GraphicsManager_::ClearRadialEffect()
{
    radialColor = Hx::Vec4();
    frameCaptureMix = 0.0f;
}

void GraphicsManager_::UpdateParticles(float dt)
{
    for (unsigned i = 0; i < liveParticles;)
    {
        float* f = particles[i].f;
        f[0] += dt * f[9];
        f[1] += dt * f[10];
        f[11] += dt * f[12];
        f[2] += dt * f[11];
        f[3] += dt * f[16];
        f[4] += dt * f[14];
        f[8] += dt * f[15];
        f[13] -= dt;
        if (f[13] <= 0.0f)
            // The last particle takes the slot and is moved in this same pass.
            particles[i] = particles[--liveParticles];
        else
            ++i;
    }
    const unsigned taken = std::min(stagedCount, MaxParticles - liveParticles);
    std::copy(stagedParticles, stagedParticles + taken, particles + liveParticles);
    liveParticles += taken;
    stagedCount = 0;
    for (unsigned i = 0; i < liveParticles; ++i)
        std::copy(particles[i].f, particles[i].f + ParticleInstanceFloats,
                  particleInstanceData + i * ParticleInstanceFloats);
}

Particle* GraphicsManager_::GetStagingSpace(unsigned& room)
{
    room = MaxParticles - stagedCount;
    return stagedParticles + stagedCount;
}

void GraphicsManager_::AddStaged(unsigned count)
{
    stagedCount += std::min(count, MaxParticles - stagedCount);
}

bool GraphicsManager_::SetWindowedVSync(bool newWindowed, bool newVsync)
{
    const bool changed = newWindowed != windowed || newVsync != verticalSync;
    windowed = newWindowed;
    verticalSync = newVsync;
    return changed;
}

// Codes are read in pairs: a usage letter and a size letter, or "S" and the stream that the
// following pairs go to.
VertexFormat* GraphicsManager_::GetVertexFormat(const char* code)
{
    if (!code)
        code = "";
    auto found = vertexFormats.find(code);
    if (found != vertexFormats.end())
        return &found->second;

    std::vector<Gfx::VertexElement> elements;
    unsigned usageCounters[256] = {};
    unsigned offsets[4] = {};
    unsigned stream = 0;
    const size_t length = std::strlen(code);
    for (size_t pair = 0; pair < length / 2; ++pair)
    {
        const unsigned char usageLetter = static_cast<unsigned char>(code[2 * pair]);
        const char sizeLetter = code[2 * pair + 1];
        if (usageLetter == 'S')
        {
            if (sizeLetter >= '0' && sizeLetter <= '3')
                stream = static_cast<unsigned>(sizeLetter - '0');
            else
                std::printf("Unrecognized Vertex Stream Identifier <%c>\n", sizeLetter);
            continue;
        }
        uint8_t usage;
        switch (usageLetter)
        {
        case 'p':
            usage = Gfx::DeclUsage_Position;
            break;
        case 'n':
            usage = Gfx::DeclUsage_Normal;
            break;
        case 'u':
            usage = Gfx::DeclUsage_TexCoord;
            break;
        case 't':
            usage = Gfx::DeclUsage_Tangent;
            break;
        case 'b':
            usage = Gfx::DeclUsage_Binormal;
            break;
        case 'c':
            usage = Gfx::DeclUsage_Color;
            break;
        default:
            // Kept in its place but fed to no shader input.
            std::printf("Unrecognized Vertex Usage Identifier <%c>\n", usageLetter);
            usage = 0xFF;
            break;
        }
        uint8_t type;
        switch (sizeLetter)
        {
        case '1':
            type = Gfx::DeclType_Float1;
            break;
        case '2':
            type = Gfx::DeclType_Float2;
            break;
        case '3':
            type = Gfx::DeclType_Float3;
            break;
        case '4':
            type = Gfx::DeclType_Float4;
            break;
        case 'c':
            type = Gfx::DeclType_Color;
            break;
        default:
            std::printf("Unrecognized Vertex size Identifier <%c>\n", sizeLetter);
            type = Gfx::DeclType_Unused;
            break;
        }
        elements.push_back({static_cast<uint16_t>(stream), static_cast<uint16_t>(offsets[stream]), type, 0,
                            usage, static_cast<uint8_t>(usageCounters[usageLetter]++)});
        offsets[stream] += Gfx::DeclTypeSize(type);
    }
    elements.push_back(Gfx::DeclEnd);
    std::string error;
    std::unique_ptr<Gfx::VertexDeclaration> declaration =
        Gfx::VertexDeclaration::Create(elements.data(), error);
    const uint32_t strides = offsets[0] | offsets[1] << 8 | offsets[2] << 16 | offsets[3] << 24;
    return RegisterVertexFormat(code, strides, std::move(declaration));
}

VertexFormat* GraphicsManager_::RegisterVertexFormat(const char* code, uint32_t strides,
                                                     std::unique_ptr<Gfx::VertexDeclaration> declaration)
{
    auto found = vertexFormats.find(code);
    if (found != vertexFormats.end())
        return &found->second;
    VertexFormat& format = vertexFormats[code];
    format.code = code;
    format.strides = strides;
    format.declaration = std::move(declaration);
    return &format;
}

void GraphicsManager_::RegisterPredefinedParameters()
{
    predefinedParameters.clear();
    for (size_t id = 0; id < sizeof(predefinedNames) / sizeof(predefinedNames[0]); ++id)
        predefinedParameters[predefinedNames[id]] = static_cast<PredefinedParameterId>(id);
}

bool GraphicsManager_::FindPredefinedParameter(const std::string& name, PredefinedParameterId& id) const
{
    auto found = predefinedParameters.find(name);
    if (found == predefinedParameters.end())
        return false;
    id = found->second;
    return true;
}

void GraphicsManager_::DrawFullscreenQuad(Hx::EffectResource* effect, Hx::TextureResource* texture)
{
    if (!device || !effect || !effect->effect)
        return;
    Gfx::Effect& fx = *effect->effect;
    fx.SetTexture("Diffuse1", texture ? texture->texture : nullptr);
    fx.SetTechnique(effect->technique);
    const VertexFormat* format = GetVertexFormat("p3u2");
    static const float vertices[6][5] = {{-1, 1, 0, 0, 0}, {-1, -1, 0, 0, 1}, {1, -1, 0, 1, 1},
                                         {-1, 1, 0, 0, 0}, {1, -1, 0, 1, 1},  {1, 1, 0, 1, 0}};
    unsigned passes = 0;
    if (fx.Begin(passes, 0))
    {
        for (unsigned pass = 0; pass < passes; ++pass)
        {
            fx.BeginPass(pass);
            device->SetVertexDeclaration(format->declaration.get());
            device->DrawPrimitiveUP(Gfx::Primitive_TriangleList, 2, vertices, 20);
            fx.EndPass();
        }
        fx.End();
    }
    drawnTriangles += 2;
}

bool GraphicsManager_::ConvertObjToMdl(const char* objPath, const char* outputName)
{
    std::ifstream in(Platform::ResolvePath(objPath), std::ios::binary);
    if (!in)
    {
        std::printf("failed to open: %s\n", objPath);
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Hx::RawMeshCorner> corners;
    std::string fault;
    ObjMeshReader reader;
    if (!reader.Read(text.data(), text.size(), corners, fault))
    {
        std::printf("%s: %s\n", objPath, fault.c_str());
        return false;
    }
    if (corners.empty())
    {
        std::printf("%s holds no triangle with positions, texture coordinates and normals\n", objPath);
        return false;
    }

    // The name a dropped file brings may carry folders: only its last part names the mesh,
    // so the file lands in the meshes folder and nowhere else.
    std::string name = outputName ? outputName : "";
    const size_t separator = name.find_last_of("/\\");
    if (separator != std::string::npos)
        name.erase(0, separator + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    const std::string path = std::string(Hx::ResourceManager_::MeshFolder) + name + ".mdl";
    if (name.empty())
    {
        std::printf("failed to open: %s\n", path.c_str());
        return false;
    }

    const uint32_t triangles = static_cast<uint32_t>(corners.size() / 3);
    std::vector<uint8_t> raw(12 + corners.size() * Hx::RawMeshCorner::FileSize);
    const int32_t version = 1001;
    const float maxAngle = 5.0f;
    std::memcpy(raw.data(), &version, 4);
    std::memcpy(raw.data() + 4, &maxAngle, 4);
    std::memcpy(raw.data() + 8, &triangles, 4);
    for (size_t i = 0; i < corners.size(); ++i)
        corners[i].Write(raw.data() + 12 + i * Hx::RawMeshCorner::FileSize);
    if (!Platform::WriteFileAtomically(path, raw.data(), raw.size()))
    {
        std::printf("failed to open: %s\n", path.c_str());
        return false;
    }
    std::printf("saved: %s\n", path.c_str());
    return true;
}

void GraphicsManager_::ComputeTriangleTangents(Hx::RawMeshCorner& a, Hx::RawMeshCorner& b,
                                               Hx::RawMeshCorner& c)
{
    const Hx::Vec3 e1 = b.position - a.position;
    const Hx::Vec3 e2 = c.position - a.position;
    const float ds1 = b.u - a.u;
    const float dt1 = b.v - a.v;
    const float ds2 = c.u - a.u;
    const float dt2 = c.v - a.v;
    float r = ds1 * dt2 - ds2 * dt1;
    if (r == 0.0f)
        r = 1e-4f;
    Hx::Vec3 tangent = (e1 * dt2 - e2 * dt1) / r;
    Hx::Vec3 binormal = (e2 * ds1 - e1 * ds2) / r;
    // A triangle without area or texture extent has no frame to normalise.
    if (tangent.Length() > 0.0f)
        tangent.NormalizeThis();
    if (binormal.Length() > 0.0f)
        binormal.NormalizeThis();
    a.tangent = b.tangent = c.tangent = tangent;
    a.binormal = b.binormal = c.binormal = binormal;
}

void GraphicsManager_::DrawLoadingScreen()
{
    if (!device)
        return;
    Platform::TimeSource& clock = Platform::TimeSource::Current();
    const int64_t tick = clock.Counter() * 1000 / clock.Frequency();
    if (loadingTick >= 0)
        loadingClock += 0.001 * static_cast<double>(tick - loadingTick);
    loadingTick = tick;

    Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
    Hx::EffectResource* effect = resources ? resources->GetEffect("screenload.fx") : nullptr;
    device->BeginScene();
    if (effect && effect->effect)
        effect->effect->SetFloat("Time", static_cast<float>(loadingClock));
    device->Clear(Gfx::Clear_Target | Gfx::Clear_ZBuffer | Gfx::Clear_Stencil, 0xFF000000, 1.0f, 0);
    if (resources)
        DrawFullscreenQuad(effect, resources->GetTexture("loading2.tga"));
    device->EndScene();
    device->Present();
}

// Until the window system opens the game's window, the renderer opens it itself.
SDL_Window* GraphicsManager_::AcquireWindow()
{
    if (!window && Hx::Window_::GetInstance())
    {
        window = Hx::Window_::GetInstance()->GetNativeWindow().Handle();
        ownsWindow = false;
    }
    // Without the game's window (tools, tests) the renderer opens one of its own.
    if (!window)
    {
        window = SDL_CreateWindow("Tarvic", 100, 100, static_cast<int>(presentParameters.backBufferWidth),
                                  static_cast<int>(presentParameters.backBufferHeight), SDL_WINDOW_OPENGL);
        ownsWindow = window != nullptr;
    }
    return window;
}

void GraphicsManager_::CreateDevice()
{
    if (!videoStarted)
    {
        videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!videoStarted)
            std::printf("DirectX Object Creation Fail");
    }

    displayModes.Build();
    Gfx::DisplayMode requested;
    requested.width = width;
    requested.height = height;
    requested.refreshRate = refreshRate;
    if (!displayModes.SelectClosest(requested))
    {
        // A size the adapter does not offer exactly falls back to the desktop's mode.
        Gfx::DisplayMode desktop = displayModes.GetDesktopMode();
        displayModes.SelectClosest(desktop);
    }
    displayModes.Print();
    AdoptSelectedMode();

    presentParameters = Gfx::PresentParameters();
    const Gfx::DisplayMode mode = displayModes.GetAppliedMode();
    if (windowed)
        SetWindowedPresentation(mode);
    else
        SetFullscreenPresentation(mode);

    std::string error;
    SDL_Window* target = videoStarted ? AcquireWindow() : nullptr;
    if (!target)
        error = SDL_GetError();
    else
        device = Gfx::Device::Create(target, presentParameters, error);
    if (!device)
    {
        std::printf("DirectX device creation fail\n");
        Hx::ShowErrorBox(__FILE__, __LINE__, "No graphics device: %s", error.c_str());
        return;
    }
    if (!device->SupportsShaderModel3())
    {
        // OpenGL 3.3 core stands for both shader models 3.0.
        std::printf("Your Video Card does not support Shader Model 3.0");
        std::printf("Your Video Card does not support Shader Model 3.0");
        Hx::ShowErrorBox(__FILE__, __LINE__, "OpenGL 3.3 is needed: %s", device->GetRendererName().c_str());
        return;
    }
    device->SetRenderState(Gfx::RenderState::Lighting, 0);
    device->SetRenderState(Gfx::RenderState::CullMode, Gfx::Cull_None);
}

void GraphicsManager_::SetFullscreenPresentation(const Gfx::DisplayMode& mode)
{
    presentParameters.backBufferWidth = mode.width;
    presentParameters.backBufferHeight = mode.height;
    presentParameters.refreshRate = mode.refreshRate;
    presentParameters.windowed = false;
    presentParameters.vsync = verticalSync;
    windowSize[0] = backBufferSize[0] = static_cast<float>(mode.width);
    windowSize[1] = backBufferSize[1] = static_cast<float>(mode.height);
    if (Hx::Window_* gameWindow = Hx::Window_::GetInstance())
    {
        gameWindow->SetFullscreen(true);
        gameWindow->SetClientSize(static_cast<int>(mode.width), static_cast<int>(mode.height));
    }
}

void GraphicsManager_::SetWindowedPresentation(const Gfx::DisplayMode& mode)
{
    presentParameters.backBufferWidth = mode.width;
    presentParameters.backBufferHeight = mode.height;
    presentParameters.refreshRate = 0;
    presentParameters.windowed = true;
    presentParameters.vsync = verticalSync;
    windowSize[0] = backBufferSize[0] = static_cast<float>(mode.width);
    windowSize[1] = backBufferSize[1] = static_cast<float>(mode.height);
    if (Hx::Window_* gameWindow = Hx::Window_::GetInstance())
    {
        if (gameWindow->IsFullscreen())
        {
            gameWindow->SetFullscreen(false);
            gameWindow->ApplyWindowedStyle();
        }
        gameWindow->SetClientSize(static_cast<int>(mode.width), static_cast<int>(mode.height));
    }
}

void GraphicsManager_::AdoptSelectedMode()
{
    const Gfx::DisplayMode mode = displayModes.GetAppliedMode();
    width = mode.width;
    height = mode.height;
    refreshRate = mode.refreshRate;
    windowSize[0] = backBufferSize[0] = static_cast<float>(width);
    windowSize[1] = backBufferSize[1] = static_cast<float>(height);
}

void GraphicsManager_::CheckDevice()
{
    Gfx::DeviceStatus status = device->TestCooperativeLevel();
    while (status == Gfx::DeviceStatus::Lost)
    {
        std::printf("device is LOST! waiting...\n");
        Platform::TimeSource::Current().SleepMilliseconds(10);
        status = device->TestCooperativeLevel();
    }
    if (status == Gfx::DeviceStatus::DriverInternalError)
    {
        std::printf("device had internal error!\n");
        return;
    }
    if (status != Gfx::DeviceStatus::NotReset)
        return;
    std::printf("device is ready to be reset!\n");
    OnLostDevice();
    if (!device->Reset(presentParameters))
    {
        std::printf("device reset FAILED!\n");
        Platform::TimeSource::Current().SleepMilliseconds(50);
        return;
    }
    OnResetDevice();
}

void GraphicsManager_::OnLostDevice()
{
    if (deviceLost)
        return;
    std::printf("on lost device\n");
    if (gui)
        gui->VOnLostDevice();
    deviceLost = true;
    for (RenderTarget* target : RenderTarget::s_all)
        if (target)
            target->Release();
    ReleaseDeviceBuffers();
    if (Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance())
        resources->OnLostDevice();
    UpdateStereo(true);
    stereoTexture.reset();
}

void GraphicsManager_::OnResetDevice()
{
    std::printf("on reset device\n");
    deviceLost = false;
    CreateDeviceBuffers();
    for (RenderTarget* target : RenderTarget::s_all)
        if (target)
            target->Recreate();
    if (Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance())
        resources->OnResetDevice();
    device->SetRenderState(Gfx::RenderState::Lighting, 0);
    device->SetRenderState(Gfx::RenderState::CullMode, Gfx::Cull_None);
    CreateStereoTexture();
    if (gui)
        gui->VOnResetDevice();
}

void GraphicsManager_::ResetDevice()
{
    if (!device || !device->SupportsShaderModel3())
        return;
    displayModes.ApplyCursor();
    AdoptSelectedMode();
    const Gfx::DisplayMode mode = displayModes.GetAppliedMode();
    if (windowed)
        SetWindowedPresentation(mode);
    else
        SetFullscreenPresentation(mode);
    SizeRenderTargets();

    OnLostDevice();
    Platform::TimeSource::Current().SleepMilliseconds(50);
    if (!device->Reset(presentParameters))
        std::printf("failed reset\n");
    OnResetDevice();

    SetViewport();
    SDL_RaiseWindow(window);
}

void GraphicsManager_::SetViewport()
{
    Gfx::Viewport viewport;
    viewport.width = static_cast<unsigned>(backBufferSize[0]);
    viewport.height = static_cast<unsigned>(backBufferSize[1]);
    device->SetViewport(viewport);
    if (gui)
        gui->VOnResize(viewport.width, viewport.height);
}

void GraphicsManager_::UpdateStereo(bool losing)
{
    if (!stereo.handleCreated)
    {
        Gfx::Stereo::CreateHandle(*device, stereo.handle);
        stereo.handleCreated = true;
    }
    bool active = false;
    float eyeSeparation = 0.0f;
    float separation = 0.0f;
    float convergence = 0.0f;
    const bool returning = stereo.previousLosing && !losing;
    bool changed;
    if (Gfx::Stereo::IsActivated(stereo.handle, active) && active)
    {
        if (!Gfx::Stereo::GetEyeSeparation(stereo.handle, eyeSeparation) ||
            !Gfx::Stereo::GetSeparation(stereo.handle, separation) ||
            !Gfx::Stereo::GetConvergence(stereo.handle, convergence))
            return;
        changed = eyeSeparation != stereo.eyeSeparation || separation != stereo.separation ||
                  convergence != stereo.convergence || !stereo.active || returning;
    }
    else
    {
        active = false;
        changed = stereo.active || returning;
    }
    stereo.previousLosing = losing;
    if (!changed)
        return;
    stereo.eyeSeparation = eyeSeparation;
    stereo.separation = separation;
    stereo.convergence = convergence;
    stereo.active = active;
    WriteStereoTexture();
}

// The driver's stereo parameters as a 16x2 float image: the two eyes' offsets in row 0 and
// the driver's signature block at byte 256; the first eight texels of row 0 reach effects.
void GraphicsManager_::WriteStereoTexture()
{
    if (!stereoTexture)
        return;
    float surface[16 * 2 * 4] = {};
    const float s = stereo.eyeSeparation * stereo.separation * 0.01f;
    surface[0] = -s;
    surface[1] = stereo.convergence;
    surface[2] = 1.0f;
    surface[8 * 4 + 0] = s;
    surface[8 * 4 + 1] = stereo.convergence;
    surface[8 * 4 + 2] = -1.0f;
    const uint32_t header[5] = {0x4433564E, 16, 2, 16, 0};
    std::memcpy(reinterpret_cast<uint8_t*>(surface) + 256, header, sizeof(header));
    stereoTexture->Upload(0, surface);
}

void GraphicsManager_::CreateStereoTexture()
{
    stereoTexture = Gfx::Texture::Create(8, 1, 1, Gfx::Format::A32B32G32R32F, false);
}

void GraphicsManager_::CreateDeviceBuffers()
{
    particleInstances = Gfx::Buffer::Create(ParticleInstanceBytes, false);
    dynamicVertices = Gfx::Buffer::Create(DynamicVertexBytes, true);
    instances = Gfx::RingBuffer::Create(InstanceBufferBytes);
}

void GraphicsManager_::ReleaseDeviceBuffers()
{
    particleInstances.reset();
    dynamicVertices.reset();
    instances.reset();
}

void GraphicsManager_::CreateRenderTargets()
{
    const unsigned reducedWidth = static_cast<unsigned>(static_cast<float>(width) * 0.64f);
    const unsigned reducedHeight = static_cast<unsigned>(static_cast<float>(height) * 0.64f);
    const unsigned fullWidth = static_cast<unsigned>(backBufferSize[0]);
    const unsigned fullHeight = static_cast<unsigned>(backBufferSize[1]);
    target1.Create(reducedWidth, reducedHeight, Gfx::Format::A16B16G16R16);
    target2.Create(reducedWidth, reducedHeight, Gfx::Format::A16B16G16R16);
    depthMap.Create(fullWidth, fullHeight, Gfx::Format::R32F);
    lightBuffer.Create(reducedWidth, reducedHeight, Gfx::Format::A16B16G16R16F);
    frameCapture.Create(fullWidth, fullHeight, Gfx::Format::A8B8G8R8);
    MakeChain(intensityChain, 256, 256, 5);
    MakeChain(blurChain, fullWidth, fullHeight, 4);
    MakeChain(quarterBlurChain, fullWidth / 4, fullHeight / 4, 4);
}

void GraphicsManager_::SizeRenderTargets()
{
    const unsigned fullWidth = static_cast<unsigned>(backBufferSize[0]);
    const unsigned fullHeight = static_cast<unsigned>(backBufferSize[1]);
    const unsigned reducedWidth = static_cast<unsigned>(backBufferSize[0] * 0.64f);
    const unsigned reducedHeight = static_cast<unsigned>(backBufferSize[1] * 0.64f);
    target1.SetSize(reducedWidth, reducedHeight);
    target2.SetSize(reducedWidth, reducedHeight);
    lightBuffer.SetSize(reducedWidth, reducedHeight);
    depthMap.SetSize(fullWidth, fullHeight);
    frameCapture.SetSize(fullWidth, fullHeight);
    SizeChain(blurChain, fullWidth, fullHeight);
    SizeChain(quarterBlurChain, fullWidth / 4, fullHeight / 4);
}

void GraphicsManager_::BeginFrame()
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    windowSize[0] = static_cast<float>(w);
    windowSize[1] = static_cast<float>(h);
    halfPixel[0] = w > 0 ? 1.0f / (2.0f * windowSize[0]) : 0.0f;
    halfPixel[1] = h > 0 ? 1.0f / (2.0f * windowSize[1]) : 0.0f;
    SetViewport();
    device->BeginScene();
}

void GraphicsManager_::EndFrame()
{
    if (gui)
        gui->VDraw();
    device->EndScene();
    device->Present();
}

void GraphicsManager_::DrawFullscreen(Hx::EffectResource* effect, Hx::MeshResource* mesh)
{
    if (!device || !effect || !effect->effect || !mesh || !mesh->format)
        return;
    Gfx::Effect& fx = *effect->effect;
    UploadPredefined(effect);
    fx.SetTechnique(effect->technique);
    DrawWholeMesh(fx, *mesh);
    drawnTriangles += mesh->indexCount / 3;
}

bool GraphicsManager_::DrawWholeMesh(Gfx::Effect& fx, const Hx::MeshResource& mesh)
{
    unsigned passes = 0;
    if (!fx.Begin(passes, 0))
        return false;
    for (unsigned pass = 0; pass < passes; ++pass)
    {
        fx.BeginPass(pass);
        device->SetVertexDeclaration(mesh.format->declaration.get());
        device->SetStreamSource(0, mesh.vertices, 0, mesh.stride);
        device->SetIndices(mesh.indices);
        device->DrawIndexedPrimitive(Gfx::Primitive_TriangleList, 0, 0, mesh.vertexCount, 0,
                                     mesh.indexCount / 3);
        fx.EndPass();
    }
    fx.End();
    return true;
}

void GraphicsManager_::DrawFullscreenEffect(const char* name)
{
    Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
    if (resources)
        DrawFullscreen(resources->GetEffect(name), resources->GetMesh("quad"));
}

void GraphicsManager_::UploadPredefined(Hx::EffectResource* record)
{
    if (!record || !record->effect)
        return;
    Gfx::Effect& fx = *record->effect;
    float dimensions[4];
    for (const EffectParameter& parameter : record->predefinedParameters)
    {
        const Gfx::Effect::ParameterHandle handle = parameter.handle;
        switch (parameter.id)
        {
        case 0:
            fx.SetMatrix(handle, modelWorld.m);
            break;
        case 1:
            worldModel = modelWorld.InverseAffine();
            fx.SetMatrix(handle, worldModel.m);
            break;
        case 2:
            std::printf("ModelView not ready!\n");
            break;
        case 3:
            std::printf("ModelProj not ready!\n");
            break;
        case 4:
            fx.SetMatrix(handle, view.m);
            break;
        case 5:
            fx.SetMatrix(handle, inverseView.m);
            break;
        case 6:
            std::printf("WorldProj not ready!\n");
            break;
        case 7:
            fx.SetMatrix(handle, projection.m);
            break;
        case 8:
            fx.SetMatrix(handle, inverseProjection.m);
            break;
        case 9:
            fx.SetMatrix(handle, projectionToWorld.m);
            break;
        case 10:
            fx.SetFloat(handle, time);
            break;
        case 11:
            fx.SetTexture(handle, target1.texture);
            break;
        case 12:
            fx.SetTexture(handle, target2.texture);
            break;
        case 13:
            fx.SetTexture(handle, lightBuffer.texture);
            break;
        case 14:
            fx.SetTexture(handle, iBuffer.texture);
            break;
        case 15:
            fx.SetInt(handle, objectID);
            break;
        case 16:
            fx.SetFloat(handle, backBufferSize[0]);
            break;
        case 17:
            fx.SetFloat(handle, backBufferSize[1]);
            break;
        case 18:
            fx.SetFloat(handle, halfPixel[0]);
            break;
        case 19:
            fx.SetFloat(handle, halfPixel[1]);
            break;
        case 20:
            TargetDimensions(lightBuffer, dimensions);
            fx.SetFloatArray(handle, dimensions, 4);
            break;
        case 21:
            if (activeTarget)
                TargetDimensions(*activeTarget, dimensions);
            else
            {
                dimensions[0] = backBufferSize[0];
                dimensions[1] = backBufferSize[1];
                dimensions[2] = 0.5f / backBufferSize[0];
                dimensions[3] = 0.5f / backBufferSize[1];
            }
            fx.SetFloatArray(handle, dimensions, 4);
            break;
        case 22:
            if (!intensityChain.empty())
            {
                TargetDimensions(intensityChain[0], dimensions);
                fx.SetFloatArray(handle, dimensions, 4);
            }
            break;
        case 23:
            fx.SetFloat(handle, exposure);
            break;
        case 24:
            fx.SetVector(handle, &exposureColor.x);
            break;
        case 25:
            fx.SetFloat(handle, lightMipLevel);
            break;
        case 26:
            fx.SetTexture(handle, ChainTexture(intensityChain, static_cast<unsigned>(lightMipLevel)));
            break;
        case 27:
            fx.SetFloat(handle, depthFar);
            break;
        case 28:
            fx.SetTexture(handle, ChainTexture(blurChain, static_cast<unsigned>(lightMipLevel)));
            break;
        case 29:
            fx.SetTexture(handle, ChainTexture(blurChain, 0));
            break;
        case 30:
            fx.SetTexture(handle, ChainTexture(quarterBlurChain, static_cast<unsigned>(lightMipLevel)));
            break;
        case 31:
            if (inputChain)
                fx.SetTexture(handle, ChainTexture(*inputChain, inputLevel));
            break;
        case 33:
            fx.SetTexture(handle, depthMap.texture);
            break;
        case 36:
            fx.SetFloatArray(handle, &camVel.x, 3);
            break;
        case 37:
            fx.SetFloatArray(handle, &camRotVel.x, 3);
            break;
        case 38:
            fx.SetFloat(handle, 40.0f);
            break;
        case 39:
            fx.SetFloat(handle, fogNear);
            break;
        case 40:
            fx.SetFloat(handle, fogFar);
            break;
        case 41:
            fx.SetFloat(handle, skyFar);
            break;
        case 42:
            fx.SetVector(handle, &fogColor.x);
            break;
        case 43:
            if (Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance())
                fx.SetTexture(handle, resources->GetTexture("radial_blur.png")->texture);
            break;
        case 44:
            fx.SetVector(handle, &radialColor.x);
            break;
        case 45:
            fx.SetTexture(handle, frameCapture.texture);
            break;
        case 46:
            fx.SetFloat(handle, frameCaptureMix);
            break;
        case 47:
            fx.SetVector(handle, &portalPositionLS.x);
            break;
        case 48:
            fx.SetFloat(handle, audioBeat);
            break;
        case 50:
            fx.SetTexture(handle, intensityChain.empty() ? nullptr : intensityChain.back().texture);
            break;
        case 51:
            fx.SetFloat(handle, exposureTweak);
            break;
        case 52:
            fx.SetTexture(handle, stereoTexture.get());
            break;
        default:
            // "MotionMap" and the per-instance velocities get nothing here; the armature's
            // bones come with the armature component.
            break;
        }
    }
}

void GraphicsManager_::RunBuiltinStep(int step)
{
    if (!device)
        return;
    switch (step)
    {
    case 0:
        device->SetRenderTarget(0, target1.texture);
        device->SetRenderTarget(1, target2.texture);
        activeTarget = &target1;
        break;
    case 1:
        device->Clear(Gfx::Clear_Target | Gfx::Clear_ZBuffer, 0x7F7F7F7F, 1.0f, 0);
        break;
    case 2:
        DrawFullscreenEffect("motionclear.fx");
        break;
    case 4:
        device->SetRenderTarget(1, nullptr);
        break;
    case 5:
        device->SetRenderTarget(0, lightBuffer.texture);
        activeTarget = &lightBuffer;
        break;
    case 6:
        device->Clear(Gfx::Clear_Target, 0, 1.0f, 0);
        break;
    case 8:
        DrawIntensity();
        break;
    case 9:
        device->SetRenderTarget(0, nullptr);
        activeTarget = nullptr;
        break;
    case 10:
        device->Clear(Gfx::Clear_Target | Gfx::Clear_ZBuffer | Gfx::Clear_Stencil, 0xFF000000, 1.0f, 0);
        break;
    case 11:
        device->SetRenderTarget(0, depthMap.texture);
        activeTarget = &depthMap;
        break;
    case 12:
        DrawFullscreenEffect("depthclear.fx");
        break;
    case 14:
        if (!blurChain.empty())
        {
            device->SetRenderTarget(0, blurChain[0].texture);
            activeTarget = &blurChain[0];
        }
        break;
    case 20:
        if (bloomEnabled)
            BloomBlur();
        break;
    case 21:
        DrawFinalComposite();
        break;
    case 22:
        DrawDebugView();
        break;
    case 23:
        if (DebugDrawLists* lists = dynamic_cast<DebugDrawLists*>(Hx::IDebugDraw::GetCurrent()))
            DrawDebugLists(*lists);
        break;
    case 24:
        // Pixels of the back buffer from its bottom-left corner, shifted by half a pixel.
        view = Hx::Mtx44::Identity();
        projection = Hx::Mtx44::Translate(-1.0f, -1.0f, 0.0f) *
                     Hx::Mtx44::Scale(2.0f / backBufferSize[0], 2.0f / backBufferSize[1], 1.0f) *
                     Hx::Mtx44::Translate(0.5f, 0.5f, 0.0f);
        break;
    default:
        // Texts and particles come with their components; the other steps are empty.
        break;
    }
}

// The light the scene received, averaged down to one pixel.
void GraphicsManager_::DrawIntensity()
{
    if (intensityChain.empty())
        return;
    const float savedMipLevel = lightMipLevel;
    lightMipLevel = 0.0f;
    device->SetRenderTarget(0, intensityChain[0].texture);
    activeTarget = &intensityChain[0];
    DrawFullscreenEffect("intensity.fx");
    if (newExposure)
        DownscaleIntensity(intensityChain);
    else
        Downscale(intensityChain);
    lightMipLevel = savedMipLevel;
}

void GraphicsManager_::Downscale(std::vector<RenderTarget>& chain)
{
    DownscaleChain(chain, false);
}

void GraphicsManager_::DownscaleIntensity(std::vector<RenderTarget>& chain)
{
    DownscaleChain(chain, true);
}

void GraphicsManager_::DownscaleChain(std::vector<RenderTarget>& chain, bool adaptLastLevel)
{
    if (chain.empty())
        return;
    inputChain = &chain;
    const unsigned savedLevel = inputLevel;
    halfPixel[0] = chain[0].halfTexelX;
    halfPixel[1] = chain[0].halfTexelY;
    for (unsigned level = 1; level < chain.size(); ++level)
    {
        halfPixel[0] *= 4.0f;
        halfPixel[1] *= 4.0f;
        device->SetRenderTarget(0, chain[level].texture);
        const bool adapting = adaptLastLevel && level + 1 == chain.size();
        // The seed must reach the level that adapts: an earlier level is drawn over whole.
        if (adapting && resetExposureChain)
        {
            device->Clear(Gfx::Clear_Target, SeedColor(exposureA, exposureB), 1.0f, 0);
            resetExposureChain = false;
        }
        inputLevel = level - 1;
        DrawFullscreenEffect(adapting ? "downscale4xI.fx" : "downscale4x.fx");
    }
    halfPixel[0] = ReferenceHalfPixelX;
    halfPixel[1] = ReferenceHalfPixelY;
    inputLevel = savedLevel;
}

// Three stages from level 3 up: a vertical blur into the quarter chain, a horizontal one
// back, and the result added onto the next larger level; the last stage's sum lands on the
// back buffer, which the final composite then covers.
void GraphicsManager_::BloomBlur()
{
    device->SetRenderTarget(1, nullptr);
    Downscale(blurChain);
    if (blurChain.size() < 4 || quarterBlurChain.size() < 3)
        return;
    halfPixel[0] = blurChain[3].halfTexelX;
    halfPixel[1] = blurChain[3].halfTexelY;
    const unsigned savedLevel = inputLevel;
    for (unsigned level = 3; level >= 1; --level)
    {
        const unsigned smaller = level - 1;
        inputChain = &blurChain;
        inputLevel = level;
        device->SetRenderTarget(0, quarterBlurChain[smaller].texture);
        DrawFullscreenEffect("blurvert.fx");
        inputChain = &quarterBlurChain;
        inputLevel = smaller;
        device->SetRenderTarget(0, blurChain[level].texture);
        DrawFullscreenEffect("blurhoriz.fx");
        halfPixel[0] *= 0.25f;
        halfPixel[1] *= 0.25f;
        inputChain = &blurChain;
        inputLevel = level;
        device->SetRenderTarget(0, level == 1 ? nullptr : blurChain[smaller].texture);
        DrawFullscreenEffect("bluradd.fx");
    }
    halfPixel[0] = ReferenceHalfPixelX;
    halfPixel[1] = ReferenceHalfPixelY;
    inputLevel = savedLevel;
}

void GraphicsManager_::ReadExposure(float dt)
{
    if (!exposurePixel)
    {
        std::printf("failed on get pixel surface!\n");
        return;
    }
    // A target that cannot be copied (gone with the device) leaves the exposure as it is.
    if (intensityChain.empty() || !device->GetRenderTargetData(intensityChain.back().texture, *exposurePixel))
        return;
    uint16_t pixel[4];
    if (exposurePixel->Read(0, pixel))
        Gfx::Float16To32Array(exposureReadBack, pixel, 4);
    // What is below 0, or not a number, counts as black.
    for (int channel = 0; channel < 3; ++channel)
        if (!(exposureReadBack[channel] > 0.0f))
            exposureReadBack[channel] = 0.0f;
    exposureReadBack[3] = 0.0f;

    const ExposureAdaptation::Targets targets =
        ExposureAdaptation::Measure(exposureReadBack[0], exposureReadBack[1], exposureReadBack[2]);
    ExposureAdaptation::Adapt(targets, dt, exposureA, exposureB);
    exposureColor = ExposureAdaptation::Color(exposureTweak, exposureA, exposureB, targets.k);
}

const char* GraphicsManager_::FinalEffectName() const
{
    static const char* const names[2][2][2] = {
        {{"screenfinalnoblurbloom.fx", "screenfinalnobloom.fx"}, {"screenfinalnoblur.fx", "screenfinal.fx"}},
        {{"screenfinal2noblurbloom.fx", "screenfinal2nobloom.fx"},
         {"screenfinal2noblur.fx", "screenfinal2.fx"}}};
    return names[newExposure][bloomEnabled][blurEnabled];
}

// The shaded scene is composed into the frame capture, which then reaches the back buffer
// mixed with the frame captured before.
void GraphicsManager_::DrawFinalComposite()
{
    frameCaptureFlag = true;
    device->SetRenderTarget(0, frameCapture.texture);
    activeTarget = &frameCapture;
    const int savedLevel = static_cast<int>(lightMipLevel);
    lightMipLevel = 1.0f;
    DrawFullscreenEffect(FinalEffectName());
    lightMipLevel = static_cast<float>(savedLevel);
    if (frameCaptureFlag)
    {
        frameCaptureFlag = false;
        device->SetRenderTarget(0, nullptr);
        activeTarget = nullptr;
        DrawFullscreenEffect("screenframecapture.fx");
    }
}

void GraphicsManager_::DrawDebugView()
{
    static const char* const views[] = {
        nullptr,          "screendepth.fx",     "screenid.fx",         "screennormals.fx",
        "screenlight.fx", "screenintensity.fx", "screenintensity2.fx", "screenbloom.fx",
        "screenblur.fx",  "screenmotion.fx"};
    if (debugViewMode <= 0 || debugViewMode >= static_cast<int>(std::size(views)))
        return;
    if (debugViewMode == 6)
    {
        const float saved = lightMipLevel;
        lightMipLevel *= 0.5f;
        DrawFullscreenEffect(views[debugViewMode]);
        lightMipLevel = saved;
        return;
    }
    DrawFullscreenEffect(views[debugViewMode]);
}

// Points as small spheres in their colour, then the lines in theirs; both lists are emptied.
void GraphicsManager_::DrawDebugLists(DebugDrawLists& lists)
{
    Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
    if (!resources)
    {
        lists.Clear();
        return;
    }
    if (!lists.GetPoints().empty())
    {
        Hx::EffectResource* record = resources->GetEffect("color_xray.fx");
        Hx::MeshResource* sphere = resources->GetMesh("lightsphere.msh");
        for (const DebugDrawLists::PointMarker& point : lists.GetPoints())
        {
            if (!record->effect || !sphere->format)
                break;
            modelWorld = Hx::Mtx44::TranslateScale(point.position, Hx::Vec3(0.1f, 0.1f, 0.1f));
            UploadPredefined(record);
            record->effect->SetFloatArray(record->color, &point.color.x, 3);
            record->effect->SetTechnique(record->technique);
            if (!DrawWholeMesh(*record->effect, *sphere))
                break;
            drawnTriangles += sphere->indexCount / 3;
        }
    }
    const std::vector<DebugDrawLists::LineVertex>& lines = lists.GetLineVertices();
    if (!lines.empty())
    {
        Hx::EffectResource* record = resources->GetEffect("vert_color_xray.fx");
        modelWorld = Hx::Mtx44::Identity();
        UploadPredefined(record);
        unsigned passes = 0;
        if (record->effect && record->effect->SetTechnique(record->technique) &&
            record->effect->Begin(passes, 0))
        {
            static_assert(sizeof(DebugDrawLists::LineVertex) == 16, "line vertices are p3cc");
            for (unsigned pass = 0; pass < passes; ++pass)
            {
                record->effect->BeginPass(pass);
                device->SetVertexDeclaration(GetVertexFormat("p3cc")->declaration.get());
                device->DrawPrimitiveUP(Gfx::Primitive_LineList, static_cast<unsigned>(lines.size() / 2),
                                        lines.data(), 16);
                record->effect->EndPass();
            }
            record->effect->End();
        }
    }
    lists.Clear();
}

void GraphicsManager_::DrawInstance(Hx::MeshResource* mesh, uint32_t firstIndex, uint32_t triangles, int kind,
                                    Hx::Component* component, const InstanceRecord& record)
{
    if (!currentEffect || !currentEffect->effect || !mesh || !mesh->format)
        return;
    Hx::EffectResource& effect = *currentEffect;
    Gfx::Effect& fx = *effect.effect;
    device->SetStreamSourceFreq(0, 1);
    device->SetStreamSourceFreq(1, 1);
    currentObject =
        component && component->GetOwner() ? component->GetOwner()->GetHandle() : Hx::GameObjectHandle();

    auto half = [&record](unsigned offset) { return Gfx::HalfToFloat(record.Get<uint16_t>(offset)); };
    auto color = [&record](unsigned offset)
    {
        const uint32_t packed = record.Get<uint32_t>(offset);
        const float value[4] = {static_cast<float>((packed >> 16) & 0xFF) / 255.0f,
                                static_cast<float>((packed >> 8) & 0xFF) / 255.0f,
                                static_cast<float>(packed & 0xFF) / 255.0f,
                                static_cast<float>(packed >> 24) * 0.1f};
        return std::array<float, 4>{value[0], value[1], value[2], value[3]};
    };
    if (kind == MaterialPass::Kind_Plain)
    {
        if (effect.color)
            fx.SetVector(effect.color, color(48).data());
        if (effect.color2)
            fx.SetVector(effect.color2, color(52).data());
        if (effect.float1)
            fx.SetFloat(effect.float1, half(56));
        if (effect.float2)
            fx.SetFloat(effect.float2, half(58));
        if (effect.float3)
            fx.SetFloat(effect.float3, half(60));
    }
    else if (kind == MaterialPass::Kind_GBuffer)
    {
        const float velocity[3] = {half(48), half(50), half(52)};
        const float spin[3] = {half(56), half(58), half(60)};
        if (effect.vel)
            fx.SetFloatArray(effect.vel, velocity, 3);
        if (effect.rotVel)
            fx.SetFloatArray(effect.rotVel, spin, 3);
        if (effect.float1)
            fx.SetFloat(effect.float1, half(54));
    }
    else if (kind == MaterialPass::Kind_Light)
    {
        // The axes with the position's x and y in their fourth floats; the shading block
        // with the position's z in its last.
        const float position[8] = {record.Get<float>(0),  record.Get<float>(4),  record.Get<float>(8),
                                   record.Get<float>(24), record.Get<float>(12), record.Get<float>(16),
                                   record.Get<float>(20), record.Get<float>(28)};
        fx.SetFloatArray(effect.posData, position, 8);
        if (const Light* light = dynamic_cast<const Light*>(component))
        {
            float shading[Light::ShadingFloats];
            light->GetShading(shading);
            shading[Light::ShadingFloats - 1] = record.Get<float>(32);
            fx.SetFloatArray(effect.lightData, shading, Light::ShadingFloats);
        }
    }

    for (unsigned i = 0; i < 12; ++i)
        modelWorld.m[i] = record.Get<float>(i * 4);
    modelWorld.SetRow(Hx::Vec4(0.0f, 0.0f, 0.0f, 1.0f), 3);
    UploadPredefined(&effect);
    // The record's id wins over the renderer's own ObjectID just uploaded.
    if (effect.objectID)
        fx.SetInt(effect.objectID, static_cast<int>(half(62)));

    device->SetVertexDeclaration(mesh->format->declaration.get());
    fx.SetTechnique(effect.technique);
    unsigned passes = 0;
    if (fx.Begin(passes, 0))
    {
        for (unsigned pass = 0; pass < passes; ++pass)
        {
            fx.BeginPass(pass);
            if (mesh->dynamic)
                device->DrawIndexedPrimitiveUP(Gfx::Primitive_TriangleList, 0, mesh->vertexCount, triangles,
                                               mesh->indexMemory + firstIndex, mesh->vertexMemory,
                                               mesh->format->strides);
            else
            {
                device->SetIndices(mesh->indices);
                device->SetStreamSource(0, mesh->vertices, 0, mesh->stride);
                device->DrawIndexedPrimitive(Gfx::Primitive_TriangleList, 0, 0, mesh->vertexCount, firstIndex,
                                             triangles);
            }
            ++drawCalls;
            fx.EndPass();
        }
        fx.End();
    }
    drawnTriangles += triangles;
}

void GraphicsManager_::DrawInstanced(std::vector<InstanceRecord>& records, Hx::MeshResource* mesh,
                                     uint32_t firstIndex, uint32_t triangles, int kind)
{
    if (records.empty() || !mesh || mesh->dynamic || !mesh->format || !currentEffect ||
        !currentEffect->effect || !currentEffect->secondTechnique || !instances)
        return;
    Gfx::Effect& fx = *currentEffect->effect;
    const Gfx::VertexDeclaration* declarations[] = {
        instanceDeclaration.get(), gbufferInstanceDeclaration.get(), lightInstanceDeclaration.get()};
    const Gfx::VertexDeclaration* declaration =
        declarations[kind >= 0 && kind <= 2 ? static_cast<size_t>(kind) : 0];
    for (size_t done = 0; done < records.size();)
    {
        const unsigned count =
            static_cast<unsigned>(std::min<size_t>(records.size() - done, MaxInstancesPerDraw));
        void* space = nullptr;
        unsigned offset = 0;
        if (!LockInstances(count, &space, &offset))
        {
            std::printf("FAIL!\n");
            break;
        }
        std::memcpy(space, records.data() + done, count * InstanceRecord::Size);
        UnlockInstances();

        device->SetStreamSource(0, mesh->vertices, 0, mesh->stride);
        device->SetStreamSourceFreq(0, Gfx::Stream_IndexedData | count);
        device->SetStreamSource(1, &instances->GetBuffer(), offset, InstanceRecord::Size);
        device->SetStreamSourceFreq(1, Gfx::Stream_InstanceData | 1);
        device->SetVertexDeclaration(declaration);
        UploadPredefined(currentEffect);
        fx.SetTechnique(currentEffect->secondTechnique);
        unsigned passes = 0;
        if (fx.Begin(passes, 0))
        {
            for (unsigned pass = 0; pass < passes; ++pass)
            {
                fx.BeginPass(pass);
                device->SetIndices(mesh->indices);
                device->DrawIndexedPrimitive(Gfx::Primitive_TriangleList, 0, 0, count * mesh->vertexCount,
                                             firstIndex, triangles);
                ++drawCalls;
                fx.EndPass();
            }
            fx.End();
        }
        drawnTriangles += triangles * count;
        done += count;
    }
    device->SetStreamSourceFreq(0, 1);
    device->SetStreamSourceFreq(1, 1);
    device->SetStreamSource(1, nullptr, 0, 0);
    records.clear();
}

bool GraphicsManager_::LockInstances(unsigned units, void** data, unsigned* offset)
{
    if (!instances || !data || !offset)
        return false;
    *data = instances->Lock(units * 64, *offset);
    return *data != nullptr;
}

void GraphicsManager_::UnlockInstances()
{
    if (instances)
        instances->Unlock();
}

bool GraphicsManager_::SaveScreenshot(const char* path)
{
    return device && Gfx::SaveSurfaceToFile(path, *device, nullptr);
}

} // namespace Vo
