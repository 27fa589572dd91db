// Debug shapes in one colour, seen through everything.
parameter float4x4 ModelWorld : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED
parameter float3 Color = 1 1 1

vertex Shape
in vec3 POSITION0;
void main()
{
    gl_Position = ViewProj * (WorldView * (ModelWorld * vec4(POSITION0, 1.0)));
}
end

fragment Flat
void main()
{
    COLOR0 = vec4(Color, 1.0);
}
end

technique Main
    pass P0
        vertex Shape
        fragment Flat
        zenable false
        zwriteenable false
    end
end
