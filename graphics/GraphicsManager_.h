#pragma once
#include "graphics/DebugDrawLists.h"
#include "graphics/DisplayModeList.h"
#include "graphics/EffectParameter.h"
#include "graphics/GraphicsQuality.h"
#include "graphics/Particle.h"
#include "graphics/RenderTarget.h"
#include "graphics/StereoState.h"
#include "graphics/VertexFormat.h"
#include "graphics/materials/InstanceRecord.h"
#include "graphics/materials/MaterialLibrary.h"
#include "graphics/text/BitmapFont.h"
#include "graphics/text/TextVertex.h"
#include "hexmoor/core/ISystem.h"
#include "hexmoor/math/Mtx44.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "platform/gfx/Device.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Window;
class Text;

namespace Gfx
{
class Buffer;
class RingBuffer;
class Texture;
} // namespace Gfx

namespace Hx
{
struct EffectResource;
struct MeshResource;
struct RawMeshCorner;
struct TextureResource;
} // namespace Hx

namespace Vo
{

class IGuiRenderer;
class StaticCullTree;

// The renderer: one system of the main loop. It owns the device and its window
// presentation, the render targets, the vertex formats and the table of predefined effect
// parameters, the lists through which render components make themselves known, the camera
// and the values effects receive; it draws the loading screen, and every frame walks the
// frame's step list and presents.
class GraphicsManager_ : public Hx::ISystem
{
public:
    GraphicsManager_();
    ~GraphicsManager_() override;

    static GraphicsManager_* GetInstance() { return instance; }
    // The object whose camera was made current last; may be empty or stale.
    const Hx::GameObjectHandle& GetCameraObject() const { return cameraObject; }

    const char* VName() override { return "Graphics"; }
    void VInitialize() override;
    // Releases the device and everything on it while the game's window still stands.
    void VShutdown() override;
    void VUpdate(float dt) override;

    // Stores both; true when either differs from what was stored.
    bool SetWindowedVSync(bool windowed, bool vsync);
    // A level of GraphicsQuality, or Unset for the device to choose one for its renderer (a
    // number that is no level counts as Unset); the targets follow at once. High until set: the
    // player's saved options set it, Unset on a first start.
    void SetGraphicsQuality(int level);
    // Unset while the device has yet to choose.
    int GetGraphicsQuality() const { return graphicsQuality; }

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

    void SetRadialColor(const Hx::Vec4& color) { radialColor = color; }
    void ClearRadialEffect();
    // The tunnel portal seen from the intro car: direction in the car's frame and distance.
    void SetPortalPositionLS(const Hx::Vec4& value) { portalPositionLS = value; }
    const Hx::Vec4& GetPortalPositionLS() const { return portalPositionLS; }

    void DrawFullscreenQuad(Hx::EffectResource* effect, Hx::TextureResource* texture);
    void DrawLoadingScreen();
    // Every pass of the effect's technique over the mesh.
    void DrawFullscreen(Hx::EffectResource* effect, Hx::MeshResource* mesh);
    // The named effect over the screen quad, both fetched by name.
    void DrawFullscreenEffect(const char* name);
    // Sets every predefined parameter of the effect from the renderer's state.
    void UploadPredefined(Hx::EffectResource* effect);
    // Built-in frame step 0 to 27; other numbers do nothing.
    void RunBuiltinStep(int step);

    // Each level of the chain becomes the 4x4 average of the one before, with "InputMip"
    // reading the chain; afterwards HalfPixel is the 800x600 value.
    void Downscale(std::vector<RenderTarget>& chain);
    // The same, but the last level adapts toward the exposure measured from the level
    // before by the frame time, and a reset request first clears level 1 to the exposure
    // values.
    void DownscaleIntensity(std::vector<RenderTarget>& chain);
    // The shaded scene downscaled, blurred and added back up the blur chain to level 1.
    void BloomBlur();
    // The old exposure: the mean light of the last frame, read back from the last level of
    // the intensity chain, moves exposures A and B and gives ExposureColor.
    void ReadExposure(float dt);

