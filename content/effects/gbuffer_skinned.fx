// The G-buffer of a skinned mesh: as gbuffer.fx, with each vertex moved by up to four bones
// of its object's armature (BoneMatrices, model space to model space) before the world.
parameter float4x4 ModelWorld : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED
parameter float4x4 BoneMatrices[32] : PREDEFINED
parameter float DepthFar : PREDEFINED
parameter float VelMax : PREDEFINED
parameter int ObjectID : PREDEFINED
parameter float3 Vel = 0 0 0
parameter float Float1 = 0

vertex Skinned
in vec3 POSITION0;
in vec4 NORMAL0;
in vec4 BLENDWEIGHT0;
in vec4 BLENDINDICES0;
out vec3 normal;
out float depth;
out vec3 velocity;
out vec2 extra;
void main()
{
    mat4 skin = BoneMatrices[int(BLENDINDICES0.x)] * BLENDWEIGHT0.x + BoneMatrices[int(BLENDINDICES0.y)] * BLENDWEIGHT0.y +
                BoneMatrices[int(BLENDINDICES0.z)] * BLENDWEIGHT0.z + BoneMatrices[int(BLENDINDICES0.w)] * BLENDWEIGHT0.w;
    vec4 viewPosition = WorldView * (ModelWorld * (skin * vec4(POSITION0, 1.0)));
    normal = (WorldView * (ModelWorld * (skin * vec4(NORMAL0.xyz, 0.0)))).xyz;
    depth = -viewPosition.z / DepthFar;
    velocity = Vel;
    extra = vec2(float(ObjectID), Float1);
    gl_Position = ViewProj * viewPosition;
}
end

fragment Write
in vec3 normal;
in float depth;
in vec3 velocity;
in vec2 extra;
void main()
{
    COLOR0 = vec4(normalize(normal) * 0.5 + 0.5, depth);
    COLOR1 = vec4(clamp(0.5 + velocity.xy / (2.0 * VelMax), 0.0, 1.0), extra.x / 255.0, extra.y);
}
end

technique Single
    pass P0
        vertex Skinned
        fragment Write
    end
end
