// GlShaderSources: the GL back end's shader bodies, without #version so that they build as GLSL 3.30
// core and as GLSL ES 3.00 (see GlShader).
#pragma once

namespace GlShaderSources
{
// Meshes: one directional light with ambient, a small highlight and a rim; or unlit colour. Drawn
// instanced: each instance brings its model matrix (four columns), its normal matrix (three columns,
// worked out once per instance on the CPU rather than per vertex) and its colour.
inline constexpr const char* meshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
layout(location = 10) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec2 uTiling;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main()
{
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vUv = aUv * uTiling;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Built in four variants (GlShader defines TEXTURED and LIT as asked), so that a plain colour samples
// no texture and an unlit surface runs no lighting: a software rasteriser pays for every instruction of
// every pixel, both sides of a branch included. uToLight comes normalised; the powers are multiplied
// out (x^32 by squaring) rather than left to pow's exp2/log2.
inline constexpr const char* meshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec3 uEmission;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform float uSpecular;
uniform float uRim;
layout(location = 0) out vec4 fragColor;
void main()
{
#ifdef TEXTURED
    vec4 base = vColor * texture(uTexture, vUv);
#else
    vec4 base = vColor;
#endif
    vec3 rgb = base.rgb;
#ifdef LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing)
    {
        n = -n;
    }
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float diffuse = max(dot(n, uToLight), 0.0);
    vec3 halfway = normalize(uToLight + toEye);
    float shine = max(dot(n, halfway), 0.0);
    shine *= shine;
    shine *= shine;
    shine *= shine;
    shine *= shine;
    shine *= shine;
    float highlight = diffuse > 0.0 ? shine * uSpecular : 0.0;
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    float rim = edge * edge * edge * uRim;
    rgb = base.rgb * (uAmbient + uLightColor * diffuse) + uLightColor * highlight +
          (uAmbient + uLightColor) * (rim * 0.5);
#endif
    fragColor = vec4(rgb + uEmission, base.a);
}
)";

// The vertex stream: interface batches, particles, blob shadows.
inline constexpr const char* spriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main()
{
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* spriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main()
{
    fragColor = texture(uTexture, vUv) * vColor;
}
)";
} // namespace GlShaderSources