    // One object of a pass with the current effect: its per-instance values, its world
    // matrix and the predefined parameters, then every pass of the first technique.
    void DrawInstance(Hx::MeshResource* mesh, uint32_t firstIndex, uint32_t triangles, int kind,
                      Hx::Component* component, const InstanceRecord& record);
    // The records with the current effect's second technique, up to 256 per draw; empties
    // the vector.
    void DrawInstanced(std::vector<InstanceRecord>& records, Hx::MeshResource* mesh, uint32_t firstIndex,
                       uint32_t triangles, int kind);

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

    // Every listed camera computes its matrices; the one made current last gives the frame's.
    void ChooseCamera(float dt);
    void ReadDeveloperKeys();
    // The object named "skybox" follows the camera; "vararav" follows it across the ground.
    void MoveSkyObjects();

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

    // Loads fonts/NAME into the font map; false (with a message) when the file is missing or
    // damaged, and the font is then empty.
    bool LoadFont(const char* name);
    // Null for a font that is not loaded or has no glyphs, said once per name.
    BitmapFont* GetFont(const std::string& name);
    // The world and HUD texts of this frame, in list order.
    void CollectTexts();
    void DrawTextComponent(Text& text);
    // Text in the 18 x 13.5 screen space from (x, y) downwards, in the text colour.
    void DrawScreenText(const char* text, const char* font, float x, float y, float scale, float spacing);

    // Debug shapes, one record each, and the world or overlay line list (emptied by the caller).
    void DrawDebugLines(const std::vector<DebugDrawLists::LineVertex>& lines);
    void DrawDebugPoint(const DebugDrawLists::PointMarker& point);
    void DrawDebugSpot(const DebugDrawLists::ShapeMarker& spot);
    void DrawDebugSelectBox(const DebugDrawLists::SelectBox& box);
    void DrawDebugCircle(const DebugDrawLists::ShapeMarker& circle);
    // The living debug text lines, fading out over their last second.
    void DrawScreenTexts();
    DebugDrawLists& GetDebugLists() { return debugLists; }

    // Called by the level code once a level's objects exist.
    void BuildStaticCullTree();
    // Black, with both adapted exposures at 0 and the adaptation restarted next frame.
    void ResetScreenFade();
    void DiscardStaticCullTree();
    StaticCullTree* GetStaticCullTree() const { return staticCullTree.get(); }
    // Marks the culled statics outside the camera's frustum out of view.
    void CullStatics();
    // The live particles as instanced camera-facing quads.
    void DrawParticles();

    // The back buffer as a PNG file.
    bool SaveScreenshot(const char* path);
    // An undrawn frame still moves the cameras, particles and exposure: a long recorded run
    // draws only the frames it looks at.
    void SetDrawing(bool on) { drawing = on; }

    Gfx::Device* GetDevice() const { return device.get(); }
    MaterialLibrary& GetMaterialLibrary() { return materials; }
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

    // Components link themselves in on activation and out on deactivation.
    Hx::ComponentList culledStaticList;
    Hx::ComponentList cameraList;
    Hx::ComponentList textList;
    Hx::ComponentList lightList;
    Hx::ComponentList emitterList;

    // Camera and shader-constant state, matrices for column vectors.
    Hx::GameObjectHandle cameraObject;
    Hx::Mtx44 view;
    Hx::Mtx44 projection;
    Hx::Mtx44 modelWorld;
    Hx::Mtx44 worldModel;
    Hx::Mtx44 inverseView;
    Hx::Mtx44 inverseProjection;
    Hx::Mtx44 projectionToWorld;
    int objectID = 0;
    Hx::Vec4 fogColor;
    float depthFar = 0.0f;
    float fogNear = 0.0f;
    float fogFar = 0.0f;
    float skyFar = 0.0f;
    // The scene brightness the final picture is multiplied by, 0 black to 1 normal: the
    // levels fade with it.
    float exposure = 0.0f;
    float exposureTweak = 0.0f;
    float exposureA = 0.0f;
    float exposureB = 0.0f;
    Hx::Vec4 exposureColor;
    float lightMipLevel = 0.0f;
    Hx::Vec4 radialColor;
    Hx::Vec4 portalPositionLS;
    Hx::Vec3 camVel;
    Hx::Vec3 camRotVel;
    // The time since the last music beat, taken from the audio logic every frame.
    float audioBeat = 0.0f;
    int debugViewMode = 0;
    // The developer view of the depth map, the only reader of its colour.
    static constexpr int DepthView = 1;
    // The chain and level that "InputMip" reads; none while null.
    std::vector<RenderTarget>* inputChain = nullptr;
    unsigned inputLevel = 0;
    // The last read-back of the intensity chain's last level: R, G, B and A (set to 0).
    float exposureReadBack[4] = {};
    bool frameCaptureFlag = false;
    float frameCaptureMix = 0.0f;
    // What the pass drawing is drawing: its object and effect.
    Hx::GameObjectHandle currentObject;
    Hx::EffectResource* currentEffect = nullptr;

