/*
 * Stands in for a tweak bar: a component's reflection code calls the VVisit methods, and a test
 * afterwards looks the entries up by label. Each of them passes through Add, and some also store a
 * pointer, a type name or a setter under the same label. No value is read or changed during the
 * visit.
 */
#pragma once
#include "hexmoor/meta/ReflectionVisitorInterface.h"

#include <map>
#include <string>
#include <vector>

// Records what a component lists for the tweak bars: the labels in order, their definition
// texts, where the float entries point, the setters of properties and the type names of
// custom enumeration entries.
class LabelVisitor : public Hx::ReflectionVisitorInterface
{
public:
    // Keeps repeated labels, while the maps below hold just the last entry for a label.
    std::vector<std::string> labels;
    std::map<std::string, std::string> options;
    // Borrowed pointers into the visited object, usable only while that object lives.
    std::map<std::string, float*> floats;
    std::map<std::string, std::string> customTypes;
    // The setter of each property reached through accessors, with the object it is called on.
    std::map<std::string, std::pair<SetCallback, void*>> setters;

    // Groups are ignored, so entries from different groups end up in one flat list.
    void VBeginGroup(const Hx::String&) override {}
    void VEndGroup() override {}
    void VVisitMtx33(Hx::Mtx33*, const Hx::String& label, const char* text) override { Add(label, text); }
    void VVisitVec4(Hx::Vec4*, const Hx::String& label, int, const char* text) override { Add(label, text); }
    void VVisitVec3(Hx::Vec3*, const Hx::String& label, int, const char* text) override { Add(label, text); }
    void VVisitVec2(Hx::Vec2*, const Hx::String& label, const char* text) override { Add(label, text); }
    void VVisitString(std::string*, const Hx::String& label, const char* text) override { Add(label, text); }
    void VVisitUnsigned(unsigned*, const Hx::String& label, int, const char* text) override
    {
        Add(label, text);
    }
    void VVisitFloat(float* value, const Hx::String& label, const char* text) override
    {
        Add(label, text);
        floats[label.CStr()] = value;
    }
    void VVisitInt(int*, const Hx::String& label, const char* text) override { Add(label, text); }
    void VVisitBool(bool*, const Hx::String& label, const char* text) override { Add(label, text); }
    void VVisitCustomEnum(int*, const Hx::String& label, const char* typeName, const char* text) override
    {
        Add(label, text);
        // Copied into a std::string, so typeName must not be null, unlike text.
        customTypes[label.CStr()] = typeName;
    }
    void VVisitButton(ButtonCallback, const Hx::String& label, void*, const char* text) override
    {
        Add(label, text);
    }
    // Leaves setters alone; VVisitMathProperty is what fills that map.
    void VVisitColorProperty(SetCallback, GetCallback, int, int, const Hx::String& label, void*,
                             const char* text) override
    {
        Add(label, text);
    }
    void VVisitMathProperty(SetCallback setter, GetCallback, int, const Hx::String& label, void* clientData,
                            const char* text) override
    {
        Add(label, text);
        // The callback is kept with its clientData because a test needs both to call it.
        setters[label.CStr()] = {setter, clientData};
    }

private:
    void Add(const Hx::String& label, const char* text)
    {
        labels.push_back(label.CStr());
        // A null text is stored as an empty string, so each visited label has a key in options.
        options[label.CStr()] = text ? text : "";
    }
};
