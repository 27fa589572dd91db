// A blurred level added, at half strength, onto the next larger one.
parameter float HalfPixelX : PREDEFINED
parameter float HalfPixelY : PREDEFINED
parameter texture InputMip : PREDEFINED

sampler2D Source
    texture InputMip
    minfilter linear
    magfilter linear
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

fragment Add
in vec2 uv;
void main()
{
    COLOR0 = vec4(texture(Source, uv).rgb * 0.5, 0.0);
}
end

technique Main
    pass P0
        vertex Quad
        fragment Add
        zenable false
        zwriteenable false
        alphablendenable true
        srcblend one
        destblend one
    end
end
