#pragma once
#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/Texture.h"

#include <SDL.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A device on a hidden window of SDL's off-screen driver, with helpers to compile effects
// and read pixels back.
class DeviceFixture : public ::testing::Test
{
protected:
    static constexpr unsigned Width = 64;
    static constexpr unsigned Height = 32;

    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("device test", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        Gfx::PresentParameters parameters;
        parameters.backBufferWidth = Width;
        parameters.backBufferHeight = Height;
        parameters.vsync = false;
        std::string error;
        device = Gfx::Device::Create(window, parameters, error);
        ASSERT_NE(device, nullptr) << error;
        ASSERT_TRUE(device->SupportsShaderModel3());
    }

    void TearDown() override
    {
        device.reset();
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    std::unique_ptr<Gfx::Effect> Compile(const std::string& text)
    {
        std::string errors;
        std::unique_ptr<Gfx::Effect> effect =
            Gfx::Effect::Create(*device, "test.fx", text.data(), text.size(), errors);
        EXPECT_NE(effect, nullptr) << errors;
        return effect;
    }

    // R, G, B, A of one pixel of the back buffer (null) or a target; (0, 0) is the top left.
    std::vector<uint8_t> Pixel(unsigned x, unsigned y, const Gfx::Texture* target = nullptr)
    {
        std::vector<uint8_t> pixels;
        unsigned w = 0;
        unsigned h = 0;
        if (!device->ReadPixels(target, pixels, w, h) || x >= w || y >= h)
            return {};
        const size_t at = (static_cast<size_t>(y) * w + x) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<Gfx::Device> device;
};

// An effect that draws "p3" or "p3cc" vertices, given in clip space, in its Color (or in the
// vertex colour), with the pass states given.
inline std::string FlatEffect(const std::string& passStates = "", bool vertexColour = false)
{
    return std::string("parameter float4 Color = 1 1 1 1\n"
                       "vertex VS\n"
                       "in vec3 POSITION0;\n"
                       "in vec4 COLOR0;\n"
                       "out vec4 colour;\n"
                       "void main()\n"
                       "{\n") +
           (vertexColour ? "    colour = COLOR0;\n" : "    colour = Color;\n") +
           "    gl_Position = vec4(POSITION0, 1.0);\n"
           "}\n"
           "end\n"
           "fragment PS\n"
           "in vec4 colour;\n"
           "void main()\n"
           "{\n"
           "    COLOR0 = colour;\n"
           "}\n"
           "end\n"
           "technique T\n"
           "    pass P\n"
           "        vertex VS\n"
           "        fragment PS\n" +
           passStates +
           "    end\n"
           "end\n";
}

using Rgba = std::vector<uint8_t>;
