/*
 * Assembles GLSL programs from text pieces, compiles and links them, and looks up where their
 * uniforms live. BuildProgram picks the pieces for a kind, puts the version header and the
 * optional INSTANCED switch in front, and passes both sources to Link, which calls Compile for
 * each stage. The order of the pieces matters, because GLSL needs a name declared before it is
 * used: inputs first, then the light model, then the helpers, then main. Errors travel back
 * through one string, and a program that fails is deleted before the call returns. All of it needs
 * a current GL context.
 */
#include "engine/render/gl/gl_shaders.h"

#include <vector>

namespace engine::gl {
namespace {

// The vertex stage of every kind except LitPerVertex. INSTANCED turns uModel and uNormalMatrix
// into names for attributes, so main reads the same either way. A matrix attribute takes one slot
// per column: aModel fills 4 to 7 and aNormalMatrix 8 to 10, which is why the next ones start at 8
// and 11. vNormal leaves here unnormalised, since interpolation would change its length anyway;
// SurfaceNormal normalises it per pixel.
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
#ifdef INSTANCED
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMatrix;
layout(location = 11) in vec4 aTint;
layout(location = 12) in vec3 aLinearTint;
flat out vec4 vTint;
flat out vec3 vLinearTint;
#define uModel aModel
#define uNormalMatrix aNormalMatrix
#else
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
#endif
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
#ifdef INSTANCED
  vTint = aTint;
  vLinearTint = aLinearTint;
#endif
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * world;
}
)";

// What the fragment programs take in: material colour, lights and the
// camera's depth texture. Colours arrive as display values.
const char* kFragmentCommon = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
#ifdef INSTANCED
flat in vec4 vTint;
flat in vec3 vLinearTint;
#define uColor vTint
#define uLinearColor vLinearTint
#else
uniform vec4 uColor;
uniform vec3 uLinearColor;
#endif
uniform float uUseVertexColor;
uniform float uUseTexture;
uniform float uSmoothness;
uniform sampler2D uTexture;
uniform vec3 uCameraPos;
uniform vec3 uKeyDir;
uniform vec3 uKeyColor;
uniform vec3 uFillDir;
uniform vec3 uFillColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform sampler2D uDepthTexture;
uniform float uHasDepth;
uniform vec2 uScreenSize;
uniform vec2 uClip;
uniform float uOrtho;
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform float uShadowStrength;
uniform float uShadowOffset;
uniform vec2 uShadowTexel;
uniform float uSoftShadows;
)";

// The lighting model, shared by the lit fragment program and the program
// that lights at the vertices; the including program declares the light
// uniforms. Lighting works on linear values and converts back at the end.
const char* kLightModel = R"(
vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToDisplay(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }

// Soft highlight tones filmic enough to keep colours from clipping harshly.
vec3 Tone(vec3 c) { return c / (1.0 + 0.18 * c); }

vec3 Ambient(vec3 n) { return mix(uGround, uSky, n.y * 0.5 + 0.5); }

// A surface of linear colour `albedo` with normal `n` seen along `v`, where
// `shadow` of the key light arrives (1 in full light), as a display colour.
// Wrapped diffuse keeps the shadow side soft.
vec3 LitColor(vec3 albedo, vec3 n, vec3 v, float shadow) {
  float key = max((dot(n, uKeyDir) + 0.3) / 1.3, 0.0) * shadow;
  float fill = max(dot(n, uFillDir), 0.0);
  vec3 light = Ambient(n) * mix(0.8, 1.0, shadow) + uKeyColor * key + uFillColor * fill;
  vec3 h = normalize(uKeyDir + v);
  float shininess = exp2(mix(3.0, 9.0, uSmoothness));
  float specular = pow(max(dot(n, h), 0.0), shininess) * uSmoothness * 0.55 * (shininess + 8.0) / 32.0 * shadow;
  float facing = 1.0 - max(dot(n, v), 0.0);
  float rim = facing * facing * facing * 0.18;
  vec3 color = albedo * light + uKeyColor * specular + uSky * rim * (0.4 + 0.6 * uSmoothness);
  return ToDisplay(Tone(color));
}
)";

