#pragma once
#include "graphics/DisplayModeList.h"
#include "graphics/EffectParameter.h"
#include "graphics/Particle.h"
#include "graphics/RenderTarget.h"
#include "graphics/StereoState.h"
#include "graphics/VertexFormat.h"
#include "hexmoor/ISystem.h"
#include "platform/gfx/Device.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Window;

namespace Gfx
{
class Buffer;
class RingBuffer;
class Texture;
} // namespace Gfx

namespace Hx
{
struct EffectResource;
struct RawMeshCorner;
struct TextureResource;
} // namespace Hx

namespace Vo
{

class IGuiRenderer;

// The renderer: one system of the main loop. It owns the device and its window
// presentation, the render targets, the vertex formats and the table of predefined effect
// parameters, draws the loading screen and presents every frame.
class GraphicsManager_ : public Hx::ISystem
{
public:
    GraphicsManager_();
    ~GraphicsManager_() override;

    static GraphicsManager_* GetInstance() { return instance; }

    const char* VName() override { return "Graphics"; }
    void VInitialize() override;
    // Releases the device and everything on it while the game's window still stands.
    void VShutdown() override;
    void VUpdate(float dt) override;

    // Stores both; true when either differs from what was stored.
    bool SetWindowedVSync(bool windowed, bool vsync);

    VertexFormat* GetVertexFormat(const char* code);
    // The format filed under `code`; files a new one with the given parts when there is none.
    VertexFormat* RegisterVertexFormat(const char* code, uint32_t strides,
                                       std::unique_ptr<Gfx::VertexDeclaration> declaration);

    void RegisterPredefinedParameters();
    // False when the name is not a predefined parameter.
    bool FindPredefinedParameter(const std::string& name, PredefinedParameterId& id) const;

    // Writes the triangles of an OBJ file as a raw mesh file into the meshes folder, named
    // after `outputName` without its folders and with the extension ".mdl"; the resource
    // manager makes a mesh of it on the first request. False when nothing was written.
    bool ConvertObjToMdl(const char* objPath, const char* outputName);
    // The tangent and binormal of a triangle from its positions and texture coordinates,
    // written to all three corners.
    static void ComputeTriangleTangents(Hx::RawMeshCorner& a, Hx::RawMeshCorner& b, Hx::RawMeshCorner& c);

    void DrawFullscreenQuad(Hx::EffectResource* effect, Hx::TextureResource* texture);
    void DrawLoadingScreen();

    void CreateDevice();
    void SetFullscreenPresentation(const Gfx::DisplayMode& mode);
    void SetWindowedPresentation(const Gfx::DisplayMode& mode);
    void AdoptSelectedMode();
    void CheckDevice();
    void OnLostDevice();
    void OnResetDevice();
    void ResetDevice();
    void SetViewport();
    void UpdateStereo(bool losing);

    void BeginFrame();
    void EndFrame();

    // `units` of 64 bytes of the dynamic instance buffer: appended, or from its start with
    // the old contents discarded when they no longer fit. False when they never fit.
    bool LockInstances(unsigned units, void** data, unsigned* offset);
    void UnlockInstances();

    // Moves every live particle by dt, drops those whose life ran out, appends the staged
    // ones while there is room, and copies the live ones into the instance array.
    void UpdateParticles(float dt);
    // Room for particles emitted at once, taken in by the next particle update.
    Particle* GetStagingSpace(unsigned& room);
    void AddStaged(unsigned count);

    // The back buffer as a PNG file.
    bool SaveScreenshot(const char* path);

    Gfx::Device* GetDevice() const { return device.get(); }
    DisplayModeList& GetDisplayModeList() { return displayModes; }
    const Gfx::PresentParameters& GetPresentParameters() const { return presentParameters; }
    SDL_Window* GetWindow() const { return window; }
    void SetGui(IGuiRenderer* renderer) { gui = renderer; }

    // Display settings, written by the player's saved options before initialisation.
    bool windowed = true;
    bool verticalSync = true;
    unsigned width = 800;
    unsigned height = 600;
    unsigned refreshRate = 0;

    bool deviceLost = false;
    bool bloomEnabled = true;
    bool blurEnabled = true;
    bool newExposure = true;
    bool resetExposureChain = false;

    float windowSize[2] = {};
    float backBufferSize[2] = {};
    float halfPixel[2] = {};
    float time = 0.0f;
    float frameTime = 0.0f;
    unsigned drawnTriangles = 0;

    RenderTarget target1;
    RenderTarget target2;
    RenderTarget lightBuffer;
    RenderTarget iBuffer;
    RenderTarget depthMap;
    RenderTarget* activeTarget = nullptr;
    RenderTarget frameCapture;
    std::vector<RenderTarget> intensityChain;
    std::vector<RenderTarget> blurChain;
    std::vector<RenderTarget> quarterBlurChain;

    static constexpr unsigned MaxParticles = 25000;
    static constexpr unsigned ParticleInstanceFloats = 9;
    Particle particles[MaxParticles];
    Particle stagedParticles[MaxParticles];
    float particleInstanceData[MaxParticles * ParticleInstanceFloats];
    unsigned liveParticles = 0;
    unsigned stagedCount = 0;

    // Stream layouts of the particle quad and the three kinds of mesh instances.
    std::unique_ptr<Gfx::VertexDeclaration> particleDeclaration;
    std::unique_ptr<Gfx::VertexDeclaration> instanceDeclaration;
    std::unique_ptr<Gfx::VertexDeclaration> gbufferInstanceDeclaration;
    std::unique_ptr<Gfx::VertexDeclaration> lightInstanceDeclaration;

private:
    void ReleaseDevice();

    static GraphicsManager_* instance;

    SDL_Window* AcquireWindow();
    void CreateRenderTargets();
    void SizeRenderTargets();
    void CreateDeviceBuffers();
    void ReleaseDeviceBuffers();
    void CreateStereoTexture();
    void WriteStereoTexture();

    SDL_Window* window = nullptr;
    bool ownsWindow = false;
    bool videoStarted = false;
    std::unique_ptr<Gfx::Device> device;
    Gfx::PresentParameters presentParameters;
    StereoState stereo;
    DisplayModeList displayModes;
    std::unordered_map<std::string, VertexFormat> vertexFormats;
    std::unordered_map<std::string, PredefinedParameterId> predefinedParameters;
    IGuiRenderer* gui = nullptr;

    std::unique_ptr<Gfx::Texture> stereoTexture;
    std::unique_ptr<Gfx::Texture> exposurePixel;
    std::unique_ptr<Gfx::Buffer> particleInstances;
    std::unique_ptr<Gfx::Buffer> dynamicVertices;
    std::unique_ptr<Gfx::RingBuffer> instances;

    double loadingClock = 0.0;
    int64_t loadingTick = -1;
};

} // namespace Vo
