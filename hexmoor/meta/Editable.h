#pragma once
#include "hexmoor/meta/EditRecord.h"

#include <memory>

namespace Hx::Reflection
{

// The second base of a component that an editor may attach its own record to. The record
// belongs to the component and goes with it.
class Editable
{
public:
    Editable() = default;
    Editable(const Editable&) = delete;
    Editable& operator=(const Editable&) = delete;

    // Called by an editor after it changed the component; most classes need nothing.
    virtual void VOnEdited() {}
    virtual ~Editable() = default;

    EditRecord* GetEditRecord() const { return editRecord.get(); }
    void SetEditRecord(std::unique_ptr<EditRecord> record) { editRecord = std::move(record); }

private:
    std::unique_ptr<EditRecord> editRecord;
};

} // namespace Hx::Reflection
