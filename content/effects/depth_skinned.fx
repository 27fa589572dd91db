// The view depth of a skinned mesh, as depth.fx, with the vertices moved by their bones.
parameter float4x4 ModelWorld : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED
parameter float4x4 BoneMatrices[32] : PREDEFINED

vertex Skinned
in vec3 POSITION0;
in vec4 BLENDWEIGHT0;
in vec4 BLENDINDICES0;
out float depth;
void main()
{
    mat4 skin = BoneMatrices[int(BLENDINDICES0.x)] * BLENDWEIGHT0.x + BoneMatrices[int(BLENDINDICES0.y)] * BLENDWEIGHT0.y +
                BoneMatrices[int(BLENDINDICES0.z)] * BLENDWEIGHT0.z + BoneMatrices[int(BLENDINDICES0.w)] * BLENDWEIGHT0.w;
    vec4 viewPosition = WorldView * (ModelWorld * (skin * vec4(POSITION0, 1.0)));
    depth = -viewPosition.z;
    gl_Position = ViewProj * viewPosition;
}
end

fragment Write
in float depth;
void main()
{
    COLOR0 = vec4(depth, 0.0, 0.0, 1.0);
}
end

technique Single
    pass P0
        vertex Skinned
        fragment Write
    end
end

