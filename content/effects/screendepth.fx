// Debug view: the depth map, near bright to far dark.
parameter float HalfPixelX : PREDEFINED
parameter float HalfPixelY : PREDEFINED
parameter texture DepthMap : PREDEFINED

sampler2D Source
    texture DepthMap
    minfilter point
    magfilter point
    addressu clamp
    addressv clamp
end

vertex Quad
in vec3 POSITION0;
in vec2 TEXCOORD0;
out vec2 uv;
void main()
{
    uv = TEXCOORD0 + vec2(HalfPixelX, HalfPixelY);
    gl_Position = vec4(POSITION0, 1.0);
}
end

fragment Show
in vec2 uv;
void main()
{
    COLOR0 = vec4(vec3(exp(-texture(Source, uv).r * 0.02)), 1.0);
}
end

technique Main
    pass P0
        vertex Quad
        fragment Show
        zenable false
        zwriteenable false
    end
end
