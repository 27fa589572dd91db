/*
 * Takes the graphics device from the choice of display mode and window through creation, loss and
 * reset to the start and end of a frame. The chosen mode goes into presentParameters and
 * backBufferSize, and the sizes of the viewport and the scene's targets follow from
 * backBufferSize. A reset is bracketed by OnLostDevice, which releases what depends on the device,
 * and OnResetDevice, which makes it again; deviceLost keeps the release from running twice.
 * Quality scales the scene's targets but not the back buffer.
 */
#include "graphics/GraphicsManager_.h"

#include "graphics/IGuiRenderer.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/input/Window_.h"
#include "platform/TimeSource.h"
#include "platform/gfx/Buffer.h"
#include "platform/gfx/RingBuffer.h"
#include "platform/gfx/SaveSurfaceToFile.h"
#include "platform/gfx/Texture.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Vo
{

namespace
{

constexpr unsigned InstanceBufferBytes = 262144;
constexpr unsigned ParticleInstanceBytes = 900000;
constexpr unsigned DynamicVertexBytes = 12288;

// Each level has a quarter of the width and height of the one before, rounded down, and the chain
// ends early once a side would be 0. From 1280x720, four levels are 1280x720, 320x180, 80x45 and
// 20x11.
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

// Gives an existing chain new sizes by the same division as MakeChain; the number of levels stays
// as it was made.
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

// What was made on the device goes before the device, and the device before the window it was
// created on. A window that belongs to the game is forgotten here but not destroyed.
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

// Records the wish and tells whether it differs from the current one. The device takes it up when
// CreateDevice or ResetDevice next fills presentParameters.
bool GraphicsManager_::SetWindowedVSync(bool newWindowed, bool newVsync)
{
    const bool changed = newWindowed != windowed || newVsync != verticalSync;
    windowed = newWindowed;
    verticalSync = newVsync;
    return changed;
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
        // The size comes from presentParameters, so CreateDevice fills them before it asks for a
        // window.
        window = SDL_CreateWindow("Tarvic", 100, 100, static_cast<int>(presentParameters.backBufferWidth),
                                  static_cast<int>(presentParameters.backBufferHeight), SDL_WINDOW_OPENGL);
        // A failed creation leaves nothing to own, and the caller gets null.
        ownsWindow = window != nullptr;
    }
    return window;
}

// Runs in a fixed order: video, mode, presentation, window, device, quality. A failure leaves by
// an error box with no quality chosen.
void GraphicsManager_::CreateDevice()
{
    // The flag lets a second call skip the start. After a failure the code runs on, finds no
    // target below and reports SDL's error in the box.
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
    // The mode found may differ from the one requested, so width, height and refreshRate are
    // overwritten with it before anything is sized.
    AdoptSelectedMode();

    presentParameters = Gfx::PresentParameters();
    const Gfx::DisplayMode mode = displayModes.GetAppliedMode();
    if (windowed)
        SetWindowedPresentation(mode);
    else
        SetFullscreenPresentation(mode);

    std::string error;
    // Without video no window is attempted, and the null target leads to the SDL error text.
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
    // The device is kept on this path, so a non-null device does not mean a usable one:
    // SetGraphicsQuality and ResetDevice test the shader model again.
    if (!device->SupportsShaderModel3())
    {
        // OpenGL 3.3 core stands for both shader models 3.0.
        std::printf("Your Video Card does not support Shader Model 3.0");
        std::printf("Your Video Card does not support Shader Model 3.0");
        Hx::ShowErrorBox(__FILE__, __LINE__, "OpenGL 3.3 is needed: %s", device->GetRendererName().c_str());
        return;
    }
    // OnResetDevice sets these same two states again; a state added here for the whole run belongs
    // there too.
    device->SetRenderState(Gfx::RenderState::Lighting, 0);
    device->SetRenderState(Gfx::RenderState::CullMode, Gfx::Cull_None);
    ChooseGraphicsQuality();
}

// An unknown level becomes Unset, which ChooseGraphicsQuality replaces with one suited to the
// renderer. Before there is a device the level is just stored, and CreateDevice applies it.
void GraphicsManager_::SetGraphicsQuality(int level)
{
    graphicsQuality = GraphicsQuality::IsLevel(level) ? level : GraphicsQuality::Unset;
    if (!device || !device->SupportsShaderModel3())
        return;
    ChooseGraphicsQuality();
    // Before initialisation has made them, the targets wait for it.
    if (target1.texture)
        CreateRenderTargets();
}

void GraphicsManager_::ChooseGraphicsQuality()
{
    const std::string renderer = device->GetRendererName();
    // The level picked here replaces Unset for good, so later calls keep it until
    // SetGraphicsQuality changes it.
    if (graphicsQuality == GraphicsQuality::Unset)
        graphicsQuality = GraphicsQuality::ForRenderer(renderer);
    device->SetAnisotropyLimit(Quality().anisotropy);
    Debug::Verbose("[graphics] quality %s on %s: the scene drawn at %ux%u of %ux%u", Quality().name,
                   renderer.c_str(), SceneWidth(), SceneHeight(), static_cast<unsigned>(backBufferSize[0]),
                   static_cast<unsigned>(backBufferSize[1]));
}

// Sets the back buffer and the recorded window size to the mode, then brings the game's window
// into line. With no game window, the renderer's own is not touched here.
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
    // A refresh rate is a full-screen request; in a window the desktop's rate holds, and 0 asks
    // for none.
    presentParameters.refreshRate = 0;
    presentParameters.windowed = true;
    presentParameters.vsync = verticalSync;
    windowSize[0] = backBufferSize[0] = static_cast<float>(mode.width);
    windowSize[1] = backBufferSize[1] = static_cast<float>(mode.height);
    if (Hx::Window_* gameWindow = Hx::Window_::GetInstance())
    {
        // The style is put back only on the way out of full screen; the client size is set in both
        // cases.
        if (gameWindow->IsFullscreen())
        {
            gameWindow->SetFullscreen(false);
            gameWindow->ApplyWindowedStyle();
        }
        gameWindow->SetClientSize(static_cast<int>(mode.width), static_cast<int>(mode.height));
    }
}

