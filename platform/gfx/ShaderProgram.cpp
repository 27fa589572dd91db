/*
 * Builds a GL program from an author's vertex and fragment text by placing shared declarations
 * before it and a new main after it. The author's main is renamed by a macro and called from the
 * new one, which then adjusts the position or tests alpha. Create compiles both stages, links them
 * and ties the shared uniform block to its binding point. Driver messages from each step are added
 * to the caller's log, and the finished object owns the GL program until its destructor.
 */
#include "platform/gfx/ShaderProgram.h"

#include "platform/gfx/Device.h"
#include "platform/gfx/VertexDeclaration.h"

#include <epoxy/gl.h>
#include <vector>

namespace Gfx
{
namespace
{

// The #version line must come first in the assembled source, so this text leads both stages. The
// std140 layout fixes the offsets at 0 and 16 bytes, the same in every program, so one uniform
// buffer can serve them all.
const char* const deviceBlock = "#version 330 core\n"
                                "layout(std140) uniform tarvic_Device\n"
                                "{\n"
                                "    vec4 tarvic_ClipOffset;\n"
                                "    vec4 tarvic_AlphaTest;\n"
                                "};\n";

// Declared ahead of the author's text because that text writes these outputs and the epilogue
// reads COLOR0 for the alpha test.
const char* const fragmentOutputs = "layout(location = 0) out vec4 COLOR0;\n"
                                    "layout(location = 1) out vec4 COLOR1;\n"
                                    "layout(location = 2) out vec4 COLOR2;\n"
                                    "layout(location = 3) out vec4 COLOR3;\n";

// Direct3D 9 puts clip -1 on the centre of the first pixel; the offset (1/w, -1/h) of the
// viewport moves it there. Flipping y makes row 0 of every target its top, and depth goes
// from Direct3D's 0..1 to OpenGL's -1..1.
const char* const vertexEpilogue = "\n#undef main\n"
                                   "void main()\n"
                                   "{\n"
                                   "    tarvic_effect_main();\n"
                                   "    gl_Position.xy += tarvic_ClipOffset.xy * gl_Position.w;\n"
                                   "    gl_Position.y = -gl_Position.y;\n"
                                   "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n"
                                   "}\n";

// tarvic_AlphaTest: x the comparison (Direct3D numbers, 8 = always), y the reference 0..255.
const char* const fragmentEpilogue = "\n#undef main\n"
                                     "void main()\n"
                                     "{\n"
                                     "    tarvic_effect_main();\n"
                                     "    int func = int(tarvic_AlphaTest.x);\n"
                                     "    if (func != 8)\n"
                                     "    {\n"
                                     "        float a = floor(clamp(COLOR0.a, 0.0, 1.0) * 255.0 + 0.5);\n"
                                     "        float r = tarvic_AlphaTest.y;\n"
                                     "        bool pass = (func == 2 && a < r) || (func == 3 && a == r) ||\n"
                                     "                    (func == 4 && a <= r) || (func == 5 && a > r) ||\n"
                                     "                    (func == 6 && a != r) || (func == 7 && a >= r);\n"
                                     "        if (!pass)\n"
                                     "            discard;\n"
                                     "    }\n"
                                     "}\n";

// Shaders and programs have separate query functions, so the flag must match the kind of object.
std::string InfoLog(GLuint object, bool program)
{
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating null, so 1 also means an empty log.
    if (length <= 1)
        return {};
    std::vector<char> text(static_cast<size_t>(length));
    if (program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

// Returns 0 on failure, after deleting the shader. Messages are logged before the status is
// checked, so warnings from a successful compile are kept too.
GLuint Compile(GLenum stage, const std::string& source, std::string& log)
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    const std::string messages = InfoLog(shader, false);
    if (!messages.empty())
        log +=
            std::string(stage == GL_VERTEX_SHADER ? "vertex program:\n" : "fragment program:\n") + messages;
    if (!ok)
    {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

std::unique_ptr<ShaderProgram> ShaderProgram::Create(const std::string& vertex, const std::string& fragment,
                                                     std::string& log)
{
    // Turns the author's main into tarvic_effect_main. The epilogue undefines the macro before it
    // defines the real main, otherwise that one would be renamed as well.
    const std::string wrap = "#define main tarvic_effect_main\n";
    // In the epilogue the offset is added before y is flipped, so its y part changes sign too.
    // With w = 1, depths 0, 0.5 and 1 become -1, 0 and 1.
    const GLuint vs = Compile(GL_VERTEX_SHADER, deviceBlock + wrap + vertex + vertexEpilogue, log);
    const GLuint fs =
        Compile(GL_FRAGMENT_SHADER,
                deviceBlock + std::string(fragmentOutputs) + wrap + fragment + fragmentEpilogue, log);
    // Both stages are compiled before this check, so one call reports the errors of both.
    // glDeleteShader ignores 0, so the stage that failed needs no special case.
    if (!vs || !fs)
    {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return nullptr;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute locations take effect only at the next link, so they are bound before
    // glLinkProgram. Every program then uses the same location for a given vertex input name.
    for (unsigned location = 0; location < VertexDeclaration::MaxAttributes; ++location)
        glBindAttribLocation(program, location, VertexDeclaration::AttributeName(location));
    glLinkProgram(program);
    // A linked program no longer needs its shader objects. A shader that is still attached would
    // only be marked for deletion, so both are detached first.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    const std::string messages = InfoLog(program, true);
    if (!messages.empty())
        log += "link:\n" + messages;
    if (!ok)
    {
        glDeleteProgram(program);
        return nullptr;
    }
    // GLSL 3.30 has no binding qualifier for uniform blocks, so the binding point is set here
    // after linking.
    const GLuint block = glGetUniformBlockIndex(program, "tarvic_Device");
    if (block != GL_INVALID_INDEX)
        glUniformBlockBinding(program, block, DeviceBlockBinding);
    std::unique_ptr<ShaderProgram> result(new ShaderProgram);
    result->name = program;
    return result;
}

ShaderProgram::~ShaderProgram()
{
    // Forget is called even when no device exists, while the GL program is deleted only if one
    // does.
    Device::Forget(this);
    if (name && Device::Exists())
        glDeleteProgram(name);
}

// GL gives -1 for a name that is not an active uniform, which includes uniforms the linker removed
// as unused.
int ShaderProgram::GetUniformLocation(const char* uniform) const
{
    return glGetUniformLocation(name, uniform);
}

} // namespace Gfx
