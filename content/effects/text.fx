// Text in a bitmap font: the glyph page tinted by the text colour and blended over the
// picture by its alpha, in front of everything.
parameter float4x4 ModelWorld : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED
parameter texture Diffuse1
parameter float4 Color = 1 1 1 1

sampler2D PageSampler
    texture Diffuse1
    minfilter linear
    magfilter linear
    addressu clamp
    addressv clamp
end

vertex Glyph
in vec3 POSITION0;
in vec2 TEXCOORD0;
out vec2 uv;
void main()
{
    uv = TEXCOORD0;
    gl_Position = ViewProj * (WorldView * (ModelWorld * vec4(POSITION0, 1.0)));
}
end

fragment Tinted
in vec2 uv;
void main()
{
    COLOR0 = texture(PageSampler, uv) * Color;
}
end

technique Main
    pass P0
        vertex Glyph
        fragment Tinted
        zenable false
        zwriteenable false
        alphablendenable true
        srcblend srcalpha
        destblend invsrcalpha
    end
end
