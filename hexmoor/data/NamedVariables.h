#pragma once
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/text/String.h"
#include "hexmoor/text/StringKeyHash.h"

#include <unordered_map>

namespace Hx
{

// The process-wide store of run-time variables looked up by name, through which menus,
// levels and tools hand small pieces of state to one another. Names match as whole texts,
// letter case and blanks included. Main thread only.
class NamedVariables
{
public:
    static NamedVariables* GetInstance();

    NamedVariables();
    ~NamedVariables();
    NamedVariables(const NamedVariables&) = delete;
    NamedVariables& operator=(const NamedVariables&) = delete;

    // Null for a null or unknown name.
    NamedVariable* Find(const char* name) const;
    // The existing variable untouched, or a new one holding the default text (captured as
    // its default). Null for a null name.
    NamedVariable* GetOrCreate(const char* name, const char* defaultText);
    // Deletes every variable.
    void Clear();

    bool IsDeveloperMode() const { return developerMode; }
    void SetDeveloperMode(bool value) { developerMode = value; }

private:
    static constexpr std::size_t InitialBuckets = 8;

    std::unordered_map<String, NamedVariable*, StringKeyHash> variables;
    bool developerMode = false;
};

} // namespace Hx
