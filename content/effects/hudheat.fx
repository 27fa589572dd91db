// The HUD's heat pieces in pixels of the back buffer, coloured from cool yellow-green through
// orange to red. Float1 is the heat share (0 to 1). With Float2 at 0 (the gauge's lines) the
// texture shows up to the heat along the piece, coloured by the place along it; with Float2 at
// 1 (the flame) all of it shows, coloured by the heat and brighter as it rises.
parameter float4x4 ModelWorld : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED
parameter texture Diffuse1 : STATIC
parameter float4 Color : DYNAMIC = 1 1 1 1
parameter float Float1 : DYNAMIC = 0
parameter float Float2 : DYNAMIC = 0

sampler2D DiffuseSampler
    texture Diffuse1
    minfilter linear
    magfilter linear
    addressu clamp
    addressv clamp
end

vertex Single
in vec3 POSITION0;
in vec2 TEXCOORD0;
out vec2 uv;
out vec4 tint;
out vec2 heat;
void main()
{
    uv = TEXCOORD0;
    tint = Color;
    heat = vec2(Float1, Float2);
    gl_Position = ViewProj * (WorldView * (ModelWorld * vec4(POSITION0, 1.0)));
    gl_Position.z = 0.0;
}
end

vertex Instanced
in vec3 POSITION0;
in vec2 TEXCOORD0;
in vec4 TEXCOORD1;
in vec4 TEXCOORD2;
in vec4 TEXCOORD3;
in vec4 TEXCOORD4;
in vec4 TEXCOORD6;
out vec2 uv;
out vec4 tint;
out vec2 heat;
void main()
{
    mat4 modelWorld = transpose(mat4(TEXCOORD1, TEXCOORD2, TEXCOORD3, vec4(0.0, 0.0, 0.0, 1.0)));
    uv = TEXCOORD0;
    // A packed colour's fourth byte is ten times its value.
    tint = vec4(TEXCOORD4.rgb, TEXCOORD4.a * 25.5);
    heat = TEXCOORD6.xy;
    gl_Position = ViewProj * (WorldView * (modelWorld * vec4(POSITION0, 1.0)));
    gl_Position.z = 0.0;
}
end

fragment Heat
in vec2 uv;
in vec4 tint;
in vec2 heat;
void main()
{
    float share = clamp(heat.x, 0.0, 1.0);
    bool whole = heat.y > 0.5;
    float place = whole ? share : uv.x;
    vec3 cool = vec3(0.55, 0.95, 0.35);
    vec3 warm = vec3(1.0, 0.6, 0.1);
    vec3 hot = vec3(1.0, 0.12, 0.08);
    vec3 colour = place < 0.6 ? mix(cool, warm, place / 0.6) : mix(warm, hot, (place - 0.6) / 0.4);
    float shown = whole ? 0.45 + 0.55 * share : (uv.x <= share ? 1.0 : 0.0);
    vec4 texel = texture(DiffuseSampler, uv);
    COLOR0 = vec4(texel.rgb * colour * tint.rgb, texel.a * shown * clamp(tint.a, 0.0, 1.0));
}
end

technique Single
    pass P0
        vertex Single
        fragment Heat
        zenable false
        colorwriteenable rgb
        cullmode none
        zwriteenable false
        alphablendenable true
        srcblend srcalpha
        destblend invsrcalpha
    end
end

technique Instanced
    pass P0
        vertex Instanced
        fragment Heat
        zenable false
        colorwriteenable rgb
        cullmode none
        zwriteenable false
        alphablendenable true
        srcblend srcalpha
        destblend invsrcalpha
    end
end
