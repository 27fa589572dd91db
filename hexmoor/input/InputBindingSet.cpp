/*
 * Binds digital actions and remembers their names so that they can be cleared together.
 */
#include "hexmoor/input/InputBindingSet.h"

#include "hexmoor/input/Input_.h"

namespace Hx
{

InputBindingSet::~InputBindingSet()
{
    UnbindAll();
}

void InputBindingSet::BindDigital(const std::string& name, int code)
{
    names.push_back(name);
    Input_::BindDigital(name, code);
}

void InputBindingSet::UnbindAll()
{
    // Without an input system the names are kept.
    if (!Input_::GetInstance())
        return;
    for (const std::string& name : names)
        Input_::ClearDigital(name);
    names.clear();
}

} // namespace Hx