// The fragment programs' own helpers, after the light model.
const char* kFragmentHelpers = R"(
vec4 BaseColor() {
  vec4 c = uColor;
  if (uUseTexture > 0.5) c *= texture(uTexture, vUv);
  if (uUseVertexColor > 0.5) c *= vColor;
  return c;
}

// The same with its colour in linear values: the material's arrives
// converted, a picture's and the vertex colour's are converted only when
// used (the conversion is a power, so it may be taken factor by factor).
vec4 LinearBaseColor() {
  vec4 c = vec4(uLinearColor, uColor.a);
  if (uUseTexture > 0.5) {
    vec4 t = texture(uTexture, vUv);
    c *= vec4(ToLinear(t.rgb), t.a);
  }
  if (uUseVertexColor > 0.5) c *= vec4(ToLinear(vColor.rgb), vColor.a);
  return c;
}

// The normal of the side the viewer sees: a mesh normal that points away
// from the face in view is turned round (the inside of glass, the far side
// of two-sided paper).
vec3 SurfaceNormal() {
  vec3 n = normalize(vNormal);
  vec3 face = cross(dFdx(vWorldPos), dFdy(vWorldPos));
  if (dot(face, uCameraPos - vWorldPos) < 0.0) face = -face;
  return dot(n, face) < 0.0 ? -n : n;
}

// Distance from the camera plane of a depth-buffer value.
float LinearDepth(float d) {
  float n = uClip.x, f = uClip.y;
  float z = d * 2.0 - 1.0;
  if (uOrtho > 0.5) return (z * (f - n) + f + n) * 0.5;
  return 2.0 * n * f / (f + n - z * (f - n));
}

// How much of the key light reaches this point: 1 in full light. The map
// is read with hardware comparison and linear filtering over a 4 x 4 grid,
// which gives soft edges. The grid's four corners come first: where they
// all agree the point lies in full light or full shadow, and the twelve
// inner reads (most of the cost on a software rasteriser) are skipped.
// Hard shadows take one compared read.
float KeyLight(vec3 n) {
  if (uShadowStrength <= 0.0) return 1.0;
  vec4 p = uShadowMatrix * vec4(vWorldPos + n * uShadowOffset, 1.0);
  vec3 c = p.xyz / p.w;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  if (uSoftShadows < 0.5) return mix(1.0, texture(uShadowMap, c), uShadowStrength);
  vec2 step = uShadowTexel * 2.0;
  float corners = texture(uShadowMap, vec3(c.xy + vec2(-1.5, -1.5) * step, c.z)) +
                  texture(uShadowMap, vec3(c.xy + vec2(1.5, -1.5) * step, c.z)) +
                  texture(uShadowMap, vec3(c.xy + vec2(-1.5, 1.5) * step, c.z)) +
                  texture(uShadowMap, vec3(c.xy + vec2(1.5, 1.5) * step, c.z));
  if (corners <= 0.0 || corners >= 4.0) return mix(1.0, corners * 0.25, uShadowStrength);
  float lit = corners;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      if ((x == 0 || x == 3) && (y == 0 || y == 3)) continue;
      vec2 o = (vec2(float(x), float(y)) - 1.5) * step;
      lit += texture(uShadowMap, vec3(c.xy + o, c.z));
    }
  return mix(1.0, lit / 16.0, uShadowStrength);
}
)";

