/*
 * Supplies the GLSL texts that ShaderManager compiles in vertex and fragment pairs. Each vertex
 * stage passes on a position taken before the camera transform, so the fragment stage can fade,
 * cut or colour by place in the scene, while gl_Position comes from the fixed-function matrices.
 * ModelTransform must therefore describe the same placement as the model part of the modelview
 * matrix, or cuts and bands drift off the drawn shape. Varyings must match within a pair, and
 * uniform names must match the table in ShaderManager::initialize(), which treats a missing one as
 * failure.
 */
#include "ShaderSources.h"

namespace graph::shaders {

// The grid fades linearly to nothing at distance Radius from the origin.
const char* const GRID_FLOOR_VERTEX = R"(#version 110
varying vec3 vertex;
void main() {
    vertex = gl_Vertex.xyz;
    gl_FrontColor = gl_Color;
    gl_BackColor = gl_Color;
    gl_Position = ftransform();
}
)";

// The distance is taken per fragment from the interpolated position. Taken per vertex, a line
// running from -Radius to Radius would have alpha 0 at both ends and so vanish along its whole
// length. With Radius 200, a fragment 50 from the origin keeps 0.75 of its alpha and one at 200
// keeps none; beyond that the factor is negative, which an ordinary fixed-point colour buffer
// clamps to 0. The fade shows only with alpha blending enabled, and Radius must not be 0.
const char* const GRID_FLOOR_FRAGMENT = R"(#version 110
uniform float Radius;
varying vec3 vertex;
void main() {
    gl_FragColor = vec4(gl_Color.rgb, gl_Color.a * (1.0 - length(vertex) / Radius));
}
)";

// Lit models; faces that tilt at most the overhang angle away from straight down take the
// overhang colour. The specular term has no shininess power.
const char* const MODEL_VERTEX = R"(#version 110
uniform mat4 ModelTransform;
uniform mat3 NormalTransform;
uniform vec4 OverhangColor;
uniform float OverhangSin;
uniform bool ShowOverhang;
varying vec3 transformedVertex;
varying vec3 transformedNormal;
void main() {
    transformedVertex = (ModelTransform * gl_Vertex).xyz;
    transformedNormal = normalize(NormalTransform * gl_Normal);
    vec4 diffuse = gl_FrontMaterial.diffuse;
    vec4 ambient = gl_FrontMaterial.ambient;
    vec4 specular = gl_FrontMaterial.specular;
    if (ShowOverhang && transformedNormal.z < 0.0
            && length(cross(transformedNormal, vec3(0.0, 0.0, -1.0))) <= OverhangSin + 0.000001) {
        diffuse = OverhangColor;
        ambient = OverhangColor;
    }
    vec3 n = normalize(gl_NormalMatrix * gl_Normal);
    vec3 l = normalize(gl_LightSource[0].position.xyz);
    float NdotL = max(0.0, dot(n, l));
    diffuse *= gl_LightSource[0].diffuse;
    ambient *= gl_LightSource[0].ambient;
    vec4 globalAmbient = gl_LightModel.ambient * ambient;
    if (NdotL > 0.0)
        specular *= gl_LightSource[0].specular;
    vec4 color = NdotL * diffuse + globalAmbient + ambient + specular;
    gl_FrontColor = color;
    gl_BackColor = color;
    gl_Position = ftransform();
}
)";

// Clipping at a height, the band touching the build plate, and the current-height line (not on
// horizontal faces).
const char* const MODEL_FRAGMENT = R"(#version 110
uniform vec4 ColorOnFloor;
uniform bool ClipFlag;
uniform float ClipZPos;
uniform bool ClipDown;
uniform float TransparentAlpha;
uniform float CurrHeight;
uniform vec4 CurrColor;
uniform float LineWidth;
varying vec3 transformedVertex;
varying vec3 transformedNormal;
void main() {
    float z = transformedVertex.z;
    if (ClipFlag && ((ClipDown && z < ClipZPos) || (!ClipDown && z >= ClipZPos)))
        discard;
    vec4 color = gl_Color;
    if (z > -0.005 && z < 0.005)
        color = ColorOnFloor;
    if (CurrHeight >= 0.0) {
        float d = abs(CurrHeight - z);
        float s = length(cross(transformedNormal, vec3(0.0, 0.0, 1.0)));
        if (s > 0.0) {
            float w = s * LineWidth;
            float a = smoothstep(w - fwidth(d), w, d);
            color = mix(CurrColor, color, a);
        }
    }
    if (ClipFlag)
        color.a = TransparentAlpha;
    gl_FragColor = color;
}
)";

// Models for the off-screen image: plain material lighting, nothing below the build plate.
const char* const MODEL_IMAGE_VERTEX = R"(#version 110
uniform mat4 ModelTransform;
varying vec3 transformedVertex;
void main() {
    transformedVertex = (ModelTransform * gl_Vertex).xyz;
    vec3 n = normalize(gl_NormalMatrix * gl_Normal);
    vec3 l = normalize(gl_LightSource[0].position.xyz);
    float NdotL = max(0.0, dot(n, l));
    vec4 diffuse = gl_FrontMaterial.diffuse * gl_LightSource[0].diffuse;
    vec4 ambient = gl_FrontMaterial.ambient * gl_LightSource[0].ambient;
    vec4 globalAmbient = gl_LightModel.ambient * gl_FrontMaterial.ambient;
    vec4 specular = vec4(0.0);
    if (NdotL > 0.0)
        specular = gl_FrontMaterial.specular * gl_LightSource[0].specular;
    vec4 color = NdotL * diffuse + globalAmbient + ambient + specular;
    gl_FrontColor = color;
    gl_BackColor = color;
    gl_Position = ftransform();
}
)";

