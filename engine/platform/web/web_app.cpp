#include "engine/platform/web/web_app.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/app/screen.h"
#include "engine/input/dom_keys.h"
#include "engine/log/log.h"
#include "engine/platform/web/web_page.h"
#include "engine/time/time.h"

namespace engine::web {
namespace {

// Touch identifiers and the mouse share PointerTouches' keys; the mouse has
// its own.
int64_t TouchKey(long identifier) { return static_cast<int64_t>(identifier); }

// From this device pixel ratio on, edges are left as drawn.
constexpr double kSharpPixelRatio = 2.5;

// The canvas says how its edges are drawn ("smoothed" or "sharp"), for the
// page and its tests.
EM_JS(void, MarkCanvasEdges, (const char* selector, int smoothed), {
  const canvas = document.querySelector(UTF8ToString(selector));
  if (canvas) canvas.dataset.edges = smoothed ? "smoothed" : "sharp";
});

// The canvas says whether frames are drawn in part ("partial") or whole
// ("full"), for the page and its benchmark.
EM_JS(void, MarkCanvasRedraw, (const char* selector, int partial), {
  const canvas = document.querySelector(UTF8ToString(selector));
  if (canvas) canvas.dataset.redraw = partial ? "partial" : "full";
});

// The canvas says the adaptive frame's step and the 3D scene's scale, for
// the page's tests and its benchmark.
EM_JS(void, MarkCanvasQuality, (const char* selector, int step, float scale), {
  const canvas = document.querySelector(UTF8ToString(selector));
  if (canvas) {
    canvas.dataset.qualityStep = String(step);
    canvas.dataset.sceneScale = String(scale);
  }
});

// Whether the page's keyboard focus is on a control of its own (a button
// of the screen reader's layer), which answers Enter and Space itself.
EM_JS(int, FocusOnPageControl, (), {
  const a = document.activeElement;
  return a && (a.tagName === "BUTTON" || a.tagName === "INPUT" || a.tagName === "A") ? 1 : 0;
});

// The safe-area insets (CSS pixels: left, top, right, bottom) inside the
// canvas: the page's probe element is padded by env(safe-area-inset-*), and
// what of an inset the canvas's own place on the page already clears is not
// counted twice.
EM_JS(void, ReadSafeInsets, (const char* selector, double* out), {
  const probe = document.getElementById("safe-area");
  const canvas = document.querySelector(UTF8ToString(selector));
  const style = probe ? getComputedStyle(probe) : null;
  const padding = style ? [style.paddingLeft, style.paddingTop, style.paddingRight, style.paddingBottom] : [];
  const r = canvas ? canvas.getBoundingClientRect() : null;
  const edges = r ? [r.left, r.top, innerWidth - r.right, innerHeight - r.bottom] : [0, 0, 0, 0];
  for (let i = 0; i < 4; i++)
    HEAPF64[(out >> 3) + i] = Math.max(0, (parseFloat(padding[i]) || 0) - Math.max(0, edges[i]));
});

}  // namespace

std::unique_ptr<WebApp> WebApp::Open(const std::string& canvasSelector, std::string& error) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = false;
  attrs.depth = true;
  attrs.stencil = false;
  // Multisampling costs most of a frame under software WebGL (and fill
  // rate on a phone's GPU): the renderer smooths edges itself instead, and
  // at three device pixels to a page pixel the edges are too fine to need it.
  attrs.antialias = false;
  attrs.premultipliedAlpha = false;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  // Under software WebGL most of a frame is pixels, and while a hoop flies
  // almost all of them are as they were: only what changed is drawn again,
  // and copied onto a canvas that keeps what it showed.
  // "?redraw=full" draws every frame whole (to compare).
  const bool partial = QueryValue("redraw") != "full";
  attrs.preserveDrawingBuffer = partial;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvasSelector.c_str(), &attrs);
  if (context <= 0) {
    error = "this browser gives the page no WebGL 2 (code " + std::to_string(static_cast<long>(context)) + ")";
    return nullptr;
  }
  emscripten_webgl_make_context_current(context);

  std::unique_ptr<WebApp> app(new WebApp());
  app->canvas_ = canvasSelector;
  app->context_ = static_cast<int>(context);
  app->renderer_ = std::make_unique<GlRenderer>();
  app->ui_ = std::make_unique<UiPass>();
  app->renderer_->AddPass(PassStage::AfterTransparent, app->ui_.get());
  // Surfaces that allow it are lit per vertex: the water, a wide strip of
  // the screen whose waves change it every frame.
  app->renderer_->SetVertexLighting(true);
  app->renderer_->SetPartialRedraw(partial);
  app->renderer_->SetTargetKeepsPixels(partial);
  // "?draws=alone" draws each object alone, without instancing (to compare).
  app->renderer_->SetInstancing(QueryValue("draws") != "alone");
  MarkCanvasRedraw(canvasSelector.c_str(), partial);
  app->FollowCanvasSize();

  const char* c = app->canvas_.c_str();
  void* self = app.get();
  auto touch = reinterpret_cast<em_touch_callback_func>(&WebApp::OnTouch);
  emscripten_set_touchstart_callback(c, self, true, touch);
  emscripten_set_touchmove_callback(c, self, true, touch);
  emscripten_set_touchend_callback(c, self, true, touch);
  emscripten_set_touchcancel_callback(c, self, true, touch);
  auto mouse = reinterpret_cast<em_mouse_callback_func>(&WebApp::OnMouse);
  emscripten_set_mousedown_callback(c, self, true, mouse);
  emscripten_set_mousemove_callback(c, self, true, mouse);
  emscripten_set_mouseup_callback(c, self, true, mouse);
  emscripten_set_wheel_callback(c, self, true, reinterpret_cast<em_wheel_callback_func>(&WebApp::OnWheel));
  emscripten_set_visibilitychange_callback(
      self, true, reinterpret_cast<em_visibilitychange_callback_func>(&WebApp::OnVisibility));
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true,
                                  reinterpret_cast<em_key_callback_func>(&WebApp::OnKey));
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true,
                               reinterpret_cast<em_focus_callback_func>(&WebApp::OnBlur));
  return app;
}

