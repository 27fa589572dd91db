// G-buffer: target 0 holds the view-space normal (0..1) and the view depth over DepthFar,
// target 1 the view-space velocity (0.5 + v / 2 VelMax), the object id over 255 and Float1.
parameter float4x4 ModelWorld : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED
parameter float DepthFar : PREDEFINED
parameter float VelMax : PREDEFINED
parameter int ObjectID : PREDEFINED
parameter float3 Vel = 0 0 0
parameter float3 RotVel = 0 0 0
parameter float Float1 = 0

vertex Single
in vec3 POSITION0;
in vec4 NORMAL0;
out vec3 normal;
out float depth;
out vec3 velocity;
out vec2 extra;
void main()
{
    vec4 viewPosition = WorldView * (ModelWorld * vec4(POSITION0, 1.0));
    normal = (WorldView * (ModelWorld * vec4(NORMAL0.xyz, 0.0))).xyz;
    depth = -viewPosition.z / DepthFar;
    velocity = Vel;
    extra = vec2(float(ObjectID), Float1);
    gl_Position = ViewProj * viewPosition;
}
end

vertex Instanced
in vec3 POSITION0;
in vec4 NORMAL0;
in vec4 TEXCOORD1;
in vec4 TEXCOORD2;
in vec4 TEXCOORD3;
in vec4 TEXCOORD4;
in vec4 TEXCOORD5;
out vec3 normal;
out float depth;
out vec3 velocity;
out vec2 extra;
void main()
{
    mat4 modelWorld = transpose(mat4(TEXCOORD1, TEXCOORD2, TEXCOORD3, vec4(0.0, 0.0, 0.0, 1.0)));
    vec4 viewPosition = WorldView * (modelWorld * vec4(POSITION0, 1.0));
    normal = (WorldView * (modelWorld * vec4(NORMAL0.xyz, 0.0))).xyz;
    depth = -viewPosition.z / DepthFar;
    velocity = TEXCOORD4.xyz;
    extra = vec2(TEXCOORD5.w, TEXCOORD4.w);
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
