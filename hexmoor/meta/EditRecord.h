#pragma once

namespace Hx::Reflection
{

// What an editor keeps about one component while the component is being edited; each
// editing tool derives its own.
struct EditRecord
{
    virtual ~EditRecord() = default;
};

} // namespace Hx::Reflection
