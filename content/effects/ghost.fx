// A see-through car of another run: the object's first colour, lit by what the light pass
// gathered behind it and shaded by how squarely each face turns to the camera, blended over
// the shaded scene with the colour's fourth component as its opacity. Hidden behind nearer
// surfaces; writes no depth, so the player's car behind it still shows.
parameter float4x4 ModelWorld : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED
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

vertex Single
in vec3 POSITION0;
in vec4 NORMAL0;
out vec4 tint;
out vec3 normal;
out vec4 clip;
out float depth;
void main()
{
    vec4 viewPosition = WorldView * (ModelWorld * vec4(POSITION0, 1.0));
    normal = (WorldView * (ModelWorld * vec4(NORMAL0.xyz, 0.0))).xyz;
    tint = Color;
    depth = -viewPosition.z;
    clip = ViewProj * viewPosition;
    gl_Position = clip;
}
end

vertex Instanced
in vec3 POSITION0;
in vec4 NORMAL0;
in vec4 TEXCOORD1;
in vec4 TEXCOORD2;
in vec4 TEXCOORD3;
in vec4 TEXCOORD4;
out vec4 tint;
out vec3 normal;
out vec4 clip;
out float depth;
void main()
{
    mat4 modelWorld = transpose(mat4(TEXCOORD1, TEXCOORD2, TEXCOORD3, vec4(0.0, 0.0, 0.0, 1.0)));
    vec4 viewPosition = WorldView * (modelWorld * vec4(POSITION0, 1.0));
    normal = (WorldView * (modelWorld * vec4(NORMAL0.xyz, 0.0))).xyz;
    // A packed colour's fourth byte is ten times the opacity.
    tint = vec4(TEXCOORD4.rgb, TEXCOORD4.a * 25.5);
    depth = -viewPosition.z;
    clip = ViewProj * viewPosition;
    gl_Position = clip;
}
end

fragment Ghost
in vec4 tint;
in vec3 normal;
in vec4 clip;
in float depth;
void main()
{
    vec2 screen = clip.xy / clip.w * vec2(0.5, -0.5) + 0.5;
    vec3 light = texture(LightSampler, screen).rgb;
    float facing = abs(normalize(normal).z);
    vec3 colour = tint.rgb * (0.35 + 0.65 * facing) * max(light, vec3(0.35));
    float fog = clamp((depth - FogNear) / (FogFar - FogNear), 0.0, 1.0) * FogColor.a;
    COLOR0 = vec4(mix(colour, FogColor.rgb, fog), clamp(tint.a, 0.0, 1.0));
}
end

technique Single
    pass P0
        vertex Single
        fragment Ghost
        zwriteenable false
        alphablendenable true
        srcblend srcalpha
        destblend invsrcalpha
    end
end

technique Instanced
    pass P0
        vertex Instanced
        fragment Ghost
        zwriteenable false
        alphablendenable true
        srcblend srcalpha
        destblend invsrcalpha
    end
end
