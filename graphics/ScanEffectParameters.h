#pragma once

namespace Hx
{
struct EffectResource;
}

namespace Vo
{

class GraphicsManager_;

// Finds the parameters of an effect that the engine feeds: every parameter with the
// semantic PREDEFINED, STATIC or DYNAMIC goes to the bound list, the predefined ones known
// to the renderer also to the predefined list; and the per-instance handles.
void ScanEffectParameters(Hx::EffectResource& record, const GraphicsManager_& graphics);

} // namespace Vo
