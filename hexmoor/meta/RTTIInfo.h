#pragma once
#include "hexmoor/meta/RTTIProperty.h"

#include <string>
#include <utility>
#include <vector>

// The published accessors of one class, in registration order.
class RTTIInfo
{
public:
    RTTIInfo() = default;
    explicit RTTIInfo(std::string name) : className(std::move(name)) {}

    // The record of the class in the process-wide registry, created empty when new.
    static RTTIInfo& Register(const std::string& className);
    // The registry's record of the class, or null.
    static const RTTIInfo* Find(const std::string& className);

    // The readable class name of a run-time type name: g++'s mangled names are
    // demangled ("Hx::Transform"); a name that is not mangled loses everything up to and
    // including its first blank ("class Hx::Transform" gives "Hx::Transform"); "void" and
    // "undefined" stay as they are.
    static std::string ClassNameFromTypeName(const char* typeName);

    // The name of a member as written after an ampersand: the part after the last ':' up
    // to the first blank or ')' ("&Transform::GetPosX" gives "GetPosX").
    static std::string PropertyNameFromText(const char* text);

    // The property of that name, or null.
    const RTTIProperty* FindProperty(const std::string& name) const;

    std::string className;
    std::vector<RTTIProperty> properties;
};
