// The loading screen: the texture over the whole target, pulsing gently with Time.
parameter texture Diffuse1
parameter float Time = 0

sampler2D DiffuseSampler
    texture Diffuse1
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
    uv = TEXCOORD0;
    gl_Position = vec4(POSITION0, 1.0);
}
end

fragment Textured
in vec2 uv;
void main()
{
    float pulse = 1.0 + 0.1 * sin(Time * 6.2831853);
    COLOR0 = vec4(texture(DiffuseSampler, uv).rgb * pulse, 1.0);
}
end

technique Main
    pass P0
        vertex Quad
        fragment Textured
        zenable false
        zwriteenable false
        cullmode none
    end
end
