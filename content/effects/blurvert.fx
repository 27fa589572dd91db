// A vertical Gaussian blur of a level of the same size (binomial weights over nine texels).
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

fragment Blur
in vec2 uv;
void main()
{
    const float weights[5] = float[5](70.0, 56.0, 28.0, 8.0, 1.0);
    vec2 step = vec2(0.0, 2.0 * HalfPixelY);
    vec4 sum = texture(Source, uv) * weights[0];
    for (int i = 1; i < 5; ++i)
        sum += (texture(Source, uv + step * float(i)) + texture(Source, uv - step * float(i))) * weights[i];
    COLOR0 = sum / 256.0;
}
end

technique Main
    pass P0
        vertex Quad
        fragment Blur
        zenable false
        zwriteenable false
    end
end
