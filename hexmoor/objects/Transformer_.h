#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/core/ISystem.h"

namespace Hx
{

class Transform;

// Updates the motion and world matrix of every active transform once per frame. Only the
// roots of hierarchies are walked from the list; each updates its descendants, parents
// before children, so a child's transform is updated even when it is not in the list.
class Transformer_ : public ISystem
{
public:
    Transformer_();
    ~Transformer_() override;
    Transformer_(const Transformer_&) = delete;
    Transformer_& operator=(const Transformer_&) = delete;

    static Transformer_* GetInstance() { return instance; }

    void Add(Transform* transform);
    void Remove(Transform* transform);
    const ComponentList& GetList() const { return transforms; }

    const char* VName() override { return "Transformer"; }
    void VUpdate(float dt) override;

private:
    static Transformer_* instance;

    ComponentList transforms;
};

} // namespace Hx
