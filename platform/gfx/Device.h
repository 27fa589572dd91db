#pragma once
#include "platform/gfx/RenderStates.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace Gfx
{

class Buffer;
class Effect;
class RingBuffer;
class ShaderProgram;
class Texture;
class VertexDeclaration;

// What the device presents: the back buffer's size, windowed or full screen, and whether
// presentation waits for the vertical blank.
struct PresentParameters
{
    unsigned backBufferWidth = 800;
    unsigned backBufferHeight = 600;
    bool windowed = true;
    unsigned refreshRate = 0;
    bool vsync = true;
};

struct Viewport
{
    unsigned x = 0;
    unsigned y = 0;
    unsigned width = 0;
    unsigned height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

enum ClearFlags : unsigned
{
    Clear_Target = 1,
    Clear_ZBuffer = 2,
    Clear_Stencil = 4,
};

enum PrimitiveType : unsigned
{
    Primitive_PointList = 1,
    Primitive_LineList = 2,
    Primitive_LineStrip = 3,
    Primitive_TriangleList = 4,
    Primitive_TriangleStrip = 5,
    Primitive_TriangleFan = 6,
};

// Stream frequency settings: stream 0 with IndexedData | n draws n instances of the indexed
// mesh, a stream with InstanceData | 1 advances once per instance.
enum StreamFrequency : unsigned
{
    Stream_IndexedData = 1u << 30,
    Stream_InstanceData = 2u << 30,
};

enum class DeviceStatus
{
    Ok,
    Lost,
    NotReset,
    DriverInternalError,
};

// The rendering device on an OpenGL 3.3 core context, with Direct3D 9's conventions at its
// edge: render targets and the back buffer have row 0 at the top (the back buffer is drawn
// off screen and flipped once when presented), clip depth runs 0 to 1, binding a target
// sets the viewport to the whole target, and the render states start at Direct3D's
// defaults. One back buffer and one depth-stencil buffer (24-bit depth, 8-bit stencil)
// shared by targets of every size. The context is made on the caller's window, which must
// have been created with SDL_WINDOW_OPENGL; the device never owns the window.
class Device
{
public:
    static constexpr unsigned MaxRenderTargets = 4;
    static constexpr unsigned MaxTextureUnits = 15;

    // Null on failure, with the reason in `error`.
    static std::unique_ptr<Device> Create(SDL_Window* window, const PresentParameters& parameters,
                                          std::string& error);
    ~Device();

    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // True on an OpenGL 3.3 core context, which stands where shader model 3.0 stood.
    bool SupportsShaderModel3() const { return modernContext; }
    std::string GetRendererName() const;

    // The anisotropic filtering of the mipmapped samplers of pictures loaded from files: the
    // driver's limit up to 8 unless set lower, 1 where the driver cannot filter anisotropically.
    // Effects follow a change at their next pass.
    void SetAnisotropyLimit(float limit);
    float GetAnisotropy() const { return anisotropy; }

    // An OpenGL context is never lost; the lost/reset protocol of callers still runs on a
    // display change.
    DeviceStatus TestCooperativeLevel() const { return DeviceStatus::Ok; }
    // Applies new presentation parameters: the back buffer is made again at the new size,
    // the window switches between windowed and borderless full screen, and vertical sync
    // follows the parameters. Render targets are bound back to the back buffer.
    bool Reset(const PresentParameters& parameters);
    const PresentParameters& GetPresentParameters() const { return present; }

    void BeginScene() {}
    void EndScene() {}
    // Shows the back buffer in the window (scaled to it when sizes differ). Its contents stay.
    void Present();

    // Clears the viewport of every bound target and of the depth-stencil buffer, whatever
    // the write masks. `color` is 0xAARRGGBB.
    void Clear(unsigned flags, uint32_t color, float z, unsigned stencil);

    // Target 0 null is the back buffer; other indices null unbind. Binding target 0 sets
    // the viewport to its whole size. False when the texture is not a render target.
    bool SetRenderTarget(unsigned index, Texture* target);
    Texture* GetRenderTarget(unsigned index) const
    {
        return index < MaxRenderTargets ? targets[index] : nullptr;
    }
    unsigned GetBackBufferWidth() const { return present.backBufferWidth; }
    unsigned GetBackBufferHeight() const { return present.backBufferHeight; }

    void SetViewport(const Viewport& viewport);
    const Viewport& GetViewport() const { return viewport; }

    void SetRenderState(RenderState state, uint32_t value);
    uint32_t GetRenderState(RenderState state) const { return states.Get(state); }
    const RenderStates& GetRenderStates() const { return states; }
    void SetRenderStates(const RenderStates& wanted);

    // Bindings are remembered per unit, and a binding that is already made is not made again.
    void SetTexture(unsigned unit, const Texture* texture);
    void SetSampler(unsigned unit, unsigned sampler);
    void SetProgram(const ShaderProgram* program);
    const ShaderProgram* GetProgram() const { return program; }
    // The effect whose pass is open: its parameter changes are committed before each draw.
    void SetPassEffect(Effect* effect) { passEffect = effect; }

    void SetVertexDeclaration(const VertexDeclaration* declaration);
    void SetStreamSource(unsigned stream, Buffer* buffer, unsigned offset, unsigned stride);
    void SetStreamSourceFreq(unsigned stream, unsigned setting);
    void SetIndices(Buffer* indices);

    void DrawPrimitive(PrimitiveType type, unsigned startVertex, unsigned primitiveCount);
    // Instanced when stream 0's frequency is IndexedData | count.
    void DrawIndexedPrimitive(PrimitiveType type, int baseVertex, unsigned minIndex, unsigned numVertices,
                              unsigned startIndex, unsigned primitiveCount);
    // Draws from the caller's memory; stream 0 (and the indices) are unbound afterwards.
    void DrawPrimitiveUP(PrimitiveType type, unsigned primitiveCount, const void* vertices, unsigned stride);
    void DrawIndexedPrimitiveUP(PrimitiveType type, unsigned minIndex, unsigned numVertices,
                                unsigned primitiveCount, const uint16_t* indices, const void* vertices,
                                unsigned stride);

    // The pixels of the back buffer (null) or of a render target as R, G, B, A bytes, top
    // row first.
    bool ReadPixels(const Texture* target, std::vector<uint8_t>& rgba, unsigned& width, unsigned& height);

    // Copies a render target into a texture of the same size and format that is not one, as
    // a system-memory copy that Texture::Read then reads. False when they do not match.
    bool GetRenderTargetData(const Texture* target, Texture& destination);

    SDL_Window* GetWindow() const { return window; }

    // Objects tell the device when they die, so that it never holds on to a dead binding.
    static void Forget(const void* object);
    // A sampler object about to be deleted, which the binding it leaves behind no longer is.
    static void ForgetSampler(unsigned sampler);
    // False once the device and its context are gone: objects that outlive it have nothing
    // left to free.
    static bool Exists() { return current != nullptr; }

private:
    Device() = default;

    bool MakeBackBuffer();
    bool EnsureDepthSize(unsigned width, unsigned height);
    void ApplyPresentation();
    void AttachTargets();
    void ApplyState(RenderState state, uint32_t value);
    void ApplyAllStates();
    bool PrepareDraw();
    void SpecifyAttributes(unsigned baseVertexBytes);
    void UploadDeviceBlock();
    // Locked space for `bytes` in the streaming buffer, grown first when it is too small;
    // unlock the streaming buffer after writing. Null when there is no space.
    void* LockStream(unsigned bytes, unsigned& offset);

    static Device* current;

    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool modernContext = false;
    PresentParameters present;

    unsigned vertexArray = 0;
    unsigned targetFramebuffer = 0;
    unsigned presentFramebuffer = 0;
    unsigned readFramebuffer = 0;
    unsigned backBuffer = 0;
    unsigned depthBuffer = 0;
    unsigned depthWidth = 0;
    unsigned depthHeight = 0;
    unsigned deviceBlock = 0;
    bool deviceBlockDirty = true;
    float driverAnisotropy = 1.0f;
    float anisotropy = 1.0f;

    Texture* targets[MaxRenderTargets] = {};
    const Texture* textures[MaxTextureUnits] = {};
    unsigned samplers[MaxTextureUnits] = {};
    bool targetsDirty = true;
    Viewport viewport;
    RenderStates states;

    const ShaderProgram* program = nullptr;
    Effect* passEffect = nullptr;

    struct Stream
    {
        Buffer* buffer = nullptr;
        unsigned offset = 0;
        unsigned stride = 0;
        unsigned frequency = 1;
    };
    static constexpr unsigned MaxStreams = 4;
    Stream streams[MaxStreams];
    const VertexDeclaration* declaration = nullptr;
    Buffer* indices = nullptr;
    bool attributesDirty = true;
    unsigned enabledAttributes = 0;
    std::unique_ptr<RingBuffer> streaming;
};

} // namespace Gfx
