#pragma once
#include "hexmoor/core/ISystem.h"
#include "hexmoor/objects/Component.h"

namespace Hx
{

// What the systems that update one kind of active component share: the process-wide instance
// (set by the constructor, cleared by the destructor), the list the components join and leave
// in their own activation, and letting go of that list (not of its components) at the end.
// Derived is the system's own class, Element the kind of component it keeps.
template <typename Derived, typename Element> class ComponentListSystem : public ISystem
{
public:
    ComponentListSystem(const ComponentListSystem&) = delete;
    ComponentListSystem& operator=(const ComponentListSystem&) = delete;

    static Derived* GetInstance() { return static_cast<Derived*>(instance); }

    void Add(Element* element) { list.PushBack(element); }
    void Remove(Element* element) { list.Remove(element); }
    const ComponentList& GetList() const { return list; }

protected:
    ComponentListSystem() { instance = this; }
    ~ComponentListSystem() override
    {
        list.Clear();
        if (instance == this)
            instance = nullptr;
    }

    ComponentList list;

private:
    static inline ComponentListSystem* instance = nullptr;
};

} // namespace Hx
