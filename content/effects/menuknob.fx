// A slider's knob in pixels of the back buffer: a warm handle that stands out against the blue
// bar it sits on, lighter while its slider has the focus (the second colour's blue). The first
// colour tints and fades it with its page.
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
    // The knob is the -1..1 quad: its corners give the texture's, top left at (0, 0).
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
    // The knob is the -1..1 quad: its corners give the texture's, top left at (0, 0).
    uv = vec2(POSITION0.x * 0.5 + 0.5, 0.5 - POSITION0.y * 0.5);
    // A packed colour's fourth byte is ten times its value.
    tint = vec4(TEXCOORD4.rgb, TEXCOORD4.a * 25.5);
    look = vec4(TEXCOORD5.rgb, TEXCOORD5.a * 25.5);
    gl_Position = ViewProj * (WorldView * (modelWorld * vec4(POSITION0, 1.0)));
    gl_Position.z = 0.0;
}
end

fragment Knob
in vec2 uv;
in vec4 tint;
in vec4 look;
void main()
{
    vec4 texel = texture(DiffuseSampler, uv);
    vec3 warm = mix(vec3(1.0, 0.72, 0.2), vec3(1.0, 0.93, 0.65), clamp(look.b, 0.0, 1.0));
    COLOR0 = vec4(warm * texel.rgb * 1.35 * tint.rgb, texel.a * clamp(tint.a, 0.0, 1.0));
}
end

technique Single
    pass P0
        vertex Single
        fragment Knob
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
        fragment Knob
        zenable false
        colorwriteenable rgb
        cullmode none
        zwriteenable false
        alphablendenable true
        srcblend srcalpha
        destblend invsrcalpha
    end
end
