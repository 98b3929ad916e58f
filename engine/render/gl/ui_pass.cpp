/*
 * Turns the canvases' graphics into a flat list of textured quads, then draws that list or
 * describes it for change detection. Draw and Describe both call Plan, which builds the list on
 * the first call of a numbered frame and reuses it after that. Planning walks each canvas, sends
 * its graphics through DrawImage or DrawText, and ends in Quad, which appends to the list. Text
 * textures live in a cache keyed by content and pixel size, and Sweep drops those long unused.
 */
#include "engine/render/gl/ui_pass.h"

#include "engine/render/gl/gl_api.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <unordered_map>

#include "engine/log/log.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/gl/gl_textures.h"
#include "engine/render/gl/ui_text.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

// Locations 0 and 3 have to equal gl::kPosition and gl::kUv, which the Impl constructor uses to
// lay out the vertex buffer.
const char* kUiVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec2 aUv;
uniform mat4 uMvp;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// Plain rectangles bind a white texel here, so the product is just uColor and one program serves
// pictures, text and rectangles.
const char* kUiFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor * texture(uTexture, vUv); }
)";

// Text is rasterised at pixel sizes on a ladder of 8% steps, so a pulsing
// button does not rasterise its label again every frame.
constexpr float kSizeStep = 1.08f;
constexpr float kMinPixels = 4.0f, kMaxPixels = 400.0f;
constexpr uint64_t kKeepFrames = 180;  // an unused text texture lives this long

// Sizes 30 and 30.5 both round to step 44 and give about 29.6, so they share a raster. The clamp
// comes before the rounding, so a result can pass a limit slightly: 400 becomes about 405.
float LadderPixels(float pixels) {
  pixels = std::clamp(pixels, kMinPixels, kMaxPixels);
  const float step = std::round(std::log(pixels) / std::log(kSizeStep));
  return std::pow(kSizeStep, step);
}

