// The view depth in world units into the depth map, and the depth buffer for the passes
// that follow.
parameter float4x4 ModelWorld : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED

vertex Single
in vec3 POSITION0;
out float depth;
void main()
{
    vec4 viewPosition = WorldView * (ModelWorld * vec4(POSITION0, 1.0));
    depth = -viewPosition.z;
    gl_Position = ViewProj * viewPosition;
}
end

vertex Instanced
in vec3 POSITION0;
in vec4 TEXCOORD1;
in vec4 TEXCOORD2;
in vec4 TEXCOORD3;
out float depth;
void main()
{
    mat4 modelWorld = transpose(mat4(TEXCOORD1, TEXCOORD2, TEXCOORD3, vec4(0.0, 0.0, 0.0, 1.0)));
    vec4 viewPosition = WorldView * (modelWorld * vec4(POSITION0, 1.0));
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
        vertex Single
        fragment Write
    end
end

technique Instanced
    pass P0
        vertex Instanced
        fragment Write
    end
end
