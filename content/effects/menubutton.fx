// Menu items in pixels of the back buffer. The plate's texture is stretched by the second
// colour: green is the width of both end caps over the item's width (1 for a short item), so
// the caps keep their shape and the middle column fills the rest; blue is the highlight glow,
// the fourth component the pressed or "on" state. The first colour tints and fades the item.
parameter float4x4 ModelWorld : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED
parameter texture Diffuse1 : STATIC
parameter float4 Color : DYNAMIC = 1 1 1 1
parameter float4 Color2 : DYNAMIC = 0 1 0 0

sampler2D DiffuseSampler
    texture Diffuse1
    minfilter linear
    magfilter linear
    addressu clamp
    addressv clamp
end

vertex Single
in vec3 POSITION0;
out vec2 uv;
out vec4 tint;
out vec4 look;
void main()
{
    // The plate is the -1..1 quad: its corners give the texture's, top left at (0, 0).
    uv = vec2(POSITION0.x * 0.5 + 0.5, 0.5 - POSITION0.y * 0.5);
    tint = Color;
    look = Color2;
    gl_Position = ViewProj * (WorldView * (ModelWorld * vec4(POSITION0, 1.0)));
    gl_Position.z = 0.0;
}
end

vertex Instanced
in vec3 POSITION0;
in vec4 TEXCOORD1;
in vec4 TEXCOORD2;
in vec4 TEXCOORD3;
in vec4 TEXCOORD4;
in vec4 TEXCOORD5;
out vec2 uv;
out vec4 tint;
out vec4 look;
void main()
{
    mat4 modelWorld = transpose(mat4(TEXCOORD1, TEXCOORD2, TEXCOORD3, vec4(0.0, 0.0, 0.0, 1.0)));
    // The plate is the -1..1 quad: its corners give the texture's, top left at (0, 0).
    uv = vec2(POSITION0.x * 0.5 + 0.5, 0.5 - POSITION0.y * 0.5);
    // A packed colour's fourth byte is ten times its value.
    tint = vec4(TEXCOORD4.rgb, TEXCOORD4.a * 25.5);
    look = vec4(TEXCOORD5.rgb, TEXCOORD5.a * 25.5);
    gl_Position = ViewProj * (WorldView * (modelWorld * vec4(POSITION0, 1.0)));
    gl_Position.z = 0.0;
}
end

fragment Plate
in vec2 uv;
in vec4 tint;
in vec4 look;
void main()
{
    float cap = max(look.g * 0.5, 0.001);
    float u = uv.x < cap ? uv.x / cap * 0.5 : (uv.x > 1.0 - cap ? 0.5 + (uv.x - (1.0 - cap)) / cap * 0.5 : 0.5);
    vec4 texel = texture(DiffuseSampler, vec2(u, uv.y));
    vec3 base = mix(vec3(0.10, 0.16, 0.30), vec3(0.15, 0.55, 0.25), clamp(look.a, 0.0, 1.0));
    vec3 glow = vec3(0.35, 0.85, 0.45) * clamp(look.b, 0.0, 1.0);
    vec3 colour = (base + glow) * texel.rgb * 1.6 * tint.rgb;
    COLOR0 = vec4(colour, texel.a * clamp(tint.a, 0.0, 1.0));
}
end

technique Single
    pass P0
        vertex Single
        fragment Plate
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
        fragment Plate
        zenable false
        colorwriteenable rgb
        cullmode none
        zwriteenable false
        alphablendenable true
        srcblend srcalpha
        destblend invsrcalpha
    end
end
