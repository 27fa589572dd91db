// The sky of the race levels, round the camera wherever its box stands: Color2 at the horizon
// blending up into Color overhead, a glow round the sun's quarter, clouds (Float2, 0 to 1) and
// stars (Float3, 0 to 1); below the horizon a haze of the horizon's colour. Behind all that the
// depth pass drew.
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED
parameter float4 Color : DYNAMIC = 0.2 0.38 0.72 1
parameter float4 Color2 : DYNAMIC = 0.78 0.74 0.66 1
parameter float Float2 : DYNAMIC = 0.5
parameter float Float3 : DYNAMIC = 0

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
end

vertex Box
in vec3 POSITION0;
out vec3 direction;
out vec3 zenith;
out vec3 horizon;
out vec2 amounts;
void main()
{
    direction = POSITION0;
    zenith = Color.rgb;
    horizon = Color2.rgb;
    amounts = vec2(Float2, Float3);
    // Only the view's turn: the sky stays round the camera, at infinity.
    vec4 clip = ViewProj * vec4(mat3(WorldView) * POSITION0, 0.0);
    gl_Position = vec4(clip.xy, clip.w * 0.99999, clip.w);
}
end

fragment Sky
in vec3 direction;
in vec3 zenith;
in vec3 horizon;
in vec2 amounts;
void main()
{
    vec3 d = normalize(direction);
    float up = max(d.z, 0.0);
    vec3 sky = mix(horizon, zenith, pow(up, 0.55));
    // A warm glow low in the sun's quarter.
    float sun = max(dot(d, normalize(vec3(0.6, 0.5, 0.25))), 0.0);
    sky += horizon * 0.35 * pow(sun, 12.0) + vec3(1.0, 0.95, 0.85) * pow(sun, 900.0);
    if (amounts.y > 0.0)
    {
        vec2 cell = floor(d.xy / max(d.z + 0.6, 0.2) * 260.0);
        float star = Hash(cell);
        float twinkle = step(1.0 - 0.006 * amounts.y, star) * Hash(cell + 7.0);
        sky += vec3(twinkle) * smoothstep(0.02, 0.25, up);
    }
    if (amounts.x > 0.0 && d.z > 0.0)
    {
        vec2 p = d.xy / (d.z + 0.12) * 2.2;
        float n = 0.55 * Noise(p) + 0.3 * Noise(p * 2.3 + 5.0) + 0.15 * Noise(p * 5.1 + 11.0);
        float cover = smoothstep(1.0 - amounts.x * 0.75, 1.05 - amounts.x * 0.35, n) * smoothstep(0.0, 0.12, d.z);
        vec3 cloud = mix(horizon * 1.1, vec3(1.0), 0.5) * (0.75 + 0.35 * n);
        sky = mix(sky, cloud, cover * 0.85);
    }
    vec3 below = horizon * 0.55;
    COLOR0 = vec4(d.z >= 0.0 ? sky : mix(horizon * 0.8, below, smoothstep(0.0, 0.3, -d.z)), 1.0);
}
end

technique Main
    pass P0
        vertex Box
        fragment Sky
        zwriteenable false
    end
end