// Copies the applied mode back into the renderer's own fields, so that later code sees the size in
// use and not the one asked for.
void GraphicsManager_::AdoptSelectedMode()
{
    const Gfx::DisplayMode mode = displayModes.GetAppliedMode();
    width = mode.width;
    height = mode.height;
    refreshRate = mode.refreshRate;
    windowSize[0] = backBufferSize[0] = static_cast<float>(width);
    windowSize[1] = backBufferSize[1] = static_cast<float>(height);
}

// Needs a device. It blocks while the device is lost, asking again every 10 milliseconds, and then
// resets it once it is ready.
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
    // After a failed reset deviceLost stays true. If the next call finds the device still waiting
    // for a reset, OnLostDevice returns at once and the reset is tried again.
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
    // The list can hold null entries, which are skipped here and in OnResetDevice.
    for (RenderTarget* target : RenderTarget::s_all)
        if (target)
            target->Release();
    ReleaseDeviceBuffers();
    if (Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance())
        resources->OnLostDevice();
    // Notes the loss in the stereo state, so that a later UpdateStereo(false) counts as a return
    // and fills the new texture even if the driver's values are unchanged.
    UpdateStereo(true);
    stereoTexture.reset();
}

// Undoes OnLostDevice: buffers, targets and resources are made again first, and the gui is told
// last, when the rest is in place.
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
    // The recreated targets hold nothing: the adapted exposure is seeded again from its values.
    resetExposureChain = true;
    device->SetRenderState(Gfx::RenderState::Lighting, 0);
    device->SetRenderState(Gfx::RenderState::CullMode, Gfx::Cull_None);
    // The new texture has no contents yet; UpdateStereo writes them when it next sees a change or
    // a return.
    CreateStereoTexture();
    if (gui)
        gui->VOnResetDevice();
}

// Applies a new mode or a change between window and full screen to a working device. Presentation
// parameters and target sizes are settled before the release, so that the reset and the recreation
// that follow use the new values.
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
    // What the window became, read back from the window system.
    int shownWidth = 0;
    int shownHeight = 0;
    SDL_GetWindowSize(window, &shownWidth, &shownHeight);
    Debug::Verbose("[graphics] device reset to %ux%u %s; the window is %dx%d %s", mode.width, mode.height,
                   windowed ? "windowed" : "full screen", shownWidth, shownHeight,
                   (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0 ? "full screen" : "windowed");
}

// Covers the back buffer, whatever size the window or the scene's targets have. The gui hears the
// size on each call, and so once a frame through BeginFrame.
void GraphicsManager_::SetViewport()
{
    Gfx::Viewport viewport;
    viewport.width = static_cast<unsigned>(backBufferSize[0]);
    viewport.height = static_cast<unsigned>(backBufferSize[1]);
    device->SetViewport(viewport);
    if (gui)
        gui->VOnResize(viewport.width, viewport.height);
}

