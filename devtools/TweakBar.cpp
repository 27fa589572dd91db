/*
 * Creates, fills, places and deletes bars of the tweak-bar library. The typed AddVarRW overloads
 * each pick a library type and meet in AddVar, while values read through callbacks enter by the
 * two AddProperty overloads. Opening a bar for an object attaches a component that closes it
 * later, records the bar for its close button and lets a reflection visitor fill it. The close
 * records sit in one file-wide list shared by the object constructor, the button's callback and
 * ForgetCloseRecords, and the library holds pointers into that list.
 */
#include "devtools/TweakBar.h"

#include "devtools/AtbManager.h"
#include "devtools/LevelEditor.h"
#include "devtools/TweakBarAutoCloser.h"
#include "devtools/TweakBarReflectionVisitor.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>
#include <cstdio>
#include <list>
#include <string>

namespace Vo
{
namespace
{

// The client data of an object bar's "Close Bar" button.
struct CloseRecord
{
    TwBar* bar;
    Hx::GameObjectHandle object;
};

// One record per object bar; a record lives until its bar is closed by its button, or until
// a new object bar finds its bar gone.
std::list<CloseRecord> closeRecords;

// Compares addresses with the library's current bars and never dereferences the argument, so it
// may be given a pointer to a bar that was deleted.
bool BarIsLive(TwBar* bar)
{
    for (int i = 0; i < TwGetBarCount(); ++i)
        if (TwGetBarByIndex(i) == bar)
            return true;
    return false;
}

void ForgetRecordsOfDeadBars()
{
    // Removing elements from a std::list leaves the others at their addresses, which the remaining
    // buttons still hold as client data.
    closeRecords.remove_if([](const CloseRecord& record) { return !BarIsLive(record.bar); });
}

// The leading spaces keep the added options apart from a definition that ends without one.
// ColorHls adds both options, the other modes just coloralpha.
std::string WithColorAlpha(const char* definition, int colorMode)
{
    std::string text = definition ? definition : "";
    text += " coloralpha=true ";
    if (colorMode == TweakBar::ColorHls)
        text += " colormode=hls ";
    return text;
}

// Definitions are built without a length limit, so that a long bar name never cuts off
// the part that follows it.
void DefineBar(TwBar* bar, const std::string& rest)
{
    // For a bar named Log and the rest " contained=true" the library receives "'Log'
    // contained=true". The quotes are needed because names such as those of object bars contain
    // spaces.
    if (const char* name = TwGetBarName(bar))
        TwDefine(("'" + std::string(name) + "'" + rest).c_str());
}

int CustomType(const char* name)
{
    return AtbManager::GetCustomType(Hx::String(name));
}

} // namespace

// A bar found by name keeps the entries it already has; a caller that wants it empty has to call
// RemoveAllVars.
TweakBar::TweakBar(const Hx::String& name)
{
    bar = TwGetBarByName(name.Text());
    if (!bar)
        bar = TwNewBar(name.Text());
}

TweakBar::TweakBar(Hx::GameObject* object)
{
    if (!object)
        return;
    const Hx::String name = GetObjectBarName(object);
    // The closer is looked for first, so closing and reopening the bar does not add a second one
    // to the object.
    if (!object->GetComponent(TweakBarAutoCloser::ComponentId))
        if (TweakBarAutoCloser* closer = object->AddComponent<TweakBarAutoCloser>())
        {
            closer->SetOwner(object);
            closer->Initialize(0);
        }
    bar = TwGetBarByName(name.Text());
    // An open bar is already filled, so its button, its fields and the editor's entry are not
    // added again.
    if (bar)
        return;
    bar = TwNewBar(name.Text());
    if (bar)
    {
        ForgetRecordsOfDeadBars();
        // The button's client data is the address of the list element, so the record must be
        // stored before the button is made and must not move afterwards. A list keeps its elements
        // in place; a vector could relocate them.
        closeRecords.push_back({bar, object->GetHandle()});
        TwAddButton(bar, "Close Bar", OnCloseBar, &closeRecords.back(), "");
    }
    // The visitor hands the library the addresses of the object's own fields, so the bar has to go
    // before the object does; the closer attached above sees to that.
    TweakBarReflectionVisitor visitor(bar);
    object->Reflect(&visitor);
    LevelEditor::AddObjectBar(object->GetHandle());
}

// Unlike the constructor that takes a name, this makes no bar: the wrapper is empty when none is
// found.
TweakBar TweakBar::FindExisting(const Hx::String& name)
{
    return TweakBar(TwGetBarByName(name.Text()));
}

void TweakBar::Delete()
{
    if (bar)
        TwDeleteBar(bar);
}

void TweakBar::RemoveAllVars()
{
    if (bar)
        TwRemoveAllVars(bar);
}

const char* TweakBar::GetName() const
{
    return bar ? TwGetBarName(bar) : nullptr;
}

void TweakBar::SetSize(int height)
{
    // A height of 300 becomes " size='225 300'".
    if (bar)
        DefineBar(bar, " size='" + std::to_string(Width) + " " + std::to_string(height) + "'");
}

void TweakBar::SetPosition(int x, int y)
{
    if (bar)
        DefineBar(bar, " position='" + std::to_string(x) + " " + std::to_string(y) + "'");
}

void TweakBar::DockRight(float fraction, int offset)
{
    const Hx::Window_* window = Hx::Window_::GetInstance();
    if (!bar || !window)
        return;
    // In a client area of 1280 by 720, a fraction of 0.5 and an offset of 10 give x = 1280 - 225 =
    // 1055 and y = 360 + 10 = 370.
    SetPosition(window->GetClientWidth() - Width,
                static_cast<int>(static_cast<float>(window->GetClientHeight()) * fraction) + offset);
}

void TweakBar::SetContained(bool contained)
{
    if (bar)
        DefineBar(bar, contained ? " contained=true" : " contained=false");
}

void TweakBar::RefreshContained()
{
    if (!bar)
        return;
    int contained = 0;
    // A null variable name asks for a parameter of the bar itself. The value is read before it is
    // forced to true, so that the last call can put it back.
    TwGetParam(bar, nullptr, "contained", TW_PARAM_INT32, 1, &contained);
    SetContained(true);
    SetContained(contained != 0);
}

// Common end of the AddVarRW overloads. The library keeps the value pointer and reads and writes
// through it, so the value must outlive the entry. A missing bar gives false silently, a refusal
// by the library gives false with a warning that carries its error text.
bool TweakBar::AddVar(const char* name, int type, void* value, const char* definition, const char* function)
{
    if (!bar)
        return false;
    if (TwAddVarRW(bar, name, static_cast<TwType>(type), value, definition ? definition : ""))
        return true;
    Debug::Warning(3, __FILE__, __LINE__, function, "%s", TwGetLastError());
    return false;
}

bool TweakBar::AddVarRW(const char* name, bool* value, const char* definition)
{
    return AddVar(name, TW_TYPE_BOOLCPP, value, definition, "Vo::TweakBar::AddVarRW");
}

bool TweakBar::AddVarRW(const char* name, int* value, const char* definition)
{
    return AddVar(name, TW_TYPE_INT32, value, definition, "Vo::TweakBar::AddVarRW");
}

bool TweakBar::AddVarRW(const char* name, float* value, const char* definition)
{
    return AddVar(name, TW_TYPE_FLOAT, value, definition, "Vo::TweakBar::AddVarRW");
}

bool TweakBar::AddVarRW(const char* name, std::string* value, const char* definition)
{
    return AddVar(name, TW_TYPE_STDSTRING, value, definition, "Vo::TweakBar::AddVarRW");
}

bool TweakBar::AddVarRW(const char* name, unsigned* value, const char* definition, int colorMode)
{
    // ColorNone makes a plain number entry, any other mode a 32-bit colour entry.
    const int type = colorMode == ColorNone ? TW_TYPE_UINT32 : TW_TYPE_COLOR32;
    return AddVar(name, type, value, WithColorAlpha(definition, colorMode).c_str(), "Vo::TweakBar::AddVarRW");
}

bool TweakBar::AddVarRW(const char* name, Hx::Vec2* value, const char* definition)
{
    return AddVar(name, CustomType("Vec2"), value, definition, "Vo::TweakBar::AddVarRW");
}

bool TweakBar::AddVarRW(const char* name, Hx::Vec3* value, const char* definition, int colorMode)
{
    static const char* const types[3] = {"Vec3", "Vec3AsRgb", "Vec3AsHls"};
    // The mode is the index into the table: 0 the plain vector, 1 the RGB form, 2 the HLS form.
    // Any other mode yields the undefined type instead of reading past the table.
    const int type = colorMode >= 0 && colorMode <= 2 ? CustomType(types[colorMode]) : TW_TYPE_UNDEF;
    return AddVar(name, type, value, definition, "Vo::TweakBar::AddVarRW");
}

bool TweakBar::AddVarRW(const char* name, Hx::Vec4* value, const char* definition, int colorMode)
{
    static const char* const types[3] = {"Vec4", "Vec4AsRgba", "Vec4AsHlsa"};
    const int type = colorMode >= 0 && colorMode <= 2 ? CustomType(types[colorMode]) : TW_TYPE_UNDEF;
    return AddVar(name, type, value, definition, "Vo::TweakBar::AddVarRW");
}

bool TweakBar::AddVarRW(const char* name, Hx::Mtx33* value, const char* definition)
{
    return AddVar(name, CustomType("Mtx33"), value, definition, "Vo::TweakBar::AddVarRW");
}

// Expects KindVec3 or KindVec4 together with ColorRgb or ColorHls, the four pairs that are
// translated to a custom type here.
bool TweakBar::AddProperty(const char* name, TwSetVarCallback setter, TwGetVarCallback getter,
                           void* clientData, const char* definition, int kind, int colorMode)
{
    if (!bar)
        return false;
    int type = kind;
    if (kind == KindVec3 && colorMode == ColorRgb)
        type = CustomType("Vec3AsRgb");
    else if (kind == KindVec3 && colorMode == ColorHls)
        type = CustomType("Vec3AsHls");
    else if (kind == KindVec4 && colorMode == ColorRgb)
        type = CustomType("Vec4AsRgba");
    else if (kind == KindVec4 && colorMode == ColorHls)
        type = CustomType("Vec4AsHlsa");
    if (TwAddVarCB(bar, name, static_cast<TwType>(type), setter, getter, clientData,
                   definition ? definition : ""))
        return true;
    Debug::Warning(3, __FILE__, __LINE__, "Vo::TweakBar::AddProperty", "%s", TwGetLastError());
    return false;
}

bool TweakBar::AddProperty(const char* name, TwSetVarCallback setter, TwGetVarCallback getter,
                           void* clientData, const char* definition, int kind)
{
    if (!bar)
        return false;
    // PropertyKind numbers are not library type numbers, so each one is mapped below; a kind
    // without a case is handed on unchanged.
    int type = kind;
    switch (kind)
    {
    case KindBool:
        type = TW_TYPE_BOOLCPP;
        break;
    case KindInt:
        type = TW_TYPE_INT32;
        break;
    case KindUnsigned:
        type = TW_TYPE_UINT32;
        break;
    case KindFloat:
        type = TW_TYPE_FLOAT;
        break;
    case KindString:
        type = TW_TYPE_STDSTRING;
        break;
    case KindVec3:
        type = CustomType("Vec3");
        break;
    case KindVec4:
        type = CustomType("Vec4");
        break;
    case KindMtx33:
        type = CustomType("Mtx33");
        break;
    default:
        break;
    }
    if (TwAddVarCB(bar, name, static_cast<TwType>(type), setter, getter, clientData,
                   definition ? definition : ""))
        return true;
    Debug::Warning(3, __FILE__, __LINE__, "Vo::TweakBar::AddProperty", "%s", TwGetLastError());
    return false;
}

// Dereferences the object, so callers check for null first. The name is the key by which the bar
// is found again, so it must come out the same each time for one object.
Hx::String TweakBar::GetObjectBarName(Hx::GameObject* object)
{
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(object));
    return Hx::String(object->GetBlueprintName() + " (" + address + ")");
}

bool TweakBar::ObjectBarExists(Hx::GameObject* object)
{
    return object && TwGetBarByName(GetObjectBarName(object).Text()) != nullptr;
}

void TweakBar::DeleteObjectBar(Hx::GameObject* object)
{
    if (!object)
        return;
    // The close record stays in the list; the next object bar that opens drops it.
    if (TwBar* existing = TwGetBarByName(GetObjectBarName(object).Text()))
        TwDeleteBar(existing);
}

void TweakBar::OnCloseBar(void* clientData)
{
    // The client data is looked up by address and not dereferenced, so a press whose record is
    // already gone ends here.
    const auto record = std::find_if(closeRecords.begin(), closeRecords.end(),
                                     [clientData](const CloseRecord& entry) { return &entry == clientData; });
    if (record == closeRecords.end())
        return;
    // Copied first, because erasing destroys the record while its bar and object are still needed
    // below.
    const CloseRecord closing = *record;
    closeRecords.erase(record);
    TwDeleteBar(closing.bar);
    LevelEditor::RemoveObjectBar(closing.object);
}

void TweakBar::ForgetCloseRecords()
{
    closeRecords.clear();
}

} // namespace Vo