// The normal is settled first because KeyLight moves its lookup point along it, towards the side
// the viewer sees. If 8 of the 16 soft shadow reads are lit and the strength is 0.6, KeyLight
// gives mix(1, 0.5, 0.6) = 0.7. LitColor then scales the key light by that, after the wrap: a
// surface edge-on to the light (dot 0) still gets 0.3 / 1.3, about 0.23. Alpha passes through
// untouched.
const char* kLit = R"(
void main() {
  vec4 base = LinearBaseColor();
  vec3 n = SurfaceNormal();
  vec3 v = normalize(uCameraPos - vWorldPos);
  fragColor = vec4(LitColor(base.rgb, n, v, KeyLight(n)), base.a);
}
)";

// Uses BaseColor rather than LinearBaseColor: display values are multiplied as they are and
// written without tone curve or conversion, so a plain material shows exactly its given colour.
const char* kUnlit = R"(
void main() { fragColor = BaseColor(); }
)";

// Glass: a clear body, tinted and thicker towards the silhouette, with
// reflections that grow towards grazing angles. Output is premultiplied:
// the body covers by its alpha, reflected light is added on top. Inner
// (back) faces reflect less than the outer wall.
const char* kGlass = R"(
void main() {
  vec4 base = LinearBaseColor();
  vec3 tint = base.rgb;
  vec3 n = SurfaceNormal();
  vec3 v = normalize(uCameraPos - vWorldPos);
  float ndv = clamp(abs(dot(n, v)), 0.0, 1.0);
  float edge = (1.0 - ndv) * (1.0 - ndv);
  float fresnel = 0.04 + 0.96 * edge * edge * (1.0 - ndv);
  float outer = gl_FrontFacing ? 1.0 : 0.45;
  vec3 r = reflect(-v, n);

  // A soft sky above, a darker floor below, and two tall bright windows off
  // to the sides that show as highlight streaks down round glass.
  vec3 env = mix(uGround * 0.5, uSky * 1.2, smoothstep(-0.3, 0.6, r.y));
  float window1 = exp(-pow((r.x + 0.42) / 0.075, 2.0)) * smoothstep(-0.3, 0.3, r.y);
  float window2 = exp(-pow((r.x - 0.55) / 0.05, 2.0)) * smoothstep(-0.1, 0.5, r.y) * 0.45;
  vec3 h = normalize(uKeyDir + v);
  float specular = pow(max(dot(n, h), 0.0), 200.0) * 4.0;

  float key = max((dot(n, uKeyDir) + 0.5) / 1.5, 0.0);
  // Seen edge-on the light crosses more glass: darker and more covering.
  vec3 body = tint * (Ambient(n) + uKeyColor * key * 0.5) * mix(0.62, 0.32, edge);
  float cover = clamp(base.a + edge * 0.4, 0.0, 1.0) * (1.0 - fresnel);

  float contact = 0.0;
  if (uHasDepth > 0.5) {
    float scene = LinearDepth(texture(uDepthTexture, gl_FragCoord.xy / uScreenSize).r);
    float here = LinearDepth(gl_FragCoord.z);
    contact = 1.0 - smoothstep(0.0, 0.12, scene - here);
  }

  vec3 reflected = (env * fresnel + uKeyColor * (specular + window1 + window2) * uSmoothness) * outer;
  reflected += uSky * contact * 0.3;
  float alpha = clamp(cover + fresnel * 0.5 + contact * 0.15, 0.0, 1.0);
  vec3 color = ToDisplay(Tone(body)) * cover + ToDisplay(Tone(reflected));
  fragColor = vec4(color, alpha);
}
)";

// The Lit model at each vertex, for surfaces in full key light without a
// picture: the same model as kLit with nothing in shadow, so a facet whose
// corners carry its normal differs from kLit only by how the direction to
// the eye changes across it. The pixels then cost an interpolated colour.
const char* kLitPerVertexInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
#ifdef INSTANCED
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMatrix;
layout(location = 11) in vec4 aTint;
layout(location = 12) in vec3 aLinearTint;
#define uModel aModel
#define uNormalMatrix aNormalMatrix
#define uColor aTint
#define uLinearColor aLinearTint
#else
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uColor;
uniform vec3 uLinearColor;
#endif
uniform mat4 uViewProj;
uniform float uUseVertexColor;
uniform float uSmoothness;
uniform vec3 uCameraPos;
uniform vec3 uKeyDir;
uniform vec3 uKeyColor;
uniform vec3 uFillDir;
uniform vec3 uFillColor;
uniform vec3 uSky;
uniform vec3 uGround;
out vec4 vColor;
)";

