/*
 * Owns the variables through raw pointers in a hash map keyed by name. A pointer handed out stays
 * good while other variables are added, until Clear or the destructor deletes what it points to.
 */
#include "hexmoor/data/NamedVariables.h"

#include "hexmoor/core/Singleton.h"

namespace Hx
{

NamedVariables* NamedVariables::GetInstance()
{
    return Singleton<NamedVariables>::GetInstance();
}

NamedVariables::NamedVariables() : variables(InitialBuckets)
{
}

NamedVariables::~NamedVariables()
{
    Clear();
}

NamedVariable* NamedVariables::Find(const char* name) const
{
    if (!name)
        return nullptr;
    const auto found = variables.find(String(name));
    return found != variables.end() ? found->second : nullptr;
}

NamedVariable* NamedVariables::GetOrCreate(const char* name, const char* defaultText)
{
    if (!name)
        return nullptr;
    const String key(name);
    const auto found = variables.find(key);
    if (found != variables.end())
        return found->second;
    NamedVariable* variable = new NamedVariable;
    variable->SetName(key);
    // A new variable has no flags set, so both calls take effect; the text must come first, or the
    // captured default would be empty.
    variable->SetText(defaultText);
    variable->CaptureDefault();
    variables.emplace(key, variable);
    return variable;
}

void NamedVariables::Clear()
{
    for (auto& entry : variables)
        delete entry.second;
    // The swap drops the deleted pointers together with the grown bucket table.
    std::unordered_map<String, NamedVariable*, StringKeyHash> fresh(InitialBuckets);
    variables.swap(fresh);
}

} // namespace Hx
