// Parameters of every semantic and kind that the renderer classifies, for its tests.
parameter float4x4 ViewProj : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ModelWorld : PREDEFINED
parameter float Time : PREDEFINED
parameter texture Target1 : PREDEFINED
parameter float3x3 Orientation : PREDEFINED
parameter float4x4 Unbound
parameter float4 Color : DYNAMIC = 1, 0.5, 0.25, 1
parameter float Float1 : DYNAMIC = 0.75
parameter float2 Scroll : STATIC = 0.5 0.25
parameter float3 Tint : STATIC = 1 1 1
parameter int ObjectID : STATIC = 7
parameter texture Diffuse1 : STATIC
parameter float4x4 ModelWorldCopy : STATIC
parameter float4x3 Skew : STATIC
parameter int2 Cells : STATIC
parameter bool Enabled : STATIC = true
parameter float Fade : MATERIAL = 1

sampler2D DiffuseSampler
    texture Diffuse1
    minfilter linear
    magfilter linear
    mipfilter linear
end

vertex Mesh
in vec3 POSITION0;
in vec2 TEXCOORD0;
out vec2 uv;
void main()
{
    uv = TEXCOORD0 + Scroll;
    gl_Position = ViewProj * (WorldView * (ModelWorld * vec4(POSITION0, 1.0)));
}
end

fragment Lit
in vec2 uv;
void main()
{
    vec4 base = texture(DiffuseSampler, uv) * Color;
    COLOR0 = Enabled ? vec4(base.rgb * Tint * Float1 * Fade, base.a) : vec4(0.0);
}
end

technique Single
    pass P0
        vertex Mesh
        fragment Lit
    end
end

technique Instanced
    pass P0
        vertex Mesh
        fragment Lit
        alphablendenable true
        srcblend srcalpha
        destblend invsrcalpha
    end
end