const Canvas* OwningCanvas(const SceneObject* o) {
  // An object's own canvas comes before its parents', so the nearest one wins.
  for (; o; o = o->parent())
    if (const Canvas* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

void AppendColor(std::string& key, const Color& c) {
  // Rounds to 8 bits, as the rasteriser does, so colours that would give the same pixels share a
  // key: 0.5 becomes 128.
  for (int i = 0; i < 4; ++i) key += std::to_string(static_cast<int>(c[i] * 255.0f + 0.5f)) + ",";
}

}  // namespace

struct UiPass::Impl {
  GLuint program = 0;
  GLint mvp = -1, color = -1, texture = -1;
  GLuint vao = 0, vbo = 0;
  GLuint white = 0;
  gl::TextRasterizer text;

  struct CachedText {
    // Owned by the cache entry and deleted by Sweep or ~Impl. Zero marks a text that gave no
    // picture; the entry is still kept, so it is not rasterised again.
    GLuint texture = 0;
    int width = 0, height = 0, padding = 0;
    float pixelsPerUnit = 1;  // raster pixels per local unit
    uint64_t lastUsed = 0;
    DrawnText layout;  // in local units; graphic unset
  };
  std::unordered_map<std::string, CachedText> texts;
  // Counts plans, not draws, so several partial redraws of one frame do not age the cache.
  uint64_t frame = 0;
  UiStats stats;

  // What the frame draws, worked out once per frame of the renderer (a
  // partial redraw draws it in several rectangles).
  struct PlannedQuad {
    Mat4 mvp{1.0f};
    GLuint texture = 0;
    Color tint{1.0f};
    bool overlay = false;  // over everything, not depth tested
    uint64_t content = 0;  // what the texture shows
    PixelRect rect;
  };
  std::vector<PlannedQuad> quads;
  std::vector<DrawnText> drawnTexts;
  uint64_t plannedFrame = 0;
  // Set by Plan for the canvas being walked and read by Quad.
  bool overlayCanvas = false;
  std::vector<Graphic*> graphics;

  Impl() {
    std::string error;
    program = gl::BuildCustomProgram(kUiVertex, kUiFragment, error);
    // Not fatal: Draw and Describe test the program and then draw nothing.
    if (!program) LogError("UI shader program failed: " + error);
    mvp = glGetUniformLocation(program, "uMvp");
    color = glGetUniformLocation(program, "uColor");
    texture = glGetUniformLocation(program, "uTexture");
    // A unit quad in the x-y plane as a strip, v = 0 at the bottom.
    const float quad[] = {-0.5f, -0.5f, 0, 0, 0, 0.5f, -0.5f, 0, 1, 0, -0.5f, 0.5f, 0, 0, 1, 0.5f, 0.5f, 0, 1, 1};
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(gl::kPosition);
    // A vertex is five floats, position then uv, so the stride is 20 bytes and uv starts at byte
    // 12.
    glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(gl::kUv);
    glVertexAttribPointer(gl::kUv, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    const uint8_t px[4] = {255, 255, 255, 255};
    white = gl::TextureCache::Upload(1, 1, px, false);
  }

  ~Impl() {
    for (auto& [key, t] : texts) glDeleteTextures(1, &t.texture);
    glDeleteTextures(1, &white);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    if (program) glDeleteProgram(program);
  }

  // The model matrix must carry the unit quad to its full size in the world. The screen rectangle
  // lets a partial redraw skip the quad.
  void Quad(const FrameView& view, const Mat4& model, GLuint tex, const Color& tint, uint64_t content) {
    PlannedQuad q;
    q.mvp = view.viewProjection * model;
    q.texture = tex;
    q.tint = tint;
    q.overlay = overlayCanvas;
    q.content = content;
    const Vec3 corners[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
    q.rect = ScreenRectOf(corners, q.mvp, view.width, view.height);
    quads.push_back(q);
  }

  static uint64_t ContentOf(std::string_view what) { return PrintKey().Add(what).value(); }

  void Plan(GlRenderer& renderer, const FrameView& view) {
    // plannedFrame starts at 0, so frame 0 cannot count as planned and is worked out on each call.
    if (plannedFrame == view.frame && view.frame != 0) return;
    plannedFrame = view.frame;
    ++frame;
    quads.clear();
    drawnTexts.clear();
    for (const Canvas* canvas : Canvas::InDrawOrder()) {
      overlayCanvas = canvas->sortingOrder >= Canvas::kOverlaySortingOrder;
      graphics.clear();
      canvas->sceneObject()->GetComponentsInChildren(graphics);
      // The search also returns graphics under nested canvases; these are left for their own
      // canvas, or they would be drawn twice.
      for (const Graphic* g : graphics)
        if (OwningCanvas(g->sceneObject()) == canvas) DrawGraphic(renderer, view, *g);
    }
    // Runs after planning, when the texts in use carry the current frame number, so no texture
    // named in quads is deleted.
    Sweep();
  }

  // Screen pixels per local unit of an element, from its distance to the camera.
  static float PixelsPerUnit(const FrameView& view, const Mat4& world) {
    const float unit = glm::length(Vec3(world[1]));
    // Clip space is 2 high, hence the half. An orthographic scale of 0.2 at height 1000 gives 100
    // pixels per world unit; a perspective scale of 2 gives 1000 at depth 1 and so 100 at depth
    // 10.
    float pixelsPerWorld = view.projection[1][1] * static_cast<float>(view.height) * 0.5f;
    if (!view.orthographic) {
      const float depth = glm::dot(Vec3(world[3]) - view.cameraPosition, view.cameraForward);
      // At or behind the camera there is no size; DrawText takes 0 as a reason to skip the text.
      if (depth <= 1e-4f) return 0;
      pixelsPerWorld /= depth;
    }
    return unit * pixelsPerWorld;
  }

  void DrawImage(GlRenderer& renderer, const FrameView& view, const Image& image, const Mat4& world) {
    GLuint tex = image.sprite.empty() ? white : renderer.Texture(image.sprite);
    Vec2 size = image.size;
    int w = 0, h = 0;
    if (image.preserveAspect && !image.sprite.empty() && renderer.TextureSize(image.sprite, w, h) && w > 0 &&
        h > 0 && size.y > 0) {
      const float aspect = static_cast<float>(w) / static_cast<float>(h);
      // A square picture in a 200 by 100 box has aspect 1 against 2, so the width shrinks to 100;
      // in a 100 by 200 box the height does.
      if (size.x / size.y > aspect)
        size.x = size.y * aspect;
      else
        size.y = size.x / aspect;
    }
    Quad(view, glm::scale(world, Vec3(size, 1.0f)), tex, image.color, ContentOf(image.sprite));
  }

  void DrawText(const FrameView& view, const Graphic& g, const std::vector<TextRun>& runs, float fontSize,
                TextAlign align, bool tinted, const Mat4& world) {
    const float screenPerUnit = PixelsPerUnit(view, world);
    if (screenPerUnit <= 0 || fontSize <= 0) return;
    const float pixels = LadderPixels(fontSize * screenPerUnit);
    const float perUnit = pixels / fontSize;  // raster pixels per local unit
    // Zero means no wrapping, so a very narrow box is held at 1 to keep it from turning into an
    // unwrapped one.
    const int wrap = g.size.x > 0 ? std::max(1, static_cast<int>(g.size.x * perUnit)) : 0;
    const int tall = g.size.x > 0 && g.size.y > 0 ? std::max(1, static_cast<int>(g.size.y * perUnit)) : 0;

    std::string key = std::to_string(static_cast<int>(align)) + "|" + std::to_string(wrap) + "x" + std::to_string(tall) + "|";
    std::vector<TextRun> sized = runs;
    for (TextRun& r : sized) {
      r.size = std::max(1.0f, std::round((r.size > 0 ? r.size : fontSize) * perUnit));
      key += std::string(r.bold ? "b" : "") + (r.italic ? "i" : "") + std::to_string(static_cast<int>(r.size)) + ",";
      AppendColor(key, r.color);
      // The length goes in front so that separators inside a text cannot make two different run
      // lists give the same key.
      key += std::to_string(r.text.size()) + ":" + r.text + "|";
    }
    // Has to come before the key is moved into the map below.
    const uint64_t shows = ContentOf(key);
    auto it = texts.find(key);
    if (it == texts.end()) {
      // Wrapped in its box, and set smaller where its letters would still
      // spill out of it (a long word, more lines than the box has room for).
      const float boxWidth = g.size.x * perUnit, boxHeight = tall > 0 ? g.size.y * perUnit : 0.0f;
      gl::TextPicture picture =
          wrap > 0 ? text.RasterizeToFit(sized, align, boxWidth, boxHeight, kMinPixels) : text.Rasterize(sized, align, 0);
      ++stats.textRasters;
      CachedText entry;
      const Vec4 ink = gl::TextRasterizer::InkInBox(picture, align, boxWidth) / perUnit;
      // The ink has y downwards, so bottom and top swap with the sign: top -10 and bottom 20
      // become a minimum of -20 and a maximum of 10.
      entry.layout.inkMin = Vec2(ink.x, -ink.w);  // y up, as the canvas has it
      entry.layout.inkMax = Vec2(ink.z, -ink.y);
      entry.layout.scale = picture.scale;
      entry.layout.missingGlyphs = picture.missingGlyphs;
      if (!picture.empty()) {
        entry.texture = gl::TextureCache::Upload(picture.width, picture.height, picture.rgba.data(), false);
        entry.width = picture.width;
        entry.height = picture.height;
        entry.padding = picture.padding;
      }
      entry.pixelsPerUnit = perUnit;
      it = texts.emplace(std::move(key), entry).first;
    }
    CachedText& t = it->second;
    t.lastUsed = frame;
    DrawnText& drawn = drawnTexts.emplace_back(t.layout);
    drawn.graphic = &g;
    drawn.fontSize = fontSize * t.layout.scale;
    // The text is already listed in drawnTexts, so one without a picture is still reported there.
    if (!t.texture) return;

    const float width = static_cast<float>(t.width) / t.pixelsPerUnit;
    const float height = static_cast<float>(t.height) / t.pixelsPerUnit;
    const float content = static_cast<float>(t.width - 2 * t.padding) / t.pixelsPerUnit;
    float x = 0;
    // Aligns the letters, not the padded picture: in a box 10 wide, content 4 wide is centred at
    // -5 + 2 = -3, and the padding hangs over the edge.
    if (align == TextAlign::Left) x = -g.size.x * 0.5f + content * 0.5f;
    if (align == TextAlign::Right) x = g.size.x * 0.5f - content * 0.5f;
    Mat4 model = glm::scale(glm::translate(world, Vec3(x, 0, 0)), Vec3(width, height, 1.0f));
    // Plain text is rasterised white and coloured here, so a colour change needs no new raster.
    // Rich text has its colours in the picture and takes only the alpha, so fading reuses the
    // raster too.
    Color tint = tinted ? g.color : Color(1, 1, 1, g.color.a);
    Quad(view, model, t.texture, tint, shows);
  }

  void DrawGraphic(GlRenderer& renderer, const FrameView& view, const Graphic& g) {
    // About half of one 8-bit step, too faint to show.
    if (g.color.a <= 0.002f) return;
    const Mat4 world = g.sceneObject()->LocalToWorld();
    // A zero scale hides an element (the gem template waits like that).
    if (glm::length(glm::cross(Vec3(world[0]), Vec3(world[1]))) < 1e-12f) return;
    if (const auto* image = dynamic_cast<const Image*>(&g)) {
      DrawImage(renderer, view, *image, world);
    } else if (const auto* t = dynamic_cast<const Text*>(&g)) {
      if (t->text.empty()) return;
      // Size 0 makes DrawText use the text's own font size.
      TextRun run{t->text, t->bold, false, Color(1.0f), 0};
      DrawText(view, g, {run}, t->fontSize, t->align, true, world);
    } else if (const auto* r = dynamic_cast<const RichText*>(&g)) {
      if (r->text.empty()) return;
      DrawText(view, g, ParseRichText(r->text, Color(Vec3(g.color), 1.0f)), r->fontSize, r->align, false, world);
    } else {
      Quad(view, glm::scale(world, Vec3(g.size, 1.0f)), white, g.color, 0);
    }
  }

  void Sweep() {
    if (frame % 60 != 0) return;
    for (auto it = texts.begin(); it != texts.end();) {
      // Checked every 60 plans, so an unused text goes 181 to 240 plans after its last use: one
      // last used at 120 survives 300 and goes at 360.
      if (frame - it->second.lastUsed > kKeepFrames) {
        if (it->second.texture) glDeleteTextures(1, &it->second.texture);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
  }
};

UiPass::UiPass() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
UiPass::~UiPass() = default;

const std::vector<DrawnText>& UiPass::drawnTexts() const { return impl_->drawnTexts; }

UiStats UiPass::stats() const {
  UiStats s = impl_->stats;
  s.cachedTexts = impl_->texts.size();
  return s;
}

void UiPass::Draw(GlRenderer& renderer, const FrameView& view) {
  Impl& d = *impl_;
  if (!d.program || !view.camera) {
    d.stats.graphicsDrawn = 0;
    return;
  }
  const bool fresh = d.plannedFrame != view.frame || view.frame == 0;
  d.Plan(renderer, view);
  if (fresh) d.stats.graphicsDrawn = 0;
  if (d.quads.empty()) return;

  glUseProgram(d.program);
  glUniform1i(d.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(d.vao);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that the target's coverage is kept: 0.5 over an opaque pixel
  // gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  // A mirrored or turned element has its winding reversed and would vanish with culling on.
  glDisable(GL_CULL_FACE);

  const bool everything = view.clip == PixelRect::Whole(view.width, view.height);
  for (const Impl::PlannedQuad& q : d.quads) {
    if (!everything && !q.rect.Touches(view.clip)) continue;
    if (q.overlay)
      glDisable(GL_DEPTH_TEST);
    else
      glEnable(GL_DEPTH_TEST);
    glUniformMatrix4fv(d.mvp, 1, GL_FALSE, glm::value_ptr(q.mvp));
    glUniform4fv(d.color, 1, glm::value_ptr(q.tint));
    glBindTexture(GL_TEXTURE_2D, q.texture);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++d.stats.graphicsDrawn;
  }

  // Sets fixed values rather than the ones found on entry: depth test, culling and depth writes
  // on, blending off.
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
}

bool UiPass::Describe(GlRenderer& renderer, const FrameView& view, FramePrint& print) {
  Impl& d = *impl_;
  if (!d.program || !view.camera) return true;  // draws nothing
  d.Plan(renderer, view);
  for (const Impl::PlannedQuad& q : d.quads) {
    PrintKey key;
    // Takes the content hash and not the texture name, since GL may give a deleted texture's name
    // to a new one.
    key.AddMatrix(q.mvp).Add(q.tint.r).Add(q.tint.g).Add(q.tint.b).Add(q.tint.a).Add(q.overlay).Add(q.content);
    print.draws.push_back({key.value(), q.rect, {}});
  }
  return true;
}

}  // namespace engine