WebApp::~WebApp() {
  emscripten_cancel_main_loop();
  emscripten_html5_remove_all_event_listeners();
  if (renderer_ && ui_) renderer_->RemovePass(ui_.get());
  ui_.reset();
  renderer_.reset();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebApp::FollowCanvasSize() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(canvas_.c_str(), &cssW, &cssH);
  const double ratio = std::max(emscripten_get_device_pixel_ratio(), 1.0);
  const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
  cssWidth_ = cssW;
  cssHeight_ = cssH;
  Screen::SetPixelRatio(cssW > 0 ? static_cast<float>(w / cssW) : 1.0f);
  const bool smooth = ratio < kSharpPixelRatio;
  if (renderer_ && (smooth != renderer_->edgeSmoothing() || width_ == 0)) {
    renderer_->SetEdgeSmoothing(smooth);
    MarkCanvasEdges(canvas_.c_str(), smooth);
  }
  // The insets change with the screen's turn, which a resize comes with;
  // a look twice a second catches the rest without a style read each frame.
  if (w != width_ || h != height_ || frames_ % 30 == 0) {
    double insets[4] = {0, 0, 0, 0};
    ReadSafeInsets(canvas_.c_str(), insets);
    auto px = [&](double css) { return static_cast<int>(std::lround(css * ratio)); };
    Screen::SetSafeArea({px(insets[0]), px(insets[1]), px(insets[2]), px(insets[3])});
  }
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  emscripten_set_canvas_element_size(canvas_.c_str(), w, h);
  Screen::SetSize(w, h);
}

Vec2 WebApp::CanvasPixels(double cssX, double cssY) const {
  // Page pixels to canvas pixels, then the row counted from the bottom.
  const double sx = cssWidth_ > 0 ? width_ / cssWidth_ : 1.0;
  const double sy = cssHeight_ > 0 ? height_ / cssHeight_ : 1.0;
  return {static_cast<float>(cssX * sx), static_cast<float>(height_ - cssY * sy)};
}

int WebApp::OnTouch(int type, const void* event, void* self) {
  auto* app = static_cast<WebApp*>(self);
  const auto* e = static_cast<const EmscriptenTouchEvent*>(event);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const Vec2 at = app->CanvasPixels(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: app->touches_.Down(TouchKey(t.identifier), at); break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: app->touches_.Move(TouchKey(t.identifier), at); break;
      case EMSCRIPTEN_EVENT_TOUCHEND: app->touches_.Up(TouchKey(t.identifier), at); break;
      case EMSCRIPTEN_EVENT_TOUCHCANCEL: app->touches_.CancelAll(); break;
      default: break;
    }
  }
  return 1;  // no scrolling, zooming or made-up mouse events
}

int WebApp::OnMouse(int type, const void* event, void* self) {
  auto* app = static_cast<WebApp*>(self);
  const auto* e = static_cast<const EmscriptenMouseEvent*>(event);
  const Vec2 at = app->CanvasPixels(static_cast<double>(e->targetX), static_cast<double>(e->targetY));
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e->button == 0) app->touches_.Down(PointerTouches::kMouse, at);
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE: app->touches_.Move(PointerTouches::kMouse, at); break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button == 0) app->touches_.Up(PointerTouches::kMouse, at);
      break;
    default: break;
  }
  return 1;
}