// Testing each fragment cuts a triangle along the plate instead of dropping it whole: one reaching
// from z = -2 to z = 3 keeps its part from 0 to 3. A fragment at exactly 0 stays, so a face lying
// on the plate is still drawn. The cut is left open, with no cap over it. The colour is the one
// lit per vertex, which the vertex stage writes alike for front and back.
const char* const MODEL_IMAGE_FRAGMENT = R"(#version 110
varying vec3 transformedVertex;
void main() {
    if (transformedVertex.z < 0.0)
        discard;
    gl_FragColor = gl_Color;
}
)";

// Writes no colour, because the fragment stage works it out from the height in modelVertex. Two
// normals are passed on: modelNormal, in the same space as the heights, tells horizontal faces
// apart so that they get no height line, while normal is in eye space, where the light's position
// is given. The fragment stage interpolates the layer height between two stops and blends
// neighbouring ramp colours: 0.25 mm gives level 2.5, so k = 1, and the result lies halfway
// between colours 1 and 2.
const char* const GRADUAL_COLOR_VERTEX = R"(#version 110
uniform mat4 ModelTransform;
uniform mat3 NormalTransform;
varying vec3 modelVertex;
varying vec3 modelNormal;
varying vec3 normal;
void main() {
    modelVertex = (ModelTransform * gl_Vertex).xyz;
    modelNormal = NormalTransform * gl_Normal;
    normal = normalize(gl_NormalMatrix * gl_Normal);
    gl_Position = ftransform();
}
)";

// The texture holds one texel per layer-height stop: red the layer height in mm, alpha the
// normalised height where it applies. Layer heights map onto a ten-colour ramp in tenths of a
// millimetre: 0.1 mm gives colour 0, 1.0 mm and above colour 9.
const char* const GRADUAL_COLOR_FRAGMENT = R"(#version 110
uniform sampler1D InterpolationTexture;
uniform int InterpolationCount;
uniform float MinHeight;
uniform float MaxHeight;
uniform float CurrHeight;
uniform vec4 CurrColor;
uniform float LineWidth;
varying vec3 modelVertex;
varying vec3 modelNormal;
varying vec3 normal;

vec3 rampColor(int i) {
    if (i <= 0) return vec3(140.0, 20.0, 0.0) / 255.0;
    if (i == 1) return vec3(205.0, 44.0, 0.0) / 255.0;
    if (i == 2) return vec3(251.0, 85.0, 4.0) / 255.0;
    if (i == 3) return vec3(246.0, 151.0, 24.0) / 255.0;
    if (i == 4) return vec3(220.0, 203.0, 39.0) / 255.0;
    if (i == 5) return vec3(179.0, 236.0, 80.0) / 255.0;
    if (i == 6) return vec3(104.0, 248.0, 146.0) / 255.0;
    if (i == 7) return vec3(66.0, 227.0, 190.0) / 255.0;
    if (i == 8) return vec3(35.0, 196.0, 225.0) / 255.0;
    return vec3(14.0, 117.0, 254.0) / 255.0;
}

vec3 layerHeightColor(float z) {
    if (z <= MinHeight - 0.001)
        return rampColor(9);
    float h = (z - MinHeight) / (MaxHeight - MinHeight);
    float stepSize = 1.0 / float(InterpolationCount);
    float u = 1.5 * stepSize;
    for (int i = 1; i < InterpolationCount; ++i) {
        vec4 t = texture1D(InterpolationTexture, u);
        if (h <= t.a + 0.000001) {
            vec4 p = texture1D(InterpolationTexture, u - stepSize);
            float f = (h - p.a) / (t.a - p.a);
            float level = 10.0 * (p.r + f * (t.r - p.r));
            int k = int(max(floor(level) - 1.0, 0.0));
            if (k >= 9)
                return rampColor(9);
            return mix(rampColor(k), rampColor(k + 1), fract(level));
        }
        u += stepSize;
    }
    return rampColor(9);
}

void main() {
    float z = modelVertex.z;
    vec3 base = layerHeightColor(z);
    float NdotL = max(0.0, dot(normal, normalize(gl_LightSource[0].position.xyz)));
    vec3 color = NdotL * base * gl_LightSource[0].diffuse.rgb + base * gl_LightSource[0].ambient.rgb
        + base * gl_LightModel.ambient.rgb;
    if (CurrHeight >= MinHeight - 0.001 && CurrHeight <= MaxHeight + 0.001 && abs(modelNormal.z) < 0.999) {
        float d = abs(CurrHeight - z);
        float w0 = max(LineWidth - fwidth(d), LineWidth * 0.25);
        float a = smoothstep(w0, LineWidth, d);
        color = mix(CurrColor.rgb, color, a);
    }
    gl_FragColor = vec4(color, 1.0);
}
)";

}  // namespace graph::shaders
