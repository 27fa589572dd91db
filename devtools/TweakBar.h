#pragma once
#include "hexmoor/text/String.h"
#include "platform/tweakbar/TweakBarLibrary.h"

#include <string>

namespace Hx
{
class GameObject;
class Mtx33;
class Vec2;
class Vec3;
class Vec4;
} // namespace Hx

namespace Vo
{

// A handle to one bar of the tweak-bar library with the engine's typed ways to fill and place
// it. Copies share the bar; the wrapper never deletes it by itself. Every operation on a
// wrapper without a bar does nothing.
class TweakBar
{
public:
    // Colour presentation of vector and unsigned fields.
    enum ColorMode : int
    {
        ColorNone = 0,
        ColorRgb = 1,
        ColorHls = 2,
    };

    // Value kinds of getter/setter properties.
    enum PropertyKind : int
    {
        KindBool = 0,
        KindInt = 1,
        KindUnsigned = 2,
        KindFloat = 3,
        KindString = 4,
        KindVec3 = 6,
        KindVec4 = 7,
        KindMtx33 = 8,
    };

    // The width of every bar and of the column the bars dock in at the right edge.
    static constexpr int Width = 225;

    TweakBar() = default;
    // The bar of that name, made when there is none.
    explicit TweakBar(const Hx::String& name);
    explicit TweakBar(TwBar* handle) : bar(handle) {}
    // The bar listing every reflected field of the object, opened once per object.
    explicit TweakBar(Hx::GameObject* object);

    static TweakBar FindExisting(const Hx::String& name);

    void Delete();
    void RemoveAllVars();
    bool IsValid() const { return bar != nullptr; }
    TwBar* GetBar() const { return bar; }
    const char* GetName() const;

    void SetSize(int height);
    void SetPosition(int x, int y);
    // Into the right-hand column, at a fraction of the window height plus an offset.
    void DockRight(float fraction, int offset);
    void SetContained(bool contained);
    // Defines "contained" again with its own value, which makes the library place the bar
    // inside the window once more.
    void RefreshContained();

    bool AddVarRW(const char* name, bool* value, const char* definition);
    bool AddVarRW(const char* name, int* value, const char* definition);
    bool AddVarRW(const char* name, float* value, const char* definition);
    bool AddVarRW(const char* name, std::string* value, const char* definition);
    bool AddVarRW(const char* name, unsigned* value, const char* definition, int colorMode);
    bool AddVarRW(const char* name, Hx::Vec2* value, const char* definition);
    bool AddVarRW(const char* name, Hx::Vec3* value, const char* definition, int colorMode);
    bool AddVarRW(const char* name, Hx::Vec4* value, const char* definition, int colorMode);
    bool AddVarRW(const char* name, Hx::Mtx33* value, const char* definition);

    // A colour property (kind 6 or 7 with colour mode 1 or 2).
    bool AddProperty(const char* name, TwSetVarCallback setter, TwGetVarCallback getter, void* clientData,
                     const char* definition, int kind, int colorMode);
    bool AddProperty(const char* name, TwSetVarCallback setter, TwGetVarCallback getter, void* clientData,
                     const char* definition, int kind);

    // "<blueprint> (<address>)": two objects of one blueprint get two bars.
    static Hx::String GetObjectBarName(Hx::GameObject* object);
    static bool ObjectBarExists(Hx::GameObject* object);
    static void DeleteObjectBar(Hx::GameObject* object);
    // The "Close Bar" button of an object's bar.
    static void OnCloseBar(void* clientData);
    // Frees the "Close Bar" records of every object bar; for the library's shutdown.
    static void ForgetCloseRecords();

private:
    bool AddVar(const char* name, int type, void* value, const char* definition, const char* function);

    TwBar* bar = nullptr;
};

} // namespace Vo
