// The lit colour of a car's surface: its texture times its vertex colour, and where both the
// texture's and the vertex colour's alpha say so, times the object's first colour too (the
// paint takes the car's colour; glass, trim and stripes keep theirs); lit by what the light
// pass gathered, faded into the fog with distance.
parameter float4x4 ModelWorld : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED
parameter texture LightBuffer : PREDEFINED
parameter float4 FogColor : PREDEFINED
parameter float FogNear : PREDEFINED
parameter float FogFar : PREDEFINED
parameter texture Diffuse1 : STATIC
parameter float4 Color : DYNAMIC = 1 1 1 1

sampler2D DiffuseSampler
    texture Diffuse1
    minfilter anisotropic
    magfilter linear
    mipfilter linear
end

sampler2D LightSampler
    texture LightBuffer
    minfilter linear
    magfilter linear
    addressu clamp
    addressv clamp
end

common
vec3 Shade(vec3 albedo, vec4 clip, float depth)
{
    vec2 screen = clip.xy / clip.w * vec2(0.5, -0.5) + 0.5;
    vec3 light = texture(LightSampler, screen).rgb;
    float fog = clamp((depth - FogNear) / (FogFar - FogNear), 0.0, 1.0) * FogColor.a;
    return mix(albedo * light, FogColor.rgb, fog);
}
end

vertex Single
in vec3 POSITION0;
in vec4 COLOR0;
in vec2 TEXCOORD0;
out vec2 uv;
out vec4 vertexColour;
out vec3 paint;
out vec4 clip;
out float depth;
void main()
{
    vec4 viewPosition = WorldView * (ModelWorld * vec4(POSITION0, 1.0));
    uv = TEXCOORD0;
    vertexColour = COLOR0;
    paint = Color.rgb;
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
out vec2 uv;
out vec4 vertexColour;
out vec3 paint;
out vec4 clip;
out float depth;
void main()
{
    mat4 modelWorld = transpose(mat4(TEXCOORD1, TEXCOORD2, TEXCOORD3, vec4(0.0, 0.0, 0.0, 1.0)));
    vec4 viewPosition = WorldView * (modelWorld * vec4(POSITION0, 1.0));
    uv = TEXCOORD0;
    vertexColour = COLOR0;
    paint = TEXCOORD4.rgb;
    depth = -viewPosition.z;
    clip = ViewProj * viewPosition;
    gl_Position = clip;
}
end

fragment Lit
in vec2 uv;
in vec4 vertexColour;
in vec3 paint;
in vec4 clip;
in float depth;
void main()
{
    vec4 surface = texture(DiffuseSampler, uv);
    vec3 albedo = surface.rgb * vertexColour.rgb * mix(vec3(1.0), paint, surface.a * vertexColour.a);
    COLOR0 = vec4(Shade(albedo, clip, depth), 1.0);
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
