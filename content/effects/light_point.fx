// Point light: a sphere of the attenuation far radius around the light.
// Reads the G-buffer (view-space normal, view depth over DepthFar), rebuilds the surface
// and adds the light's diffuse, specular and ambient share into the light buffer. The first
// technique draws one light from PosData and LightData, the second a group from their
// records.
parameter float4x4 WorldView : PREDEFINED
parameter float4x4 ViewProj : PREDEFINED
parameter float4x4 ProjView : PREDEFINED
parameter float4x4 ViewWorld : PREDEFINED
parameter float DepthFar : PREDEFINED
parameter texture Target1 : PREDEFINED
parameter float4 PosData[2]
parameter float4 LightData[3]

sampler2D GBufferSampler
    texture Target1
    minfilter point
    magfilter point
    addressu clamp
    addressv clamp
end

common
// The light as the vertex programs hand it on: its frame, its colour times intensity, then
// (specular, ambient, cos inner, cos outer or quad width) and (near, far, tan outer, tube
// length or quad height).
struct LightFrame
{
    vec3 position;
    vec3 xAxis;
    vec3 yAxis;
    vec3 zAxis;
};

LightFrame Frame(vec3 position, vec3 xAxis, vec3 yAxis)
{
    LightFrame frame;
    frame.position = position;
    frame.xAxis = normalize(xAxis);
    frame.yAxis = normalize(yAxis);
    frame.zAxis = normalize(cross(xAxis, yAxis));
    return frame;
}

// Linear from full strength at near to nothing at far and beyond.
float Attenuation(float distance, vec4 range)
{
    return clamp((range.y - distance) / max(range.y - range.x, 0.0001), 0.0, 1.0);
}

vec3 Lighting(vec3 toLight, float attenuation, vec3 normal, vec3 toEye, vec4 color, vec4 shade)
{
    vec3 l = normalize(toLight);
    float diffuse = max(dot(normal, l), 0.0);
    float specular = diffuse > 0.0 ? pow(max(dot(normal, normalize(l + toEye)), 0.0), 32.0) * shade.x : 0.0;
    return color.rgb * color.a * attenuation * (diffuse + specular + shade.y);
}

// The unit sphere grown to the attenuation far distance.
vec4 Place(vec3 vertex, LightFrame frame, vec4 shade, vec4 range)
{
    vec3 local = vertex * range.y;
    vec3 world = frame.position + frame.xAxis * local.x + frame.yAxis * local.y + frame.zAxis * local.z;
    return ViewProj * (WorldView * vec4(world, 1.0));
}

vec3 Light(vec3 position, vec3 normal, vec3 toEye, LightFrame frame, vec4 color, vec4 shade, vec4 range)
{
    vec3 toLight = frame.position - position;
    return Lighting(toLight, Attenuation(length(toLight), range), normal, toEye, color, shade);
}
end

vertex Single
in vec3 POSITION0;
out vec4 clip;
flat out vec3 lightPosition;
flat out vec3 lightX;
flat out vec3 lightY;
flat out vec4 lightColor;
flat out vec4 lightShade;
flat out vec4 lightRange;
void main()
{
    lightPosition = vec3(PosData[0].w, PosData[1].w, LightData[2].w);
    lightX = PosData[0].xyz;
    lightY = PosData[1].xyz;
    lightColor = LightData[0];
    lightShade = vec4(LightData[1].xy, LightData[2].xy);
    lightRange = vec4(LightData[1].zw, LightData[2].z, 0.0);
    clip = Place(POSITION0, Frame(lightPosition, lightX, lightY), lightShade, lightRange);
    gl_Position = clip;
}
end

vertex Instanced
in vec3 POSITION0;
in vec3 TEXCOORD1;
in vec3 TEXCOORD2;
in vec3 TEXCOORD3;
in vec4 TEXCOORD4;
in vec4 TEXCOORD5;
in vec3 TEXCOORD6;
out vec4 clip;
flat out vec3 lightPosition;
flat out vec3 lightX;
flat out vec3 lightY;
flat out vec4 lightColor;
flat out vec4 lightShade;
flat out vec4 lightRange;
void main()
{
    lightPosition = TEXCOORD3;
    lightX = TEXCOORD1;
    lightY = TEXCOORD2;
    lightColor = TEXCOORD4;
    lightShade = TEXCOORD5;
    lightRange = vec4(TEXCOORD6, 0.0);
    clip = Place(POSITION0, Frame(lightPosition, lightX, lightY), lightShade, lightRange);
    gl_Position = clip;
}
end

fragment Shade
in vec4 clip;
flat in vec3 lightPosition;
flat in vec3 lightX;
flat in vec3 lightY;
flat in vec4 lightColor;
flat in vec4 lightShade;
flat in vec4 lightRange;
void main()
{
    vec2 device = clip.xy / clip.w;
    vec4 surface = texture(GBufferSampler, device * vec2(0.5, -0.5) + 0.5);
    vec4 farPoint = ProjView * vec4(device, 1.0, 1.0);
    vec3 ray = farPoint.xyz / farPoint.w;
    vec3 viewPosition = ray * (surface.a * DepthFar / -ray.z);
    vec3 position = (ViewWorld * vec4(viewPosition, 1.0)).xyz;
    vec3 normal = normalize((ViewWorld * vec4(surface.rgb * 2.0 - 1.0, 0.0)).xyz);
    vec3 toEye = normalize((ViewWorld * vec4(0.0, 0.0, 0.0, 1.0)).xyz - position);
    LightFrame frame = Frame(lightPosition, lightX, lightY);
    COLOR0 = vec4(Light(position, normal, toEye, frame, lightColor, lightShade, lightRange), 0.0);
}
end

technique Single
    pass P0
        vertex Single
        fragment Shade
        zenable false
        zwriteenable false
        alphablendenable true
        srcblend one
        destblend one
        cullmode ccw
    end
end

technique Instanced
    pass P0
        vertex Instanced
        fragment Shade
        zenable false
        zwriteenable false
        alphablendenable true
        srcblend one
        destblend one
        cullmode ccw
    end
end
