// Clears the G-buffer to no surface: no normal, the far depth, no motion and no object.
vertex Quad
in vec3 POSITION0;
void main()
{
    gl_Position = vec4(POSITION0, 1.0);
}
end

fragment Clear
void main()
{
    COLOR0 = vec4(0.5, 0.5, 0.5, 1.0);
    COLOR1 = vec4(0.5, 0.5, 0.0, 0.0);
}
end

technique Main
    pass P0
        vertex Quad
        fragment Clear
        zenable false
        zwriteenable false
    end
end