// Goes after kLitPerVertexInputs and kLightModel, whose uniforms and functions it uses. Screen
// derivatives do not exist in a vertex stage, so the normal is turned by comparing it with the
// direction to the eye instead of with the face as SurfaceNormal does. vColor carries the finished
// display colour, not the mesh's vertex colour as in kVertex.
const char* kLitPerVertexVertex = R"(
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  gl_Position = uViewProj * world;
  vec4 base = vec4(uLinearColor, uColor.a);
  if (uUseVertexColor > 0.5) base *= vec4(ToLinear(aColor.rgb), aColor.a);
  vec3 v = normalize(uCameraPos - world.xyz);
  vec3 n = normalize(uNormalMatrix * aNormal);
  if (dot(n, v) < 0.0) n = -n;  // the side the viewer sees
  vColor = vec4(LitColor(base.rgb, n, v, 1.0), base.a);
}
)";

// The colour is already lit and converted, so converting it again here would brighten it. Any
// instance tint was folded in at the vertices, so this stage needs no INSTANCED branch.
const char* kLitPerVertexFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Paired with kVertex. The depth comes from gl_Position through the rasteriser, so the colour is
// just a constant.
const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The opening lines of each shader source. GLSL accepts only blanks and comments ahead of
// #version, so anything added, the INSTANCED define included, must follow this text.
std::string Header() {
  if (gl::DesktopGl()) return "#version 330 core\n";
  // GLSL ES gives fragment shaders no default precision for floats, so without these lines they
  // would not compile there. Shadow samplers have no default either, hence the highp on uShadowMap
  // itself.
  return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

// Returns a shader the caller must delete, or 0 with `error` set. On success `error` is left as it
// was.
GLuint Compile(GLenum type, const std::string& source, std::string& error) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  // The null lengths tell GL that the text ends at its terminating zero. GL copies the source, so
  // the string need not outlive the call.
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero and is 0 when there is no log. At least one
    // zero byte is kept, so the text below always ends; with an empty log the error is just
    // "vertex shader: " or its fragment counterpart.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// The program of the two shaders, or 0 with `error` set.
GLuint Link(const std::string& vertex, const std::string& fragment, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    // The vertex shader did compile and belongs to no program yet, so it has to be freed here.
    glDeleteShader(vs);
    return 0;
  }
  GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  glLinkProgram(id);
  // A shader attached to a program is only marked for deletion and goes away with the program.
  // Doing this before the status check covers success and failure alike.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  // Mismatches between the stages show up only here, such as a fragment input that the vertex
  // stage does not write, even though both compiled.
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    // A longer message is cut to 1023 characters and still ends in a zero.
    char log[1024] = {0};
    glGetProgramInfoLog(id, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(id);
    return 0;
  }
  return id;
}

}  // namespace

