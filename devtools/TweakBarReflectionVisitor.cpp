/*
 * Adds a bar entry for each field, button or property it is shown. VBeginGroup stores the group
 * name that MakeDefinition puts before the caller's options, so fields visited until VEndGroup
 * land in that group. Plain values and properties go through a temporary TweakBar, which chooses
 * the type, skips a null bar and warns on failure; enums and buttons call the library directly.
 */
#include "devtools/TweakBarReflectionVisitor.h"

#include "devtools/AtbManager.h"
#include "hexmoor/core/Debug.h"

namespace Vo
{

// Groups do not nest: a new name replaces the current one, and VEndGroup leaves no group at all.
void TweakBarReflectionVisitor::VBeginGroup(const Hx::String& name)
{
    group = name.Text();
}

void TweakBarReflectionVisitor::VEndGroup()
{
    group.clear();
}

std::string TweakBarReflectionVisitor::MakeDefinition(const char* options) const
{
    // Group Body with options "min=0" gives " group='Body' min=0 ". The options come last, so a
    // group named in them follows this one.
    std::string definition = " group='" + group + "' ";
    if (options)
        definition += std::string(options) + " ";
    return definition;
}

void TweakBarReflectionVisitor::VVisitMtx33(Hx::Mtx33* value, const Hx::String& label, const char* options)
{
    // The temporary string lives until the whole call is finished, so the pointer taken from it
    // stays valid throughout.
    TweakBar(bar).AddVarRW(label.Text(), value, MakeDefinition(options).c_str());
}

void TweakBarReflectionVisitor::VVisitVec4(Hx::Vec4* value, const Hx::String& label, int mode,
                                           const char* options)
{
    TweakBar(bar).AddVarRW(label.Text(), value, MakeDefinition(options).c_str(), mode);
}

void TweakBarReflectionVisitor::VVisitVec3(Hx::Vec3* value, const Hx::String& label, int mode,
                                           const char* options)
{
    TweakBar(bar).AddVarRW(label.Text(), value, MakeDefinition(options).c_str(), mode);
}

void TweakBarReflectionVisitor::VVisitVec2(Hx::Vec2* value, const Hx::String& label, const char* options)
{
    TweakBar(bar).AddVarRW(label.Text(), value, MakeDefinition(options).c_str());
}

void TweakBarReflectionVisitor::VVisitString(std::string* value, const Hx::String& label, const char* options)
{
    TweakBar(bar).AddVarRW(label.Text(), value, MakeDefinition(options).c_str());
}

void TweakBarReflectionVisitor::VVisitUnsigned(unsigned* value, const Hx::String& label, int mode,
                                               const char* options)
{
    TweakBar(bar).AddVarRW(label.Text(), value, MakeDefinition(options).c_str(), mode);
}

void TweakBarReflectionVisitor::VVisitFloat(float* value, const Hx::String& label, const char* options)
{
    TweakBar(bar).AddVarRW(label.Text(), value, MakeDefinition(options).c_str());
}

void TweakBarReflectionVisitor::VVisitInt(int* value, const Hx::String& label, const char* options)
{
    TweakBar(bar).AddVarRW(label.Text(), value, MakeDefinition(options).c_str());
}

void TweakBarReflectionVisitor::VVisitBool(bool* value, const Hx::String& label, const char* options)
{
    TweakBar(bar).AddVarRW(label.Text(), value, MakeDefinition(options).c_str());
}

void TweakBarReflectionVisitor::VVisitCustomEnum(int* value, const Hx::String& label, const char* typeName,
                                                 const char* options)
{
    // The library is called directly here, without the null check the TweakBar wrapper would make.
    if (!bar)
        return;
    // The type is found by the enum's name; the int overload of AddVarRW would show a bare number.
    const int type = AtbManager::GetCustomType(Hx::String(typeName ? typeName : ""));
    if (!TwAddVarRW(bar, label.Text(), static_cast<TwType>(type), value, MakeDefinition(options).c_str()))
        Debug::Warning(3, __FILE__, __LINE__, "Vo::TweakBar::AddVarRW", "%s", TwGetLastError());
}

// The client data is passed on unchanged and must stay valid as long as the button can be pressed.
void TweakBarReflectionVisitor::VVisitButton(ButtonCallback callback, const Hx::String& label,
                                             void* clientData, const char* options)
{
    if (bar)
        TwAddButton(bar, label.Text(), callback, clientData, MakeDefinition(options).c_str());
}

void TweakBarReflectionVisitor::VVisitColorProperty(SetCallback setter, GetCallback getter, int kind,
                                                    int mode, const Hx::String& label, void* clientData,
                                                    const char* options)
{
    // The options go through as given, without the current group, and null becomes an empty
    // definition.
    TweakBar(bar).AddProperty(label.Text(), setter, getter, clientData, options ? options : "", kind, mode);
}

void TweakBarReflectionVisitor::VVisitMathProperty(SetCallback setter, GetCallback getter, int kind,
                                                   const Hx::String& label, void* clientData,
                                                   const char* options)
{
    // Without a colour mode this picks the AddProperty overload that maps the kind to a library
    // type.
    TweakBar(bar).AddProperty(label.Text(), setter, getter, clientData, options ? options : "", kind);
}

} // namespace Vo
