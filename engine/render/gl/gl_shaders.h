#pragma once
// The renderer's shader programs, written once for GLSL 3.30 core and
// GLSL ES 3.00 (the version line is chosen for the context at hand).
#include "engine/render/gl/gl_api.h"

#include <string>

namespace engine::gl {

// LitPerVertex: the Lit model worked out at the vertices (no picture, no
// shadows), its colour interpolated across the triangle.
enum class ProgramKind { Lit, Unlit, Glass, Depth, LitPerVertex };

struct Program {
  GLuint id = 0;
  GLint model = -1, viewProj = -1, normalMatrix = -1;
  GLint color = -1, linearColor = -1, useVertexColor = -1, useTexture = -1, smoothness = -1, texture = -1;
  GLint cameraPos = -1, keyDir = -1, keyColor = -1, fillDir = -1, fillColor = -1;
  GLint sky = -1, ground = -1;
  GLint depthTexture = -1, hasDepth = -1, screenSize = -1, clip = -1, ortho = -1;
  GLint shadowMap = -1, shadowMatrix = -1, shadowStrength = -1, shadowOffset = -1, shadowTexel = -1;
  GLint softShadows = -1;
};

// Texture units: the material's picture, the camera's depth, the key
// light's shadow map.
enum TextureUnit : GLint { kMaterialUnit = 0, kDepthUnit = 1, kShadowUnit = 2 };

// Compiles and links; false with the compiler's message on failure. An
// instanced program takes the world and normal matrices and the material's
// colour per instance (the attributes from kInstanceModel on) in place of
// their uniforms.
bool BuildProgram(ProgramKind kind, Program& out, std::string& error, bool instanced = false);
void DestroyProgram(Program& program);

// A program of a pass's own from the bodies of its two shaders (the version
// line is added); 0 with the compiler's message on failure.
GLuint BuildCustomProgram(const char* vertexBody, const char* fragmentBody, std::string& error);

// Vertex attribute slots shared by every program.
enum Attribute : GLuint { kPosition = 0, kNormal = 1, kColor = 2, kUv = 3 };
// Per instance: the world matrix (four columns), the normal matrix (three),
// the material's colour and that colour in linear values.
enum InstanceAttribute : GLuint {
  kInstanceModel = 4,
  kInstanceNormal = 8,
  kInstanceColor = 11,
  kInstanceLinearColor = 12,
};

}  // namespace engine::gl
