// The sky around the camera: blue overhead, pale at the horizon, earth below, behind all
// that the depth pass drew. Drawn on the sky box, which the renderer keeps on the camera.
parameter float4x4 ModelWorld : PREDEFINED
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED

vertex Box
in vec3 POSITION0;
out vec3 direction;
void main()
{
    direction = (ModelWorld * vec4(POSITION0, 0.0)).xyz;
    vec4 clip = ViewProj * (WorldView * (ModelWorld * vec4(POSITION0, 1.0)));
    // On the far plane, so that whatever the depth pass drew stays in front.
    gl_Position = vec4(clip.xy, clip.w * 0.99999, clip.w);
}
end

fragment Sky
in vec3 direction;
void main()
{
    vec3 d = normalize(direction);
    vec3 sky = mix(vec3(0.6, 0.72, 0.88), vec3(0.16, 0.32, 0.68), clamp(d.z * 2.0, 0.0, 1.0));
    COLOR0 = vec4(d.z >= 0.0 ? sky : vec3(0.3, 0.25, 0.2), 1.0);
}
end

technique Main
    pass P0
        vertex Box
        fragment Sky
        zwriteenable false
    end
end
