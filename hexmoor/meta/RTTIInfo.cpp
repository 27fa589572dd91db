/*
 * Keeps one record per class name in a process-wide map and turns compiler type names and written
 * member expressions into the names stored there.
 */
#include "hexmoor/meta/RTTIInfo.h"

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <map>

namespace
{

std::map<std::string, RTTIInfo>& Registry()
{
    // Built on first use, so registration may run during static initialization. Map nodes do not
    // move, so references handed out stay valid as further classes are added.
    static std::map<std::string, RTTIInfo> registry;
    return registry;
}

} // namespace

RTTIInfo& RTTIInfo::Register(const std::string& name)
{
    // An existing record is returned with its properties intact; a new one is built from the name.
    auto [entry, created] = Registry().try_emplace(name, name);
    return entry->second;
}

const RTTIInfo* RTTIInfo::Find(const std::string& name)
{
    const auto found = Registry().find(name);
    return found == Registry().end() ? nullptr : &found->second;
}

std::string RTTIInfo::ClassNameFromTypeName(const char* typeName)
{
    if (!typeName)
        return "undefined";
    const std::string name = typeName;
    if (name == "void" || name == "undefined")
        return name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeName, nullptr, nullptr, &status);
    if (status == 0 && demangled)
    {
        std::string result = demangled;
        // The demangler allocates its result with malloc, so it must be released with free, after
        // the copy.
        std::free(demangled);
        return result;
    }
    std::free(demangled);
    const size_t blank = name.find(' ');
    return blank == std::string::npos ? name : name.substr(blank + 1);
}

std::string RTTIInfo::PropertyNameFromText(const char* text)
{
    if (!text)
        return std::string();
    const std::string written = text;
    const size_t colon = written.rfind(':');
    size_t start = colon == std::string::npos ? 0 : colon + 1;
    if (colon == std::string::npos && !written.empty() && written[0] == '&')
        start = 1;
    // The search begins at start, so blanks or brackets before the member name do not cut it off.
    const size_t end = written.find_first_of(" )", start);
    return written.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

const RTTIProperty* RTTIInfo::FindProperty(const std::string& name) const
{
    for (const RTTIProperty& property : properties)
        if (property.name == name)
            return &property;
    return nullptr;
}
