#pragma once
#include "hexmoor/text/String.h"

#include <string>

namespace Hx
{

class Mtx33;
class Vec2;
class Vec3;
class Vec4;

// The visitor through which components list their editable fields (the tweak bars implement
// it). Value arguments point at the visited field; options are tweak-bar definition text or
// null; a mode selects a plain (0) or a colour presentation.
class ReflectionVisitorInterface
{
public:
    using ButtonCallback = void (*)(void* clientData);
    // The tweak-bar accessor callbacks of a property reached without a pointer.
    using SetCallback = void (*)(const void* value, void* clientData);
    using GetCallback = void (*)(void* value, void* clientData);

    virtual void VBeginGroup(const String& name) = 0;
    virtual void VEndGroup() = 0;
    virtual void VVisitMtx33(Mtx33* value, const String& label, const char* options) = 0;
    virtual void VVisitVec4(Vec4* value, const String& label, int mode, const char* options) = 0;
    virtual void VVisitVec3(Vec3* value, const String& label, int mode, const char* options) = 0;
    virtual void VVisitVec2(Vec2* value, const String& label, const char* options) = 0;
    virtual void VVisitString(std::string* value, const String& label, const char* options) = 0;
    virtual void VVisitUnsigned(unsigned* value, const String& label, int mode, const char* options) = 0;
    virtual void VVisitFloat(float* value, const String& label, const char* options) = 0;
    virtual void VVisitInt(int* value, const String& label, const char* options) = 0;
    virtual void VVisitBool(bool* value, const String& label, const char* options) = 0;
    // An int shown as one of the tweak bars' custom enumeration types, named by `typeName`
    // (such as "LevelColorPaletteIndex"); a visitor that knows no such types leaves it out.
    virtual void VVisitCustomEnum(int* value, const String& label, const char* typeName, const char* options)
    {
    }
    virtual void VVisitButton(ButtonCallback callback, const String& label, void* clientData,
                              const char* options) = 0;
    virtual void VVisitColorProperty(SetCallback setter, GetCallback getter, int kind, int mode,
                                     const String& label, void* clientData, const char* options) = 0;
    // kind: 0 bool, 1 int, 2 unsigned, 3 float, 4 text, 6 Vec3, ...
    virtual void VVisitMathProperty(SetCallback setter, GetCallback getter, int kind, const String& label,
                                    void* clientData, const char* options) = 0;

protected:
    ~ReflectionVisitorInterface() = default;
};

} // namespace Hx