// `out` is written only on success, so a failed build leaves the caller's program usable. Success
// overwrites it without deleting the program it named, so that one has to go through
// DestroyProgram first.
bool BuildProgram(ProgramKind kind, Program& out, std::string& error, bool instanced) {
  // The light model reads uniforms declared in the common part, and the helpers call its ToLinear,
  // which fixes this order.
  const std::string common = std::string(kFragmentCommon) + kLightModel + kFragmentHelpers;
  // The per-object values arrive per instance under the uniforms' names.
  const std::string header = Header() + (instanced ? "#define INSTANCED\n" : "");
  std::string fragment = header;
  switch (kind) {
    case ProgramKind::Lit: fragment += common + kLit; break;
    case ProgramKind::Unlit: fragment += common + kUnlit; break;
    // Its output is premultiplied, so the blending must add the colour unscaled. Seen face on,
    // fresnel is 0.04: a base alpha of 0.25 gives a cover of 0.24 and, away from contact, an alpha
    // of 0.26. Edge-on, fresnel is 1, the cover falls to 0 and only reflection remains.
    case ProgramKind::Glass: fragment += common + kGlass; break;
    case ProgramKind::Depth: fragment += kDepthFragment; break;
    case ProgramKind::LitPerVertex: fragment += kLitPerVertexFragment; break;
  }
  // The per-vertex kind needs the light model in its vertex stage, so it brings its own inputs,
  // which declare the light uniforms there.
  const std::string vertex = kind == ProgramKind::LitPerVertex
                                 ? std::string(kLitPerVertexInputs) + kLightModel + kLitPerVertexVertex
                                 : std::string(kVertex);
  GLuint id = Link(header + vertex, fragment, error);
  if (!id) return false;
  Program p;
  p.id = id;
  // GL answers -1 for a name the linked program does not use, and setting a uniform at -1 does
  // nothing. One list of lookups therefore serves all kinds: a Depth program simply ends up with
  // -1 for smoothness.
  auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
  // In an instanced program uModel, uNormalMatrix, uColor and uLinearColor are macros for inputs,
  // not uniforms. Their locations stay -1 and the values must come from the instance attributes.
  p.model = at("uModel");
  p.viewProj = at("uViewProj");
  p.normalMatrix = at("uNormalMatrix");
  p.color = at("uColor");
  p.useVertexColor = at("uUseVertexColor");
  p.useTexture = at("uUseTexture");
  p.linearColor = at("uLinearColor");
  p.smoothness = at("uSmoothness");
  p.texture = at("uTexture");
  p.cameraPos = at("uCameraPos");
  p.keyDir = at("uKeyDir");
  p.keyColor = at("uKeyColor");
  p.fillDir = at("uFillDir");
  p.fillColor = at("uFillColor");
  p.sky = at("uSky");
  p.ground = at("uGround");
  p.depthTexture = at("uDepthTexture");
  p.hasDepth = at("uHasDepth");
  p.screenSize = at("uScreenSize");
  p.clip = at("uClip");
  p.ortho = at("uOrtho");
  p.shadowMap = at("uShadowMap");
  p.shadowMatrix = at("uShadowMatrix");
  p.shadowStrength = at("uShadowStrength");
  p.shadowOffset = at("uShadowOffset");
  p.shadowTexel = at("uShadowTexel");
  p.softShadows = at("uSoftShadows");
  // glUniform1i acts on the program in use, and the values stay with that program, so the units
  // are set once here. Samplers start out at unit 0, and a draw fails when a shadow sampler and an
  // ordinary one share a unit, so they must be kept apart.
  glUseProgram(id);
  if (p.texture >= 0) glUniform1i(p.texture, kMaterialUnit);
  if (p.depthTexture >= 0) glUniform1i(p.depthTexture, kDepthUnit);
  if (p.shadowMap >= 0) glUniform1i(p.shadowMap, kShadowUnit);
  // Leaves no program bound, whatever was in use before; a caller in the middle of drawing has to
  // bind its own again.
  glUseProgram(0);
  out = p;
  return true;
}

// The bodies must not carry a version line of their own. No locations are looked up and no sampler
// units set: the caller does both, and owns the returned program.
GLuint BuildCustomProgram(const char* vertexBody, const char* fragmentBody, std::string& error) {
  return Link(Header() + vertexBody, Header() + fragmentBody, error);
}

// Resetting to a fresh Program puts the id at 0 and the locations at -1, so a second call does
// nothing.
void DestroyProgram(Program& program) {
  if (program.id) glDeleteProgram(program.id);
  program = Program{};
}

}  // namespace engine::gl
