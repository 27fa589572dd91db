// The composed frame onto the back buffer, its stair-stepped edges smoothed: where the
// luminance of the four diagonal neighbours shows an edge, the pixel is blended with samples
// taken along the edge; a blend whose luminance leaves the neighbourhood's range falls back to
// the nearer pair, so fine detail keeps its contrast.
parameter texture FrameCapture : PREDEFINED

sampler2D Source
    texture FrameCapture
    minfilter linear
    magfilter linear
    addressu clamp
    addressv clamp
end

common
float Luma(vec3 colour)
{
    return dot(colour, vec3(0.299, 0.587, 0.114));
}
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

fragment Smooth
in vec2 uv;
// A texel of the frame, held inside it.
vec3 At(ivec2 texel, ivec2 size)
{
    return texelFetch(Source, clamp(texel, ivec2(0), size - 1), 0).rgb;
}
void main()
{
    // The neighbourhood is read texel by texel, unfiltered: most pixels stop there.
    ivec2 size = textureSize(Source, 0);
    ivec2 here = ivec2(uv * vec2(size));
    vec3 middle = At(here, size);
    float lumaM = Luma(middle);
    float lumaNW = Luma(At(here + ivec2(-1, -1), size));
    float lumaNE = Luma(At(here + ivec2(1, -1), size));
    float lumaSW = Luma(At(here + ivec2(-1, 1), size));
    float lumaSE = Luma(At(here + ivec2(1, 1), size));
    float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));
    // Flat areas and faint edges keep their pixel untouched.
    if (lumaMax - lumaMin < max(0.0312, lumaMax * 0.125))
    {
        COLOR0 = vec4(middle, 1.0);
        return;
    }
    vec2 texel = 1.0 / vec2(size);
    vec2 along = vec2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));
    float reduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(along.x), abs(along.y)) + reduce);
    along = clamp(along * scale, vec2(-8.0), vec2(8.0)) * texel;
    vec3 near = 0.5 * (texture(Source, uv - along / 6.0).rgb + texture(Source, uv + along / 6.0).rgb);
    vec3 far = 0.5 * near + 0.25 * (texture(Source, uv - along * 0.5).rgb + texture(Source, uv + along * 0.5).rgb);
    float lumaFar = Luma(far);
    COLOR0 = vec4(lumaFar < lumaMin || lumaFar > lumaMax ? near : far, 1.0);
}
end

technique Main
    pass P0
        vertex Quad
        fragment Smooth
        zenable false
        zwriteenable false
    end
end
