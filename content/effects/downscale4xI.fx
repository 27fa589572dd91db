// The last level of the intensity chain with the new exposure: exposure A (red, green, blue)
// and exposure B (alpha), moved toward the targets that the brightness curves give for the
// average of the 4x4 level before, by the frame time times 10 and 2.5 as the old exposure
// moves. The first pass scales what the level holds by what it keeps, the second adds the
// share of the targets, so the level adapts without reading itself.
parameter float HalfPixelX : PREDEFINED
parameter float HalfPixelY : PREDEFINED
parameter texture InputMip : PREDEFINED
parameter float FrameTime = 0

sampler2D Source
    texture InputMip
    minfilter point
    magfilter point
    addressu clamp
    addressv clamp
end

common
vec2 Targets(vec3 light)
{
    light = max(light, vec3(0.0));
    float lumA = 10.0 * dot(light, vec3(0.33, 0.71, 0.08));
    float xA = lumA > 0.0 ? log(lumA) : -1e30;
    float yA = xA <= -2.6 ? -0.72 : (xA >= 1.9 ? xA - 1.255 : pow(0.249 * xA + 0.65, 2.7) - 0.72);
    float j = 10.0 * dot(light, vec3(0.702, 1.039, 0.433));
    float xB = j > 0.0 ? log(j) : -1e30;
    float yB = xB <= -3.94 ? -2.86 : (xB >= -1.44 ? xB - 0.395 : pow(0.405 * xB + 1.6, 2.18) - 2.86);
    return exp(-vec2(yA, yB));
}

vec3 Average(vec2 uv)
{
    vec2 texel = vec2(HalfPixelX, HalfPixelY) * 0.5;
    vec3 sum = vec3(0.0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            sum += texture(Source, uv + (vec2(x, y) - 1.5) * texel).rgb;
    return sum / 16.0;
}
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

fragment Keep
void main()
{
    COLOR0 = vec4(vec3(1.0 - FrameTime * 10.0), 1.0 - FrameTime * 2.5);
}
end

fragment Approach
in vec2 uv;
void main()
{
    vec2 targets = Targets(Average(uv));
    COLOR0 = vec4(vec3(FrameTime * 10.0 * targets.x), FrameTime * 2.5 * targets.y);
}
end

technique Main
    pass Fade
        vertex Quad
        fragment Keep
        zenable false
        zwriteenable false
        alphablendenable true
        srcblend zero
        destblend srccolor
    end
    pass Add
        vertex Quad
        fragment Approach
        zenable false
        zwriteenable false
        alphablendenable true
        srcblend one
        destblend one
    end
end
