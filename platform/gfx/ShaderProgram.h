#pragma once
#include <memory>
#include <string>

namespace Gfx
{

// A linked pair of GLSL 3.30 programs written for the device's conventions. Authors write
// `main` as Direct3D 9 would see it: gl_Position in Direct3D clip space (depth 0 to 1, y up),
// vertex inputs named after their usage ("POSITION0", "TEXCOORD1"; see VertexDeclaration),
// fragment outputs COLOR0 to COLOR3 (declared here). The wrapper added around `main` turns
// the position into OpenGL's clip space with Direct3D 9's half-pixel placement, and applies
// the device's alpha test to COLOR0.
class ShaderProgram
{
public:
    // The uniform block every program shares with the device (binding point 0).
    static constexpr unsigned DeviceBlockBinding = 0;

    // `vertex` and `fragment` are everything after the #version line; each may carry
    // #line directives so that messages point into the author's file. Null on a compile
    // or link error, with the driver's messages in `log`; `log` also receives warnings.
    static std::unique_ptr<ShaderProgram> Create(const std::string& vertex, const std::string& fragment,
                                                 std::string& log);
    ~ShaderProgram();

    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    int GetUniformLocation(const char* uniform) const;
    unsigned GetName() const { return name; }

private:
    ShaderProgram() = default;

    unsigned name = 0;
};

} // namespace Gfx
