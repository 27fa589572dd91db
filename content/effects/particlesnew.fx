// Particles as camera-facing quads, one instance each: the slice of the particle volume
// gives the shape, the colour strip the colour over the particle's life, added onto the
// scene behind the depth the scene left.
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED
parameter texture Diffuse1
parameter texture Diffuse2

sampler3D SliceSampler
    texture Diffuse1
    minfilter linear
    magfilter linear
    addressu clamp
    addressv clamp
    addressw clamp
end

sampler2D ColourSampler
    texture Diffuse2
    minfilter linear
    magfilter linear
    addressu clamp
    addressv clamp
end

vertex Quad
in vec3 POSITION0;
in vec2 TEXCOORD0;
in vec4 TEXCOORD1;
in vec4 TEXCOORD2;
in float TEXCOORD3;
out vec3 slice;
out vec2 strip;
out float intensity;
void main()
{
    // Position and age; slice, colour row, size and intensity; rotation.
    float turn = TEXCOORD3;
    vec2 corner = mat2(cos(turn), sin(turn), -sin(turn), cos(turn)) * POSITION0.xy * TEXCOORD2.z;
    vec4 centre = WorldView * vec4(TEXCOORD1.xyz, 1.0);
    slice = vec3(TEXCOORD0, TEXCOORD2.x);
    strip = vec2(clamp(TEXCOORD1.w, 0.0, 1.0), TEXCOORD2.y);
    intensity = TEXCOORD2.w;
    gl_Position = ViewProj * (centre + vec4(corner, 0.0, 0.0));
}
end

fragment Added
in vec3 slice;
in vec2 strip;
in float intensity;
void main()
{
    vec4 colour = texture(ColourSampler, strip);
    float shape = texture(SliceSampler, slice).a;
    COLOR0 = vec4(colour.rgb * intensity, colour.a * shape);
}
end

technique Main
    pass P0
        vertex Quad
        fragment Added
        zwriteenable false
        alphablendenable true
        srcblend srcalpha
        destblend one
    end
end
