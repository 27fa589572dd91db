// The lit colour of a skinned mesh, as shaded_color.fx, with the vertices moved by their bones.
parameter float4x4 ModelWorld : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED
parameter float4x4 BoneMatrices[32] : PREDEFINED
parameter texture LightBuffer : PREDEFINED
parameter float4 FogColor : PREDEFINED
parameter float FogNear : PREDEFINED
parameter float FogFar : PREDEFINED
parameter float4 Color : DYNAMIC = 1 1 1 1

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

vertex Skinned
in vec3 POSITION0;
in vec4 BLENDWEIGHT0;
in vec4 BLENDINDICES0;
out vec3 albedo;
out vec4 clip;
out float depth;
void main()
{
    mat4 skin = BoneMatrices[int(BLENDINDICES0.x)] * BLENDWEIGHT0.x + BoneMatrices[int(BLENDINDICES0.y)] * BLENDWEIGHT0.y +
                BoneMatrices[int(BLENDINDICES0.z)] * BLENDWEIGHT0.z + BoneMatrices[int(BLENDINDICES0.w)] * BLENDWEIGHT0.w;
    vec4 viewPosition = WorldView * (ModelWorld * (skin * vec4(POSITION0, 1.0)));
    albedo = Color.rgb;
    depth = -viewPosition.z;
    clip = ViewProj * viewPosition;
    gl_Position = clip;
}
end

fragment Lit
in vec3 albedo;
in vec4 clip;
in float depth;
void main()
{
    COLOR0 = vec4(Shade(albedo, clip, depth), 1.0);
}
end

technique Single
    pass P0
        vertex Skinned
        fragment Lit
    end
end
