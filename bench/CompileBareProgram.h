#pragma once
#include <epoxy/gl.h>
#include <initializer_list>
#include <utility>

// A program linked from the two GLSL sources with OpenGL alone, for the bare peers of the
// device layer's draws; attribute i takes the i-th name.
inline GLuint CompileBareProgram(const char* vs, const char* fs,
                                 std::initializer_list<const char*> attributes)
{
    GLuint program = glCreateProgram();
    for (const auto& [stage, source] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}})
    {
        GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    GLuint location = 0;
    for (const char* name : attributes)
        glBindAttribLocation(program, location++, name);
    glLinkProgram(program);
    return program;
}
