/*
 * Feeds reflected fields into a tweak bar: an object's Reflect or a level file's VReflect calls
 * the visit methods, which add entries to the bar given at construction. The one thing that
 * changes between calls is the current group, set by VBeginGroup and emptied by VEndGroup. The
 * visitor is needed just while the bar is being filled, as the entries refer to the fields and not
 * to it.
 */
#pragma once
#include "devtools/TweakBar.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"

#include <string>

namespace Vo
{

// Turns each reflected field into one entry of a bar, inside the group of the component
// being visited; the entry reads and writes the field in place.
class TweakBarReflectionVisitor : public Hx::ReflectionVisitorInterface
{
public:
    // The bar is borrowed and never deleted here. It may be null, in which case the visits add
    // nothing.
    explicit TweakBarReflectionVisitor(TwBar* bar) : bar(bar) {}
    virtual ~TweakBarReflectionVisitor() = default;

    // Lets a reflected class learn which bar shows it; VoLevelFile keeps the pointer for later
    // refreshes.
    TwBar* GetBar() const { return bar; }

    void VBeginGroup(const Hx::String& name) override;
    void VEndGroup() override;
    void VVisitMtx33(Hx::Mtx33* value, const Hx::String& label, const char* options) override;
    void VVisitVec4(Hx::Vec4* value, const Hx::String& label, int mode, const char* options) override;
    void VVisitVec3(Hx::Vec3* value, const Hx::String& label, int mode, const char* options) override;
    void VVisitVec2(Hx::Vec2* value, const Hx::String& label, const char* options) override;
    void VVisitString(std::string* value, const Hx::String& label, const char* options) override;
    void VVisitUnsigned(unsigned* value, const Hx::String& label, int mode, const char* options) override;
    void VVisitFloat(float* value, const Hx::String& label, const char* options) override;
    void VVisitInt(int* value, const Hx::String& label, const char* options) override;
    void VVisitBool(bool* value, const Hx::String& label, const char* options) override;
    void VVisitCustomEnum(int* value, const Hx::String& label, const char* typeName,
                          const char* options) override;
    void VVisitButton(ButtonCallback callback, const Hx::String& label, void* clientData,
                      const char* options) override;
    void VVisitColorProperty(SetCallback setter, GetCallback getter, int kind, int mode,
                             const Hx::String& label, void* clientData, const char* options) override;
    void VVisitMathProperty(SetCallback setter, GetCallback getter, int kind, const Hx::String& label,
                            void* clientData, const char* options) override;

    // " group='<current group>' <options> ", or without the options part when there are none.
    std::string MakeDefinition(const char* options) const;

private:
    TwBar* bar;
    // Empty outside a group, which MakeDefinition writes as group=''.
    std::string group;
};

} // namespace Vo
