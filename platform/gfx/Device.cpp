/*
 * Draws in Direct3D 9 terms on an OpenGL 3.3 core context. The setters remember what is bound, and
 * either call OpenGL at once or raise a dirty flag for render targets, vertex attributes or the
 * shaders' device block. A draw commits the active effect, works off the raised flags and then
 * issues the call; vertices from caller memory first pass through a streaming ring buffer. Without
 * a target texture, drawing lands in an off-screen back buffer, which Present flips and scales
 * onto the window. Bound objects are borrowed pointers, so a dying object has to pass through
 * Forget.
 */
#include "platform/gfx/Device.h"

#include "platform/gfx/Buffer.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/KeepGlDriverLoaded.h"
#include "platform/gfx/RingBuffer.h"
#include "platform/gfx/ShaderProgram.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexDeclaration.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <epoxy/gl.h>
#include <malloc.h>

namespace Gfx
{

// The one device of the process. Create sets it and the destructor clears it; the static Forget
// functions reach the device through it, which lets objects be destroyed when no device is left.
Device* Device::current = nullptr;

namespace
{

// Starting size of the streaming buffer, 1 MiB. LockStream enlarges it when a single draw needs
// more.
constexpr unsigned StreamingCapacity = 1u << 20;
// 32 MiB. Smaller allocations come from the heap instead of getting a mapping of their own, which
// free would unmap at once.
constexpr int MallocMapThreshold = 32 << 20;
// 256 MiB may lie free at the top of the heap before the C library returns it to the system.
constexpr int MallocTrimThreshold = 256 << 20;

// Values without a case of their own fall to GL_ALWAYS, so an unknown comparison lets everything
// pass.
GLenum CompareToGl(uint32_t compare)
{
    switch (compare)
    {
    case Compare_Never:
        return GL_NEVER;
    case Compare_Less:
        return GL_LESS;
    case Compare_Equal:
        return GL_EQUAL;
    case Compare_LessEqual:
        return GL_LEQUAL;
    case Compare_Greater:
        return GL_GREATER;
    case Compare_NotEqual:
        return GL_NOTEQUAL;
    case Compare_GreaterEqual:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

// GL_ONE serves both as the plain factor one and as the answer for values not listed.
GLenum BlendToGl(uint32_t blend)
{
    switch (blend)
    {
    case Blend_Zero:
        return GL_ZERO;
    case Blend_SrcColor:
        return GL_SRC_COLOR;
    case Blend_InvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case Blend_SrcAlpha:
        return GL_SRC_ALPHA;
    case Blend_InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case Blend_DestAlpha:
        return GL_DST_ALPHA;
    case Blend_InvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case Blend_DestColor:
        return GL_DST_COLOR;
    case Blend_InvDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    case Blend_SrcAlphaSat:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

GLenum BlendOpToGl(uint32_t op)
{
    switch (op)
    {
    case BlendOp_Subtract:
        return GL_FUNC_SUBTRACT;
    case BlendOp_RevSubtract:
        return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp_Min:
        return GL_MIN;
    case BlendOp_Max:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// Converts a primitive count to the vertex count OpenGL wants: 4 triangles take 12 vertices as a
// list but 6 as a strip or fan, and 4 lines take 8 as a list but 5 as a strip. For an unknown type
// it returns false with both outputs unset, and the draw functions then drop the call.
bool PrimitiveToGl(PrimitiveType type, unsigned primitives, GLenum& mode, GLsizei& vertices)
{
    switch (type)
    {
    case Primitive_PointList:
        mode = GL_POINTS;
        vertices = static_cast<GLsizei>(primitives);
        return true;
    case Primitive_LineList:
        mode = GL_LINES;
        vertices = static_cast<GLsizei>(primitives * 2);
        return true;
    case Primitive_LineStrip:
        mode = GL_LINE_STRIP;
        vertices = static_cast<GLsizei>(primitives + 1);
        return true;
    case Primitive_TriangleList:
        mode = GL_TRIANGLES;
        vertices = static_cast<GLsizei>(primitives * 3);
        return true;
    case Primitive_TriangleStrip:
        mode = GL_TRIANGLE_STRIP;
        vertices = static_cast<GLsizei>(primitives + 2);
        return true;
    case Primitive_TriangleFan:
        mode = GL_TRIANGLE_FAN;
        vertices = static_cast<GLsizei>(primitives + 2);
        return true;
    }
    return false;
}

// The driver's anisotropy limit up to 8, or 1 where it cannot filter anisotropically.
float DriverAnisotropy()
{
    // Anisotropic filtering joined core OpenGL in 4.6. On older contexts without either extension
    // the query below would raise an OpenGL error.
    if (epoxy_gl_version() < 46 && !epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") &&
        !epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        return 1.0f;
    GLfloat limit = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &limit);
    return std::clamp(limit, 1.0f, 8.0f);
}

} // namespace

// Null with error filled in means no device. A context older than 3.3, or one without the core
// profile, still yields a device, but an inert one: Reset, Clear, Present, the draws and the reads
// return early on it. GetRendererName keeps working there, so the caller can name the driver in
// its message.
std::unique_ptr<Device> Device::Create(SDL_Window* window, const PresentParameters& parameters,
                                       std::string& error)
{
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
    {
        error = "the window was not made for OpenGL";
        return nullptr;
    }
    if (current)
    {
        error = "a device already exists";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
    {
        // An older driver still gets a context, so that callers can say what it lacks.
        SDL_GL_ResetAttributes();
        context = SDL_GL_CreateContext(window);
    }
    if (!context)
    {
        error = std::string("no OpenGL context: ") + SDL_GetError();
        return nullptr;
    }
#ifdef TARVIC_SANITIZE
    KeepGlDriverLoaded();
#endif
    // A software driver bins every frame into memory it allocates and frees again; the C
    // library would hand that memory back to the system at the end of each frame and fault
    // it in afresh on the next. The process keeps what it freed instead.
    mallopt(M_MMAP_THRESHOLD, MallocMapThreshold);
    mallopt(M_TRIM_THRESHOLD, MallocTrimThreshold);
    std::unique_ptr<Device> device(new Device);
    device->window = window;
    device->context = context;
    GLint profile = 0;
    // The profile mask exists from OpenGL 3.2 on; asking an older context would raise an error and
    // leave profile at 0.
    if (epoxy_gl_version() >= 32)
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // Epoxy encodes the version as 10 * major + minor, so 33 is OpenGL 3.3.
    device->modernContext = epoxy_gl_version() >= 33 && (profile & GL_CONTEXT_CORE_PROFILE_BIT);
    if (!device->modernContext)
    {
        // Nothing of the device works without OpenGL 3.3; the caller reports it.
        current = device.get();
        return device;
    }
    current = device.get();
    device->present = parameters;
    device->driverAnisotropy = DriverAnisotropy();
    device->anisotropy = device->driverAnisotropy;

    // The core profile cannot draw without a vertex array object. This single one stays bound for
    // the device's whole life, so the index buffer binding and the enabled attributes it stores
    // persist between draws.
    glGenVertexArrays(1, &device->vertexArray);
    glBindVertexArray(device->vertexArray);
    glGenFramebuffers(1, &device->targetFramebuffer);
    glGenFramebuffers(1, &device->presentFramebuffer);
    glGenFramebuffers(1, &device->readFramebuffer);
    glGenBuffers(1, &device->deviceBlock);
    glBindBuffer(GL_UNIFORM_BUFFER, device->deviceBlock);
    // Eight floats, the size of the array UploadDeviceBlock writes. The contents stay undefined
    // until that upload, which precedes the first draw because SetViewport below raises the dirty
    // flag.
    glBufferData(GL_UNIFORM_BUFFER, 8 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, ShaderProgram::DeviceBlockBinding, device->deviceBlock);
    glFrontFace(GL_CCW);
    // Pixel rows are read back tightly packed, without padding to 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    device->streaming = RingBuffer::Create(StreamingCapacity, &error);
    // Returning null from here destroys the half-made device, whose destructor releases what
    // exists and clears current, so Create can be tried again.
    if (!device->streaming || !device->MakeBackBuffer())
    {
        if (error.empty())
            error = "the back buffer could not be made";
        return nullptr;
    }
    device->ApplyPresentation();
    // SetRenderState skips values equal to the remembered ones, so the initial values must be
    // pushed to OpenGL once by hand.
    device->ApplyAllStates();
    // Gives the viewport its first value, the whole back buffer.
    device->SetRenderTarget(0, nullptr);
    return device;
}

// Also runs for a device whose Create failed midway; OpenGL ignores the names that are still 0.
Device::~Device()
{
    if (modernContext)
    {
        // Has to go while the context is alive and current still points here, since releasing
        // OpenGL buffers needs both.
        streaming.reset();
        glDeleteFramebuffers(1, &targetFramebuffer);
        glDeleteFramebuffers(1, &presentFramebuffer);
        glDeleteFramebuffers(1, &readFramebuffer);
        glDeleteRenderbuffers(1, &backBuffer);
        glDeleteRenderbuffers(1, &depthBuffer);
        glDeleteBuffers(1, &deviceBlock);
        glDeleteVertexArrays(1, &vertexArray);
    }
    if (context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (current == this)
        current = nullptr;
}

std::string Device::GetRendererName() const
{
    // glGetString can return null, in which case a question mark stands in for the text.
    const GLubyte* renderer = glGetString(GL_RENDERER);
    const GLubyte* version = glGetString(GL_VERSION);
    return std::string(renderer ? reinterpret_cast<const char*>(renderer) : "?") + ", OpenGL " +
           (version ? reinterpret_cast<const char*>(version) : "?");
}

void Device::SetAnisotropyLimit(float limit)
{
    // DriverAnisotropy never gives less than 1, which keeps the bounds in order. With a driver
    // limit of 8, a request for 16 becomes 8 and a request for 0 becomes 1.
    anisotropy = std::clamp(limit, 1.0f, driverAnisotropy);
}

// Removes every remembered use of an object that is about to die. Clearing the pointers avoids
// more than dangling access: a new object at the same address would otherwise look already bound,
// and the setters would skip binding it.
void Device::Forget(const void* object)
{
    Device* device = current;
    // Empty slots hold null, so a null object would match them and raise dirty flags for nothing.
    if (!device || !object)
        return;
    for (Texture*& target : device->targets)
        if (target == object)
        {
            target = nullptr;
            // The framebuffer still has the texture attached; the next AttachTargets replaces it.
            device->targetsDirty = true;
        }
    for (const Texture*& texture : device->textures)
        if (texture == object)
            texture = nullptr;
    for (Stream& stream : device->streams)
        if (stream.buffer == object)
        {
            stream.buffer = nullptr;
            // The attribute pointers refer to the old buffer, so the next draw must specify them
            // again.
            device->attributesDirty = true;
        }
    if (device->indices == object)
    {
        device->indices = nullptr;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    if (device->declaration == object)
    {
        device->declaration = nullptr;
        device->attributesDirty = true;
    }
    if (device->program == object)
    {
        device->program = nullptr;
        glUseProgram(0);
    }
    if (device->passEffect == object)
        device->passEffect = nullptr;
}

// Allocates the back buffer at the present size and attaches it to presentFramebuffer, from which
// Present and ReadPixels read. Reset calls it again on the same renderbuffer name, which gets new
// storage. It leaves presentFramebuffer bound, and the raised targetsDirty makes AttachTargets
// bind the drawing framebuffer again.
bool Device::MakeBackBuffer()
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
    if (!backBuffer)
        glGenRenderbuffers(1, &backBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, backBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(present.backBufferWidth),
                          static_cast<GLsizei>(present.backBufferHeight));
    glBindFramebuffer(GL_FRAMEBUFFER, presentFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backBuffer);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Zeroing the remembered size forces EnsureDepthSize to allocate anew, which also lets the
    // buffer shrink: going from 1920x1080 to 1280x720 ends with 1280x720.
    depthWidth = 0;
    depthHeight = 0;
    targetsDirty = true;
    return complete && EnsureDepthSize(present.backBufferWidth, present.backBufferHeight) &&
           glGetError() == GL_NO_ERROR;
}

// One depth-stencil buffer serves every target: it grows to the largest one bound, and a
// smaller target uses its top-left part.
bool Device::EnsureDepthSize(unsigned width, unsigned height)
{
    if (depthBuffer && width <= depthWidth && height <= depthHeight)
        return true;
    // Each side grows separately. A 1024x1024 target after a 1280x720 back buffer leads to
    // 1280x1024, so both still fit.
    depthWidth = std::max(width, depthWidth);
    depthHeight = std::max(height, depthHeight);
    if (!depthBuffer)
        glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(depthWidth),
                          static_cast<GLsizei>(depthHeight));
    targetsDirty = true;
    return glGetError() == GL_NO_ERROR;
}

void Device::ApplyPresentation()
{
    if (present.windowed)
    {
        // Full screen has to end first, because a full-screen window does not take a new size at
        // once.
        if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))
            SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, static_cast<int>(present.backBufferWidth),
                          static_cast<int>(present.backBufferHeight));
    }
    else
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Drivers without a swap control keep their own; a refusal is not an error.
    SDL_GL_SetSwapInterval(present.vsync ? 1 : 0);
}

// Takes new presentation settings, unbinds the target textures and returns to the whole back
// buffer. Render states, textures, streams and the program stay as they were. The presentation is
// applied even when the back buffer could not be made; the result tells the caller.
bool Device::Reset(const PresentParameters& parameters)
{
    if (!modernContext)
        return false;
    present = parameters;
    for (Texture*& target : targets)
        target = nullptr;
    const bool made = MakeBackBuffer();
    ApplyPresentation();
    SetRenderTarget(0, nullptr);
    return made;
}

void Device::Present()
{
    if (!modernContext)
        return;
    int width = 0;
    int height = 0;
    // The drawable size is in pixels, which can exceed the window size on high-density displays.
    // Equal sizes are copied with GL_NEAREST, others are smoothed with GL_LINEAR.
    SDL_GL_GetDrawableSize(window, &width, &height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, presentFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const GLint sourceWidth = static_cast<GLint>(present.backBufferWidth);
    const GLint sourceHeight = static_cast<GLint>(present.backBufferHeight);
    // Row 0 of the back buffer is its top; the window's row 0 is its bottom.
    glBlitFramebuffer(0, 0, sourceWidth, sourceHeight, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                      width == sourceWidth && height == sourceHeight ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(window);
    // AttachTargets returns early while nothing is dirty and relies on the drawing framebuffer
    // still being bound.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
}

// Clears the chosen parts of the bound targets, limited to the viewport. It bypasses the
// remembered render states to open the write masks and puts the colour and depth masks back at the
// end.
void Device::Clear(unsigned flags, uint32_t color, float z, unsigned stencil)
{
    if (!modernContext)
        return;
    AttachTargets();
    GLbitfield mask = 0;
    if (flags & Clear_Target)
    {
        // glClear obeys the write masks, so a state that blocks colour writes would otherwise
        // block the clear as well.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The colour is packed as ARGB: 0x80FF4000 gives red 1.0, green 64/255, blue 0 and alpha
        // 128/255.
        glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                     ((color >> 24) & 0xFF) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & Clear_ZBuffer)
    {
        glDepthMask(GL_TRUE);
        glClearDepth(z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & Clear_Stencil)
    {
        glStencilMask(0xFF);
        glClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // glClear ignores the viewport, so the scissor rectangle does the limiting. It is switched off
    // afterwards because it would also cut later draws and the blit in Present.
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
              static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
    // OpenGL must match the remembered states again, or SetRenderState would skip a change that is
    // really needed.
    ApplyState(RenderState::ColorWriteEnable, states.colorWriteEnable);
    ApplyState(RenderState::ZWriteEnable, states.zWriteEnable);
}

// Accepts only textures made as render targets. Null in slot 0 means the back buffer, null in
// another slot means nothing. The attachment itself waits for the next draw or clear, so changing
// several slots costs one update.
bool Device::SetRenderTarget(unsigned index, Texture* target)
{
    if (index >= MaxRenderTargets || (target && !target->IsRenderTarget()))
        return false;
    targets[index] = target;
    targetsDirty = true;
    // Changing target 0 resets the viewport to the whole target, as Direct3D does, so a caller's
    // own viewport has to be set afterwards.
    if (index == 0)
    {
        Viewport whole;
        whole.width = target ? target->GetWidth() : present.backBufferWidth;
        whole.height = target ? target->GetHeight() : present.backBufferHeight;
        SetViewport(whole);
    }
    return true;
}

// Brings the drawing framebuffer in line with the target slots. Clear and PrepareDraw call it
// before touching pixels; it does nothing while the slots are unchanged.
void Device::AttachTargets()
{
    if (!targetsDirty)
        return;
    targetsDirty = false;
    unsigned width = targets[0] ? targets[0]->GetWidth() : present.backBufferWidth;
    unsigned height = targets[0] ? targets[0]->GetHeight() : present.backBufferHeight;
    for (const Texture* target : targets)
        if (target)
        {
            width = std::max(width, target->GetWidth());
            height = std::max(height, target->GetHeight());
        }
    // OpenGL limits drawing to the area all attachments share, so a depth buffer smaller than a
    // target would cut the picture.
    EnsureDepthSize(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
    GLenum drawBuffers[MaxRenderTargets];
    for (unsigned i = 0; i < MaxRenderTargets; ++i)
    {
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + i;
        // A slot left at GL_NONE discards what the shader writes to that output.
        drawBuffers[i] = GL_NONE;
        if (targets[i])
        {
            glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, targets[i]->GetName(), 0);
            drawBuffers[i] = attachment;
        }
        else if (i == 0)
        {
            // The back buffer is a renderbuffer, so it needs a different attach call from the
            // textures.
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, backBuffer);
            drawBuffers[i] = attachment;
        }
        else
            glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, 0, 0);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    glDrawBuffers(MaxRenderTargets, drawBuffers);
}

void Device::SetViewport(const Viewport& wanted)
{
    viewport = wanted;
    glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
               static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    glDepthRange(viewport.minZ, viewport.maxZ);
    // The device block holds values derived from the viewport's size.
    deviceBlockDirty = true;
}

// States that Find does not know are ignored, and a value already set costs no OpenGL call. This
// relies on the remembered states matching OpenGL, so code that changes OpenGL state directly must
// restore it as Clear does.
void Device::SetRenderState(RenderState state, uint32_t value)
{
    uint32_t* field = states.Find(state);
    if (!field || *field == value)
        return;
    *field = value;
    // The new value is stored before this call because the blend case reads both factors from
    // states instead of using its argument.
    ApplyState(state, value);
}

void Device::SetRenderStates(const RenderStates& wanted)
{
    static const RenderState all[] = {RenderState::ZEnable,          RenderState::FillMode,
                                      RenderState::ZWriteEnable,     RenderState::AlphaTestEnable,
                                      RenderState::SrcBlend,         RenderState::DestBlend,
                                      RenderState::CullMode,         RenderState::ZFunc,
                                      RenderState::AlphaRef,         RenderState::AlphaFunc,
                                      RenderState::AlphaBlendEnable, RenderState::Lighting,
                                      RenderState::ColorWriteEnable, RenderState::BlendOp};
    // Each state passes the comparison in SetRenderState, so only the differing ones reach OpenGL.
    for (RenderState state : all)
        SetRenderState(state, wanted.Get(state));
}

void Device::ApplyAllStates()
{
    // A shorter list suffices here: SrcBlend sets both blend factors, AlphaFunc raises the one
    // flag that covers all alpha-test states, and Lighting has no effect in ApplyState.
    const RenderState all[] = {RenderState::ZEnable,          RenderState::FillMode,
                               RenderState::ZWriteEnable,     RenderState::SrcBlend,
                               RenderState::CullMode,         RenderState::ZFunc,
                               RenderState::AlphaFunc,        RenderState::AlphaBlendEnable,
                               RenderState::ColorWriteEnable, RenderState::BlendOp};
    for (RenderState state : all)
        ApplyState(state, states.Get(state));
}

void Device::ApplyState(RenderState state, uint32_t value)
{
    switch (state)
    {
    case RenderState::ZEnable:
        if (value)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        break;
    case RenderState::FillMode:
        glPolygonMode(GL_FRONT_AND_BACK, value == Fill_Point       ? GL_POINT
                                         : value == Fill_Wireframe ? GL_LINE
                                                                   : GL_FILL);
        break;
    case RenderState::ZWriteEnable:
        glDepthMask(value ? GL_TRUE : GL_FALSE);
        break;
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
        // OpenGL takes both factors in one call, so changing either sends the pair.
        glBlendFunc(BlendToGl(states.srcBlend), BlendToGl(states.destBlend));
        break;
    case RenderState::CullMode:
        // Rows run top-down in every target, so Direct3D's screen winding is OpenGL's
        // counter-clockwise: Direct3D culling counter-clockwise faces culls OpenGL's back.
        if (value == Cull_CW || value == Cull_CCW)
        {
            glEnable(GL_CULL_FACE);
            glCullFace(value == Cull_CCW ? GL_BACK : GL_FRONT);
        }
        else
            glDisable(GL_CULL_FACE);
        break;
    case RenderState::ZFunc:
        glDepthFunc(CompareToGl(value));
        break;
    case RenderState::AlphaTestEnable:
    case RenderState::AlphaRef:
    case RenderState::AlphaFunc:
        // Core OpenGL has no fixed alpha test, so these values travel to the shaders in the device
        // block with the next draw.
        deviceBlockDirty = true;
        break;
    case RenderState::AlphaBlendEnable:
        if (value)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        break;
    case RenderState::ColorWriteEnable:
        glColorMask((value & ColorWrite_Red) != 0, (value & ColorWrite_Green) != 0,
                    (value & ColorWrite_Blue) != 0, (value & ColorWrite_Alpha) != 0);
        break;
    case RenderState::BlendOp:
        glBlendEquation(BlendOpToGl(value));
        break;
    case RenderState::Lighting:
        break;
    }
}

// Binds a texture to a unit unless it is already there. A unit beyond the limit is ignored. The
// unit stays the active one afterwards, so code that binds textures elsewhere must choose its own
// unit.
void Device::SetTexture(unsigned unit, const Texture* texture)
{
    if (unit >= MaxTextureUnits || textures[unit] == texture)
        return;
    textures[unit] = texture;
    glActiveTexture(GL_TEXTURE0 + unit);
    if (texture)
    {
        glBindTexture(texture->GetTarget(), texture->GetName());
        return;
    }
    // A unit has a separate binding for each texture type, and the type of the former texture is
    // not remembered, so all three used here are emptied.
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glBindTexture(GL_TEXTURE_3D, 0);
}

void Device::SetSampler(unsigned unit, unsigned sampler)
{
    if (unit >= MaxTextureUnits || samplers[unit] == sampler)
        return;
    samplers[unit] = sampler;
    glBindSampler(unit, sampler);
}

// For a sampler that is being deleted. OpenGL may hand the same number out again, and SetSampler
// would then take the new sampler for the one already bound and skip it.
void Device::ForgetSampler(unsigned sampler)
{
    if (current)
        for (unsigned& bound : current->samplers)
            if (bound == sampler)
                bound = 0;
}

void Device::SetProgram(const ShaderProgram* wanted)
{
    if (program == wanted)
        return;
    program = wanted;
    glUseProgram(program ? program->GetName() : 0);
}

void Device::SetVertexDeclaration(const VertexDeclaration* wanted)
{
    if (declaration == wanted)
        return;
    declaration = wanted;
    attributesDirty = true;
}

// Only remembers the source; SpecifyAttributes turns it into OpenGL calls at the next draw. The
// stream's frequency is kept when the buffer changes.
void Device::SetStreamSource(unsigned stream, Buffer* buffer, unsigned offset, unsigned stride)
{
    if (stream >= MaxStreams)
        return;
    Stream& s = streams[stream];
    if (s.buffer == buffer && s.offset == offset && s.stride == stride)
        return;
    s.buffer = buffer;
    s.offset = offset;
    s.stride = stride;
    attributesDirty = true;
}

void Device::SetStreamSourceFreq(unsigned stream, unsigned setting)
{
    if (stream >= MaxStreams || streams[stream].frequency == setting)
        return;
    streams[stream].frequency = setting;
    attributesDirty = true;
}

void Device::SetIndices(Buffer* wanted)
{
    if (indices == wanted)
        return;
    indices = wanted;
    // The binding is stored in the vertex array object, so it holds for later draws until changed
    // here.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices ? indices->GetName() : 0);
}

// Sends the values shaders need beyond their own constants. An 800x600 viewport gives 1/800 =
// 0.00125 and -1/600, about -0.00167; a zero side gives 0 instead of a division by zero. The
// reference value keeps its low 8 bits, so 0x1FF arrives as 255.
void Device::UploadDeviceBlock()
{
    // With the alpha test off, 8 replaces the stored function, which stays in states for when the
    // test is switched on again.
    const float alphaFunc = states.alphaTestEnable ? static_cast<float>(states.alphaFunc) : 8.0f;
    const float block[8] = {viewport.width ? 1.0f / static_cast<float>(viewport.width) : 0.0f,
                            viewport.height ? -1.0f / static_cast<float>(viewport.height) : 0.0f,
                            0.0f,
                            0.0f,
                            alphaFunc,
                            static_cast<float>(states.alphaRef & 0xFF),
                            0.0f,
                            0.0f};
    glBindBuffer(GL_UNIFORM_BUFFER, deviceBlock);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(block), block);
    deviceBlockDirty = false;
}

// Shared first step of the draw functions; false means the draw must be dropped. Vertex attributes
// are left to the caller.
bool Device::PrepareDraw()
{
    if (!modernContext)
        return false;
    // The effect commits first so that whatever it sets on the device is covered by the program
    // check and the updates below.
    if (passEffect)
        passEffect->CommitChanges();
    if (!program)
        return false;
    AttachTargets();
    if (deviceBlockDirty)
        UploadDeviceBlock();
    return true;
}

// OpenGL 3.3 ties an attribute's format to the buffer bound when it is specified, so the
// attributes are specified again whenever the declaration, a stream or a frequency changes.
void Device::SpecifyAttributes(unsigned baseVertexBytes)
{
    // Stream 0 switches instancing on for the whole draw; without its flag the other streams'
    // instance settings have no effect.
    const bool instancing = (streams[0].frequency & Stream_IndexedData) != 0;
    unsigned enabled = 0;
    if (declaration)
        for (const VertexDeclaration::Attribute& attribute : declaration->GetAttributes())
        {
            const Stream& stream = streams[attribute.stream];
            // An attribute without a buffer is skipped and so ends up disabled; the shader then
            // reads a constant value for it.
            if (!stream.buffer)
                continue;
            glBindBuffer(GL_ARRAY_BUFFER, stream.buffer->GetName());
            // Despite its pointer type, the last argument of glVertexAttribPointer is a byte
            // offset into the bound buffer: a stream offset of 64 and an attribute offset of 12
            // give 76.
            const uintptr_t start =
                stream.offset + attribute.offset + (attribute.stream == 0 ? baseVertexBytes : 0);
            glVertexAttribPointer(attribute.location, attribute.components, attribute.glType,
                                  attribute.normalized ? GL_TRUE : GL_FALSE,
                                  static_cast<GLsizei>(stream.stride), reinterpret_cast<const void*>(start));
            // The low 30 bits hold the count and the flags sit above them. Divisor 1 moves to the
            // next element once per instance, 0 once per vertex.
            const unsigned divisor =
                instancing && (stream.frequency & Stream_InstanceData) ? (stream.frequency & 0x3FFFFFFF) : 0;
            glVertexAttribDivisor(attribute.location, divisor);
            enabled |= 1u << attribute.location;
        }
    // Compares the wanted set with the previous one bit by bit and switches only the locations
    // that differ. Locations left on from an earlier declaration would keep reading their old
    // buffers.
    for (unsigned location = 0; location < VertexDeclaration::MaxAttributes; ++location)
    {
        const unsigned bit = 1u << location;
        if ((enabled & bit) && !(enabledAttributes & bit))
            glEnableVertexAttribArray(location);
        else if (!(enabled & bit) && (enabledAttributes & bit))
            glDisableVertexAttribArray(location);
    }
    enabledAttributes = enabled;
    attributesDirty = false;
}

void Device::DrawPrimitive(PrimitiveType type, unsigned startVertex, unsigned primitiveCount)
{
    GLenum mode;
    GLsizei count;
    // PrepareDraw comes last in the condition, so an unknown primitive type leaves the pending
    // state alone.
    if (!PrimitiveToGl(type, primitiveCount, mode, count) || !PrepareDraw())
        return;
    if (attributesDirty)
        SpecifyAttributes(0);
    glDrawArrays(mode, static_cast<GLint>(startVertex), count);
}

// Draws with the bound 16-bit index buffer. OpenGL adds baseVertex to each index, so the
// attributes need no new offsets. The two unnamed parameters play no part.
void Device::DrawIndexedPrimitive(PrimitiveType type, int baseVertex, unsigned, unsigned, unsigned startIndex,
                                  unsigned primitiveCount)
{
    GLenum mode;
    GLsizei count;
    if (!indices || !PrimitiveToGl(type, primitiveCount, mode, count) || !PrepareDraw())
        return;
    if (attributesDirty)
        SpecifyAttributes(0);
    // OpenGL wants a byte offset and an index takes two bytes: startIndex 6 becomes 12.
    const void* first = reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * 2);
    // In an instanced draw the low 30 bits of stream 0's frequency are the number of instances.
    if (streams[0].frequency & Stream_IndexedData)
        glDrawElementsInstancedBaseVertex(mode, count, GL_UNSIGNED_SHORT, first,
                                          static_cast<GLsizei>(streams[0].frequency & 0x3FFFFFFF),
                                          baseVertex);
    else
        glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, first, baseVertex);
}

// Gives write access to bytes of the streaming buffer and reports where they start. Null means no
// space could be had. The caller must unlock the buffer before drawing.
void* Device::LockStream(unsigned bytes, unsigned& offset)
{
    if (bytes > streaming->GetCapacity())
    {
        unsigned capacity = streaming->GetCapacity();
        // Doubling from 1 MiB, a request for 3000000 bytes ends at 4194304. The larger buffer then
        // stays, so later draws of that size need no new one.
        while (capacity < bytes)
            capacity *= 2;
        std::unique_ptr<RingBuffer> larger = RingBuffer::Create(capacity);
        // On failure the old buffer remains in place for smaller draws.
        if (!larger)
            return nullptr;
        streaming = std::move(larger);
    }
    return streaming->Lock(bytes, offset);
}

// Draws vertices straight from the caller's memory, which is free for reuse on return because the
// data is copied into the streaming buffer. Stream 0 is used for this and left empty, so a caller
// must set it again before drawing from its own buffer.
void Device::DrawPrimitiveUP(PrimitiveType type, unsigned primitiveCount, const void* vertices,
                             unsigned stride)
{
    GLenum mode;
    GLsizei count;
    if (!vertices || !PrimitiveToGl(type, primitiveCount, mode, count) || count == 0)
        return;
    const unsigned bytes = static_cast<unsigned>(count) * stride;
    unsigned offset = 0;
    if (void* space = LockStream(bytes, offset))
    {
        std::memcpy(space, vertices, bytes);
        // OpenGL does not allow drawing from a buffer that is still mapped.
        streaming->Unlock();
        SetStreamSource(0, &streaming->GetBuffer(), offset, stride);
        if (PrepareDraw())
        {
            if (attributesDirty)
                SpecifyAttributes(0);
            glDrawArrays(mode, 0, count);
        }
    }
    SetStreamSource(0, nullptr, 0, 0);
}

// As DrawPrimitiveUP, with the indices copied too. Vertices and indices share one block of the
// streaming buffer, which serves as stream 0 and index buffer for this draw; both bindings are
// empty afterwards.
void Device::DrawIndexedPrimitiveUP(PrimitiveType type, unsigned minIndex, unsigned numVertices,
                                    unsigned primitiveCount, const uint16_t* indexData, const void* vertices,
                                    unsigned stride)
{
    GLenum mode;
    GLsizei count;
    if (!vertices || !indexData || !PrimitiveToGl(type, primitiveCount, mode, count) || count == 0)
        return;
    // Vertices from minIndex on are the ones the indices reach; the indices follow them,
    // each block starting on a 4-byte boundary. The stream's cursor may stand anywhere (an odd
    // count of indices before leaves it between boundaries), so three spare bytes let the block
    // start on the next boundary.
    const unsigned vertexBytes = numVertices * stride;
    const unsigned indexBytes = static_cast<unsigned>(count) * 2;
    unsigned offset = 0;
    // Three vertices of 10 bytes take 30, rounded up to 32, and three indices take 6, so 3 + 32 +
    // 6 = 41 bytes are reserved.
    uint8_t* space = static_cast<uint8_t*>(LockStream(3 + (vertexBytes + 3) / 4 * 4 + indexBytes, offset));
    if (space)
    {
        // The outer remainder turns 4 into 0 for an offset already on a boundary. Offset 6 gets 2
        // bytes of padding and the block starts at 8.
        const unsigned padding = (4 - offset % 4) % 4;
        space += padding;
        offset += padding;
        // Skips the vertices before minIndex, which no index refers to.
        std::memcpy(space, static_cast<const uint8_t*>(vertices) + minIndex * stride, vertexBytes);
        std::memcpy(space + (vertexBytes + 3) / 4 * 4, indexData, indexBytes);
        streaming->Unlock();
    }
    if (space)
    {
        SetStreamSource(0, &streaming->GetBuffer(), offset, stride);
        SetIndices(&streaming->GetBuffer());
        if (PrepareDraw())
        {
            if (attributesDirty)
                SpecifyAttributes(0);
            // With the block at 8 and 32 bytes of vertices, the indices start at byte 40.
            const uintptr_t first = offset + (vertexBytes + 3) / 4 * 4;
            // The copy begins at vertex minIndex, so that amount is subtracted from each index:
            // with minIndex 10, index 12 reads the copy's vertex 2.
            glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(first),
                                     -static_cast<GLint>(minIndex));
        }
    }
    SetStreamSource(0, nullptr, 0, 0);
    SetIndices(nullptr);
}

// Reads a render target, or the back buffer for null, as 4 bytes per pixel in RGBA order. No flip
// is needed because row 0 of the back buffer is its top. The outputs are untouched when it returns
// false.
bool Device::ReadPixels(const Texture* target, std::vector<uint8_t>& rgba, unsigned& width, unsigned& height)
{
    if (!modernContext || (target && !target->IsRenderTarget()))
        return false;
    width = target ? target->GetWidth() : present.backBufferWidth;
    height = target ? target->GetHeight() : present.backBufferHeight;
    if (target)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->GetName(),
                               0);
    }
    else
        glBindFramebuffer(GL_READ_FRAMEBUFFER, presentFramebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    // Detaches the texture so that readFramebuffer does not hold on to it after the read.
    if (target)
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    // Restores the binding that AttachTargets expects to find.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
    return true;
}

// Copies level 0 of a render target into an ordinary texture by way of main memory. Size and
// format must match exactly, since the bytes are passed on without conversion or scaling.
bool Device::GetRenderTargetData(const Texture* target, Texture& destination)
{
    if (!modernContext || !target || !target->IsRenderTarget() || destination.IsRenderTarget() ||
        target->GetWidth() != destination.GetWidth() || target->GetHeight() != destination.GetHeight() ||
        target->GetFormat() != destination.GetFormat())
        return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(target->GetWidth()) * target->GetHeight() *
                                BytesPerPixel(target->GetFormat()));
    return target->Read(0, pixels.data()) && destination.Upload(0, pixels.data());
}

} // namespace Gfx
