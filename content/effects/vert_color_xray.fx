// Debug lines in their vertex colours, seen through everything.
parameter float4x4 ModelWorld : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED

vertex Line
in vec3 POSITION0;
in vec4 COLOR0;
out vec4 colour;
void main()
{
    colour = COLOR0;
    gl_Position = ViewProj * (WorldView * (ModelWorld * vec4(POSITION0, 1.0)));
}
end

fragment Flat
in vec4 colour;
void main()
{
    COLOR0 = colour;
}
end

technique Main
    pass P0
        vertex Line
        fragment Flat
        zenable false
        zwriteenable false
    end
end