    float windowSize[2] = {};
    float backBufferSize[2] = {};
    float halfPixel[2] = {};
    float time = 0.0f;
    float frameTime = 0.0f;
    unsigned drawnTriangles = 0;
    // Draw calls of the pass drawing and the particles since the start of the update.
    unsigned drawCalls = 0;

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

    // Written by whoever draws screen text.
    Hx::Vec4 textColor = Hx::Vec4(1.0f, 1.0f, 1.0f, 1.0f);
    std::vector<Text*> worldTexts;
    std::vector<Text*> hudTexts;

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
    // The back buffer's size scaled by the quality's scene scale, at least a pixel.
    unsigned SceneWidth() const;
    unsigned SceneHeight() const;
    void ChooseGraphicsQuality();
    const GraphicsQuality& Quality() const { return GraphicsQuality::Of(graphicsQuality); }
    bool BloomOn() const { return bloomEnabled && Quality().bloomAndBlur; }
    bool BlurOn() const { return blurEnabled && Quality().bloomAndBlur; }
    void CreateDeviceBuffers();
    void ReleaseDeviceBuffers();
    void CreateStereoTexture();
    void WriteStereoTexture();
    void DrawDebugView();
    void DrawIntensity();
    void DownscaleChain(std::vector<RenderTarget>& chain, bool adaptLastLevel);
    void DrawAdaptedLevel();
    void AdaptUndrawn();
    void DrawFinalComposite();
    void DrawDebugLists();
    void NoteDrawingsInPlay();
    void DrawDebugShape(const char* meshName, const Hx::Vec3& color, bool lines);
    // Every pass of the effect's set technique over all of the mesh's triangles; false when
    // the effect does not begin.
    bool DrawWholeMesh(Gfx::Effect& fx, const Hx::MeshResource& mesh);
    const char* FinalEffectName() const;

    SDL_Window* window = nullptr;
    bool ownsWindow = false;
    bool videoStarted = false;
    bool drawing = true;
    int graphicsQuality = GraphicsQuality::High;
    std::unique_ptr<Gfx::Device> device;
    Gfx::PresentParameters presentParameters;
    StereoState stereo;
    MaterialLibrary materials;
    DisplayModeList displayModes;
    std::unordered_map<std::string, VertexFormat> vertexFormats;
    std::unordered_map<std::string, PredefinedParameterId> predefinedParameters;
    IGuiRenderer* gui = nullptr;
    std::unordered_map<std::string, BitmapFont> fonts;
    std::unordered_set<std::string> reportedFonts;
    std::vector<TextVertex> screenTextVertices;
    DebugDrawLists debugLists;
    bool drawingsInPlayTold = false;
    std::unique_ptr<StaticCullTree> staticCullTree;

    std::unique_ptr<Gfx::Texture> stereoTexture;
    std::unique_ptr<Gfx::Texture> exposurePixel;
    std::unique_ptr<Gfx::Buffer> particleInstances;
    std::unique_ptr<Gfx::Buffer> dynamicVertices;
    std::unique_ptr<Gfx::RingBuffer> instances;

    double loadingClock = 0.0;
    int64_t loadingTick = -1;
};

} // namespace Vo
