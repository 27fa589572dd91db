#pragma once

namespace Hx
{
class Factory_;
}

// Registers every component type whose class is built, under its name and id, with a
// creator that lives for the process.
void RegisterComponentTypes(Hx::Factory_& factory);
