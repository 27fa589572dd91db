// A car's lamp or nozzle: its texture times its vertex colour, shining by itself whatever
// light reaches it, faded into the fog with distance.
parameter float4x4 ModelWorld : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED
parameter texture LightBuffer : PREDEFINED
parameter float4 FogColor : PREDEFINED
parameter float FogNear : PREDEFINED
parameter float FogFar : PREDEFINED
parameter texture Diffuse1 : STATIC
parameter float Brightness = 1.6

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
    return mix(albedo * max(light, vec3(Brightness)), FogColor.rgb, fog);
}
end

vertex Single
in vec3 POSITION0;
in vec4 COLOR0;
in vec2 TEXCOORD0;
out vec2 uv;
out vec4 vertexColour;
out vec4 clip;
out float depth;
void main()
{
    vec4 viewPosition = WorldView * (ModelWorld * vec4(POSITION0, 1.0));
    uv = TEXCOORD0;
    vertexColour = COLOR0;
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
out vec2 uv;
out vec4 vertexColour;
out vec4 clip;
out float depth;
void main()
{
    mat4 modelWorld = transpose(mat4(TEXCOORD1, TEXCOORD2, TEXCOORD3, vec4(0.0, 0.0, 0.0, 1.0)));
    vec4 viewPosition = WorldView * (modelWorld * vec4(POSITION0, 1.0));
    uv = TEXCOORD0;
    vertexColour = COLOR0;
    depth = -viewPosition.z;
    clip = ViewProj * viewPosition;
    gl_Position = clip;
}
end

fragment Lit
in vec2 uv;
in vec4 vertexColour;
in vec4 clip;
in float depth;
void main()
{
    vec4 surface = texture(DiffuseSampler, uv);
    vec3 albedo = surface.rgb * vertexColour.rgb;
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
