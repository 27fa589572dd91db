#include "graphics/GraphicsManager_.h"

#include "graphics/components/CulledStatic.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/culling/StaticCullTree.h"
#include "hexmoor/objects/GameObject.h"

namespace Vo
{

void GraphicsManager_::BuildStaticCullTree()
{
    staticCullTree = std::make_unique<StaticCullTree>();
    bool visited = false;
    for (Hx::Component* listed : culledStaticList)
    {
        CulledStatic::AddCullRecords(*static_cast<CulledStatic*>(listed), staticCullTree->records);
        visited = true;
    }
    if (!visited)
        DiscardStaticCullTree();
    else
        staticCullTree->Build();
}

void GraphicsManager_::DiscardStaticCullTree()
{
    staticCullTree.reset();
}

// Every culled static is in view until the query finds its box outside the frustum; the
// visible flags belong to game code and are left alone.
void GraphicsManager_::CullStatics()
{
    if (!staticCullTree)
        return;
    staticCullTree->SetFrustum(projection * view);
    for (Hx::Component* listed : culledStaticList)
    {
        Hx::GameObject* object = listed->GetOwner();
        if (!object)
            continue;
        if (Light* light = static_cast<Light*>(object->GetComponent(Light::ComponentId)))
            light->inView = true;
        if (RenderMesh* mesh = static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)))
            mesh->inView = true;
    }
    staticCullTree->Query();
}

} // namespace Vo
