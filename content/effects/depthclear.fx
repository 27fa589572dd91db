// Fills the depth map with the far depth, where nothing was drawn.
parameter float DepthFar : PREDEFINED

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
    COLOR0 = vec4(DepthFar, 0.0, 0.0, 1.0);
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
