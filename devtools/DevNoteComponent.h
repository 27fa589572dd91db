#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

#include <string>

namespace Vo
{

// A note a level designer leaves on an object of a level: who wrote it and what it says.
// It travels with the level layer file, is edited on the tweak bars, and does nothing in a
// running level; a saved note comes back enabled only in developer pause.
class DevNoteComponent : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_DevNoteComponent;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VSaveToLevelLayer(Hx::HexialValue* objectComponent, Hx::HexialValue* blueprintComponent) override;
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VActivate() override {}
    void VDeactivate() override {}

    const std::string& GetAuthor() const { return author; }
    const std::string& GetNote() const { return note; }
    void SetAuthor(const std::string& text) { author = text; }
    void SetNote(const std::string& text) { note = text; }

private:
    std::string author;
    std::string note;
};

} // namespace Vo
