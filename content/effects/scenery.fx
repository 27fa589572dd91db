// The generated scenery round the race levels: each corner's colour is the surface's, its
// alpha how the surface is finished: 0 lit by itself (lamps, beacons), 0.25 ground mottled
// by its grain, 0.5 walls with rows of windows (u along the wall, v up it, in metres), 0.75
// water, 1 plain. Color2 is the windows' light, Float2 the share of windows lit.
parameter float4x4 ModelWorld : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED
parameter texture LightBuffer : PREDEFINED
parameter float4 FogColor : PREDEFINED
parameter float FogNear : PREDEFINED
parameter float FogFar : PREDEFINED
parameter float4 Color : DYNAMIC = 1 1 1 1
parameter float4 Color2 : DYNAMIC = 1 0.85 0.6 1
parameter float Float2 : DYNAMIC = 0.3

sampler2D LightSampler
    texture LightBuffer
    minfilter linear
    magfilter linear
    addressu clamp
    addressv clamp
end

common
float Hash(vec2 p)
{
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

float Noise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), f.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), f.x),
               f.y);
}

vec3 Finish(vec4 surface, vec2 uv, vec3 world, vec3 light, vec3 tint, vec3 lamp, float litShare)
{
    vec3 albedo = surface.rgb * tint;
    float finish = surface.a;
    if (finish < 0.125)
        return albedo * 1.6;
    if (finish < 0.375)
    {
        float grain = 0.8 * Noise(world.xy / 23.0) + 0.2 * Hash(floor(world.xy * 0.8));
        return albedo * (0.72 + 0.5 * grain) * light;
    }
    if (finish < 0.625)
    {
        // Windows 3.2 apart along the wall and 3.6 up it; the ground floor has none.
        vec2 cell = floor(uv / vec2(3.2, 3.6));
        vec2 f = fract(uv / vec2(3.2, 3.6));
        bool pane = f.x > 0.22 && f.x < 0.78 && f.y > 0.3 && f.y < 0.8 && cell.y > 0.5;
        if (!pane)
            return albedo * light;
        if (Hash(cell + vec2(17.0, 3.0)) < litShare)
            return lamp * (0.75 + 0.5 * Hash(cell.yx));
        return albedo * 0.35 * light + vec3(0.04, 0.05, 0.07);
    }
    if (finish < 0.875)
    {
        float ripple = Noise(world.xy / vec2(9.0, 2.5)) * Noise(world.yx / vec2(7.0, 3.0));
        return albedo * light * 0.8 + vec3(ripple * 0.18);
    }
    return albedo * light;
}

vec3 Shade(vec3 colour, float depth)
{
    float fog = clamp((depth - FogNear) / (FogFar - FogNear), 0.0, 1.0) * FogColor.a;
    return mix(colour, FogColor.rgb, fog);
}
end

vertex Single
in vec3 POSITION0;
in vec4 COLOR0;
in vec2 TEXCOORD0;
out vec4 surface;
out vec2 uv;
out vec3 world;
out vec4 clip;
out float depth;
out vec3 tint;
out vec3 lamp;
out float litShare;
void main()
{
    vec4 worldPosition = ModelWorld * vec4(POSITION0, 1.0);
    vec4 viewPosition = WorldView * worldPosition;
    surface = COLOR0;
    uv = TEXCOORD0;
    world = worldPosition.xyz;
    tint = Color.rgb;
    lamp = Color2.rgb;
    litShare = Float2;
    depth = -viewPosition.z;
    clip = ViewProj * viewPosition;
    gl_Position = clip;
}
end

vertex Instanced
in vec3 POSITION0;
in vec4 COLOR0;
in vec2 TEXCOORD0;
in vec4 TEXCOORD1;
in vec4 TEXCOORD2;
in vec4 TEXCOORD3;
in vec4 TEXCOORD4;
in vec4 TEXCOORD5;
in vec4 TEXCOORD6;
out vec4 surface;
out vec2 uv;
out vec3 world;
out vec4 clip;
out float depth;
out vec3 tint;
out vec3 lamp;
out float litShare;
void main()
{
    mat4 modelWorld = transpose(mat4(TEXCOORD1, TEXCOORD2, TEXCOORD3, vec4(0.0, 0.0, 0.0, 1.0)));
    vec4 worldPosition = modelWorld * vec4(POSITION0, 1.0);
    vec4 viewPosition = WorldView * worldPosition;
    surface = COLOR0;
    uv = TEXCOORD0;
    world = worldPosition.xyz;
    tint = TEXCOORD4.rgb;
    lamp = TEXCOORD5.rgb;
    litShare = TEXCOORD6.y;
    depth = -viewPosition.z;
    clip = ViewProj * viewPosition;
    gl_Position = clip;
}
end

fragment Lit
in vec4 surface;
in vec2 uv;
in vec3 world;
in vec4 clip;
in float depth;
in vec3 tint;
in vec3 lamp;
in float litShare;
void main()
{
    vec2 screen = clip.xy / clip.w * vec2(0.5, -0.5) + 0.5;
    vec3 light = texture(LightSampler, screen).rgb;
    COLOR0 = vec4(Shade(Finish(surface, uv, world, light, tint, lamp, litShare), depth), 1.0);
}
end

technique Single
    pass P0
        vertex Single
        fragment Lit
    end
end

technique Instanced
    pass P0
        vertex Instanced
        fragment Lit
    end
end