// Compares the driver's stereo values with the stored ones and rewrites the texture only on a
// difference or on the first call after a loss.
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
        // If a value cannot be read, nothing is stored, previousLosing included, so a pending
        // return is still noticed by a later call.
        if (!Gfx::Stereo::GetEyeSeparation(stereo.handle, eyeSeparation) ||
            !Gfx::Stereo::GetSeparation(stereo.handle, separation) ||
            !Gfx::Stereo::GetConvergence(stereo.handle, convergence))
            return;
        changed = eyeSeparation != stereo.eyeSeparation || separation != stereo.separation ||
                  convergence != stereo.convergence || !stereo.active || returning;
    }
    else
    {
        // The three values are still 0 here, so turning stereo off stores zeros and writes one
        // texture without eye offset.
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
    // Two rows of 16 texels with four floats each make 512 bytes. Row 1 therefore starts at byte
    // 256, and the header copied there leaves the eye values in row 0 alone.
    float surface[16 * 2 * 4] = {};
    // An eye separation of 0.06 and a separation of 50 give 0.03, applied with opposite signs to
    // the two eyes.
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

// Pairs with ReleaseDeviceBuffers: a buffer added here must be dropped there too, so that none is
// held across a reset.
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

// The fraction is cut off: 1366 at a scale of 0.5 gives 683, and at 0.75 gives 1024. The floor of
// 1 keeps a tiny back buffer from asking for an empty target.
unsigned GraphicsManager_::SceneWidth() const
{
    return std::max(1u, static_cast<unsigned>(backBufferSize[0] * Quality().sceneScale));
}

unsigned GraphicsManager_::SceneHeight() const
{
    return std::max(1u, static_cast<unsigned>(backBufferSize[1] * Quality().sceneScale));
}

// Made again whole on a change of quality: the chains' lengths follow the new size, and the
// adapted exposure is seeded again into the new intensity chain.
void GraphicsManager_::CreateRenderTargets()
{
    const unsigned sceneWidth = SceneWidth();
    const unsigned sceneHeight = SceneHeight();
    // At a scene of 1920x1080 the reduced targets are 1228x691. SizeRenderTargets repeats this
    // factor, and the two must agree.
    const unsigned reducedWidth = static_cast<unsigned>(static_cast<float>(sceneWidth) * 0.64f);
    const unsigned reducedHeight = static_cast<unsigned>(static_cast<float>(sceneHeight) * 0.64f);
    target1.Create(reducedWidth, reducedHeight, Gfx::Format::A16B16G16R16);
    target2.Create(reducedWidth, reducedHeight, Gfx::Format::A16B16G16R16);
    depthMap.Create(sceneWidth, sceneHeight, Gfx::Format::R32F);
    lightBuffer.Create(reducedWidth, reducedHeight, Gfx::Format::A16B16G16R16F);
    frameCapture.Create(sceneWidth, sceneHeight, Gfx::Format::A8B8G8R8);
    // Five levels lead from 256 through 64, 16 and 4 to a single texel. The size does not depend
    // on the scene, so SizeRenderTargets leaves this chain out.
    MakeChain(intensityChain, 256, 256, 5);
    MakeChain(blurChain, sceneWidth, sceneHeight, 4);
    // Starts at the size of blurChain's second level: 480x270 for a 1920x1080 scene.
    MakeChain(quarterBlurChain, sceneWidth / 4, sceneHeight / 4, 4);
    // Rebuilding the chains destroys their old targets, so a remembered one must not outlive them.
    activeTarget = nullptr;
    resetExposureChain = true;
}

// Gives the targets that follow the scene new sizes without rebuilding the chains, for a reset
// where the device's own recreation comes afterwards.
void GraphicsManager_::SizeRenderTargets()
{
    const unsigned sceneWidth = SceneWidth();
    const unsigned sceneHeight = SceneHeight();
    const unsigned reducedWidth = static_cast<unsigned>(static_cast<float>(sceneWidth) * 0.64f);
    const unsigned reducedHeight = static_cast<unsigned>(static_cast<float>(sceneHeight) * 0.64f);
    target1.SetSize(reducedWidth, reducedHeight);
    target2.SetSize(reducedWidth, reducedHeight);
    lightBuffer.SetSize(reducedWidth, reducedHeight);
    depthMap.SetSize(sceneWidth, sceneHeight);
    frameCapture.SetSize(sceneWidth, sceneHeight);
    SizeChain(blurChain, sceneWidth, sceneHeight);
    SizeChain(quarterBlurChain, sceneWidth / 4, sceneHeight / 4);
}

// Reads the window's size afresh each frame, so windowSize can differ from backBufferSize, which
// changes only with the mode. Every call needs a matching EndFrame to close the scene.
void GraphicsManager_::BeginFrame()
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    windowSize[0] = static_cast<float>(w);
    windowSize[1] = static_cast<float>(h);
    // Half a pixel as a fraction of the window: a width of 1280 gives 1/2560. A window with no
    // extent gives 0 instead of a division by zero.
    halfPixel[0] = w > 0 ? 1.0f / (2.0f * windowSize[0]) : 0.0f;
    halfPixel[1] = h > 0 ? 1.0f / (2.0f * windowSize[1]) : 0.0f;
    SetViewport();
    device->BeginScene();
}

void GraphicsManager_::EndFrame()
{
    // The gui is drawn last, over the finished frame, but still inside the scene that EndScene
    // closes.
    if (gui)
        gui->VDraw();
    device->EndScene();
    device->Present();
}

// Returns false when there is no device; the test comes first because the call dereferences it.
bool GraphicsManager_::SaveScreenshot(const char* path)
{
    return device && Gfx::SaveSurfaceToFile(path, *device, nullptr);
}

} // namespace Vo
