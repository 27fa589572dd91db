// The car's heat glowing at the edges of the screen. The mesh is the -1..1 quad, taken as the
// whole window whatever the object's place and size. Float1 is the heat share: nothing shows
// below 0.6 of the maximum, and the glow deepens to the maximum.
parameter float Float1 : DYNAMIC = 0

vertex Single
in vec3 POSITION0;
out vec2 place;
out float heat;
void main()
{
    place = POSITION0.xy;
    heat = Float1;
    gl_Position = vec4(POSITION0.xy, 0.0, 1.0);
}
end

vertex Instanced
in vec3 POSITION0;
in vec4 TEXCOORD6;
out vec2 place;
out float heat;
void main()
{
    place = POSITION0.xy;
    heat = TEXCOORD6.x;
    gl_Position = vec4(POSITION0.xy, 0.0, 1.0);
}
end

fragment Haze
in vec2 place;
in float heat;
void main()
{
    float strength = clamp((heat - 0.6) / 0.4, 0.0, 1.0);
    float edge = smoothstep(0.6, 1.15, length(place * vec2(0.85, 1.0)));
    COLOR0 = vec4(1.0, 0.25, 0.05, 0.55 * strength * edge);
}
end

technique Single
    pass P0
        vertex Single
        fragment Haze
        zenable false
        colorwriteenable rgb
        cullmode none
        zwriteenable false
        alphablendenable true
        srcblend srcalpha
        destblend invsrcalpha
    end
end

technique Instanced
    pass P0
        vertex Instanced
        fragment Haze
        zenable false
        colorwriteenable rgb
        cullmode none
        zwriteenable false
        alphablendenable true
        srcblend srcalpha
        destblend invsrcalpha
    end
end
