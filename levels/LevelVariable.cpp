/*
 * Reads and writes shared named variables. Every access goes through Fetch, so even Set first
 * creates a missing variable with its default; a null variable reads as 0.
 */
#include "levels/LevelVariable.h"

#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"

namespace Vo
{

Hx::NamedVariable* LevelVariable::Fetch() const
{
    return Hx::NamedVariables::GetInstance()->GetOrCreate(name, defaultText);
}

int LevelVariable::GetInt() const
{
    const Hx::NamedVariable* variable = Fetch();
    return variable ? variable->GetInt() : 0;
}

void LevelVariable::Set(const char* text) const
{
    if (Hx::NamedVariable* variable = Fetch())
        variable->SetText(text);
}

} // namespace Vo