int WebApp::OnVisibility(int, const void* event, void* self) {
  auto* app = static_cast<WebApp*>(self);
  const auto* e = static_cast<const EmscriptenVisibilityChangeEvent*>(event);
  const bool hidden = e->hidden != 0;
  if (hidden == app->hidden_) return 0;
  app->hidden_ = hidden;
  if (hidden) app->touches_.CancelAll();
  // Time stands still while hidden: the next frame measures from now.
  app->lastMs_ = emscripten_get_now();
  app->quality_.Restart();  // frames around a pause measure nothing
  if (app->app_) app->app_->Pause(hidden);
  if (app->onHidden) app->onHidden(hidden);
  return 0;
}

int WebApp::OnBlur(int, const void*, void* self) {
  static_cast<WebApp*>(self)->touches_.CancelAll();
  return 0;
}

int WebApp::OnKey(int, const void* event, void* self) {
  const auto* e = static_cast<const EmscriptenKeyboardEvent*>(event);
  if (e->repeat) return 0;
  std::optional<Key> key = KeyFromDom(e->code, e->key);
  if (!key) return 0;
  if ((*key == Key::Enter || *key == Key::Space) && FocusOnPageControl()) return 0;
  const bool ctrl = e->ctrlKey || e->metaKey;
  static_cast<WebApp*>(self)->keys_.push_back({*key, ctrl});
  return GameTakesDomPress(*key, ctrl) ? 1 : 0;
}

void WebApp::PollKeys(std::vector<KeyPress>& out) {
  out.swap(keys_);
  keys_.clear();
}

int WebApp::OnWheel(int, const void* event, void* self) {
  const auto* e = static_cast<const EmscriptenWheelEvent*>(event);
  // Browsers give the turn in pixels (about 100 a notch), lines (3) or pages;
  // a positive deltaY scrolls the page down, the wheel turned towards the player.
  double notches = e->deltaY / 100.0;
  if (e->deltaMode == DOM_DELTA_LINE) notches = e->deltaY / 3.0;
  if (e->deltaMode == DOM_DELTA_PAGE) notches = e->deltaY * 5.0;
  static_cast<WebApp*>(self)->wheel_ -= static_cast<float>(notches);
  return 1;  // the page itself never scrolls under the game
}

float WebApp::PollWheel() {
  const float notches = wheel_;
  wheel_ = 0.0f;
  return notches;
}

void WebApp::Poll(std::vector<TouchPoint>& out) { touches_.EndFrame(Time::unscaledDeltaTime(), out); }

void WebApp::Render(Scene& scene) {
  if (hidden_) return;
  renderer_->Render(scene);
}

void WebApp::TickThunk(void* self) { static_cast<WebApp*>(self)->Tick(); }

void WebApp::Tick() {
  const double now = emscripten_get_now();
  if (hidden_) {  // a browser that still sends frames to a hidden page
    lastMs_ = now;
    return;
  }
  // A long stall (a background tab the browser still ticked, a debugger)
  // is not replayed as time.
  const double elapsed = std::max((now - lastMs_) / 1000.0, 0.0);
  const float dt = static_cast<float>(std::min(elapsed, 0.1));
  lastMs_ = now;
  FollowCanvasSize();
  if (frames_ > 0) AdaptQuality(static_cast<float>(elapsed));
  app_->Frame(frames_ == 0 ? app_->options().frameTime : dt);
  if (++frames_ == 1 && onFirstFrame) onFirstFrame();
}

void WebApp::AdaptQuality(float frameSeconds) {
  const bool best = bestQuality && bestQuality();
  if (best != quality_.pinned()) quality_.Pin(best ? 0 : -1);
  if (quality_.Frame(frameSeconds)) {
    const QualitySettings q = quality_.settings();
    MarkCanvasQuality(canvas_.c_str(), quality_.step(), q.renderScale);
    Log("frame quality: step " + std::to_string(quality_.step()) + " (scene at " +
        std::to_string(static_cast<int>(q.renderScale * 100.0f + 0.5f)) + "%)");
  }
  renderer_->SetQuality(quality_.settings());
}

void WebApp::Run(Application& app) {
  app_ = &app;
  app.SetTouchSource(this);
  app.SetKeySource(this);
  app.SetRenderer(this);
  lastMs_ = emscripten_get_now();
  // 0: the browser's animation frames; no simulated infinite loop, so the
  // caller returns and the browser's event loop goes on.
  emscripten_set_main_loop_arg(&WebApp::TickThunk, this, 0, 0);
}

}  // namespace engine::web
