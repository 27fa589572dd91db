// One level of a chain: every pixel the average of the 4x4 texels of the level before.
parameter float HalfPixelX : PREDEFINED
parameter float HalfPixelY : PREDEFINED
parameter texture InputMip : PREDEFINED

sampler2D Source
    texture InputMip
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

fragment Average
in vec2 uv;
void main()
{
    // A texel of the level before is half of this level's half texel.
    vec2 texel = vec2(HalfPixelX, HalfPixelY) * 0.5;
    vec4 sum = vec4(0.0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            sum += texture(Source, uv + (vec2(x, y) - 1.5) * texel);
    COLOR0 = sum / 16.0;
}
end

technique Main
    pass P0
        vertex Quad
        fragment Average
        zenable false
        zwriteenable false
    end
end
