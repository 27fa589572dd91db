// Debug view: the G-buffer's object ids, one hue each.
parameter float HalfPixelX : PREDEFINED
parameter float HalfPixelY : PREDEFINED
parameter texture Target2 : PREDEFINED

sampler2D Source
    texture Target2
    minfilter point
    magfilter point
    addressu clamp
    addressv clamp
end

vertex Quad
in vec3 POSITION0;
in vec2 TEXCOORD0;
out vec2 uv;
void main()
{
    uv = TEXCOORD0 + vec2(HalfPixelX, HalfPixelY);
    gl_Position = vec4(POSITION0, 1.0);
}
end

fragment Show
in vec2 uv;
void main()
{
    float id = texture(Source, uv).b * 255.0;
    COLOR0 = vec4(fract(id * vec3(0.137, 0.419, 0.731)), 1.0);
}
end

technique Main
    pass P0
        vertex Quad
        fragment Show
        zenable false
        zwriteenable false
    end
end
