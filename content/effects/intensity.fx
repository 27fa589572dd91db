// The light the scene received, into the first level of the intensity chain.
parameter float4 IntensityDim : PREDEFINED
parameter texture LightBuffer : PREDEFINED

sampler2D Light
    texture LightBuffer
    minfilter linear
    magfilter linear
    addressu clamp
    addressv clamp
end

vertex Quad
in vec3 POSITION0;
in vec2 TEXCOORD0;
out vec2 uv;
void main()
{
    uv = TEXCOORD0 + IntensityDim.zw;
    gl_Position = vec4(POSITION0, 1.0);
}
end

fragment Measure
in vec2 uv;
void main()
{
    COLOR0 = vec4(texture(Light, uv).rgb, 1.0);
}
end

technique Main
    pass P0
        vertex Quad
        fragment Measure
        zenable false
        zwriteenable false
    end
end
