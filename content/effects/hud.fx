// Screen furniture in pixels of the back buffer: the texture tinted by the object's first
// colour, blended over the picture by its alpha, in front of everything: its depth is
// flattened, so furniture set back (a backdrop at z -40) is not clipped away. Each piece's
// mesh gives its texture coordinates: the screen quad, the banner's smaller quad, the panels.
parameter float4x4 ModelWorld : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED
parameter texture Diffuse1 : STATIC
parameter float4 Color : DYNAMIC = 1 1 1 1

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
void main()
{
    uv = TEXCOORD0;
    tint = Color;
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
out vec2 uv;
out vec4 tint;
void main()
{
    mat4 modelWorld = transpose(mat4(TEXCOORD1, TEXCOORD2, TEXCOORD3, vec4(0.0, 0.0, 0.0, 1.0)));
    uv = TEXCOORD0;
    tint = vec4(TEXCOORD4.rgb, TEXCOORD4.a * 25.5);
    gl_Position = ViewProj * (WorldView * (modelWorld * vec4(POSITION0, 1.0)));
    gl_Position.z = 0.0;
}
end

fragment Tinted
in vec2 uv;
in vec4 tint;
void main()
{
    vec4 texel = texture(DiffuseSampler, uv);
    COLOR0 = vec4(texel.rgb * tint.rgb, texel.a * clamp(tint.a, 0.0, 1.0));
}
end

technique Single
    pass P0
        vertex Single
        fragment Tinted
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
        fragment Tinted
        zenable false
        colorwriteenable rgb
        cullmode none
        zwriteenable false
        alphablendenable true
        srcblend srcalpha
        destblend invsrcalpha
    end
end
