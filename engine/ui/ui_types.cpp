// Scene-file types of the UI module.
//
//   { "type": "Canvas", "worldCamera": "Main Camera", "sortingOrder": 0 }
//     (no worldCamera: the main camera at run time)
//   { "type": "Image", "sprite": "gem", "color": "#ffffff", "size": [100, 100],
//     "raycastTarget": true, "preserveAspect": false }
//   { "type": "Text", "text": "level 1", "fontSize": 36, "bold": false, "align": "Center",
//     "color": ..., "size": ..., "raycastTarget": false }
//   { "type": "RichText", "text": "<b>tap</b> a post", "fontSize": 36, "align": "Left", ... }
//   { "type": "Button", "interactable": true }
//   { "type": "EventTrigger" }   (its entries are added by code)
//   { "type": "EventSystem", "dragThreshold": 10 }
//   { "type": "CanvasScaler", "referenceResolution": [540, 960], "distance": 10, "turnsWithScreen": false }
//   { "type": "Anchor", "anchor": [0, 1], "landscapeAnchor": [-1, 1], "landscapePosition": [80, -60],
//     "landscapeScale": 1, "widePosition": [x, y] }   (no landscape field: it keeps its upright
//     placement in landscape; widePosition: where it stands on a wide upright screen, a tablet)
//   { "type": "FillScreen", "bleed": 8 }
//   { "type": "ViewFraming", "boxCenter": [0, 0.5, 1.2], "boxSize": [11.6, 11.4, 0.2],
//     "portraitMargins": [l, r, b, t], "landscapeMargins": [l, r, b, t], "wideMargins": [l, r, b, t] }
//   { "type": "ZoomSteady", "camera": "Main Camera", "touchCamera": "Paper Camera", "pivot": [0, 8.76, 0] }
#include <cmath>
#include <string>

#include "engine/assets/component_registry.h"
#include "engine/assets/engine_types.h"
#include "engine/ui/anchor.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/fill_screen.h"
#include "engine/ui/view_framing.h"
#include "engine/ui/zoom_steady.h"
#include "engine/ui/event_system.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

constexpr float kMaxExtent = 100000.0f;  // local units; far past any phone layout

void LoadGraphic(Graphic& g, const Fields& f) {
  f.Read("color", g.color);
  if (f.Read("size", g.size) && !(g.size.x >= 0 && g.size.y >= 0 && g.size.x <= kMaxExtent && g.size.y <= kMaxExtent))
    f.Fail("size", "must be 0 to " + std::to_string(kMaxExtent) + " on both axes");
  f.Read("raycastTarget", g.raycastTarget);
}

void FontSize(const Fields& f, float& out) {
  if (f.Read("fontSize", out) && !(out > 0.0f && out <= 2000.0f))
    f.Fail("fontSize", "must be greater than 0 and at most 2000, got " + std::to_string(out));
}

void Align(const Fields& f, TextAlign& out) {
  f.ReadEnum("align", out, {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});
}

}  // namespace

void RegisterUiTypes() {
  ComponentRegistry::RegisterType<Canvas>("Canvas", [](Canvas& c, const Fields& f, LoadContext&) {
    f.ReadRef("worldCamera", c.worldCamera);
    f.Read("sortingOrder", c.sortingOrder);
  });
  ComponentRegistry::RegisterType<Image>("Image", [](Image& i, const Fields& f, LoadContext&) {
    LoadGraphic(i, f);
    f.ReadPicture("sprite", i.sprite);
    f.Read("preserveAspect", i.preserveAspect);
  });
  ComponentRegistry::RegisterType<Text>("Text", [](Text& t, const Fields& f, LoadContext&) {
    LoadGraphic(t, f);
    f.Read("text", t.text);
    FontSize(f, t.fontSize);
    f.Read("bold", t.bold);
    Align(f, t.align);
  });
  ComponentRegistry::RegisterType<RichText>("RichText", [](RichText& t, const Fields& f, LoadContext&) {
    LoadGraphic(t, f);
    f.Read("text", t.text);
    FontSize(f, t.fontSize);
    Align(f, t.align);
  });
  ComponentRegistry::RegisterType<Button>(
      "Button", [](Button& b, const Fields& f, LoadContext&) { f.Read("interactable", b.interactable); });
  ComponentRegistry::RegisterType<EventTrigger>("EventTrigger");
  ComponentRegistry::RegisterType<EventSystem>("EventSystem", [](EventSystem& e, const Fields& f, LoadContext&) {
    if (f.Read("dragThreshold", e.dragThreshold) && !(e.dragThreshold >= 0.0f))
      f.Fail("dragThreshold", "must be 0 or more");
  });
  ComponentRegistry::RegisterType<CanvasScaler>("CanvasScaler", [](CanvasScaler& c, const Fields& f, LoadContext&) {
    if (f.Read("referenceResolution", c.referenceResolution) &&
        !(c.referenceResolution.x > 0 && c.referenceResolution.y > 0 && c.referenceResolution.x <= kMaxExtent &&
          c.referenceResolution.y <= kMaxExtent))
      f.Fail("referenceResolution", "must be greater than 0 and at most " + std::to_string(kMaxExtent));
    if (f.Read("distance", c.distance) && !(c.distance >= 0.0f && c.distance <= kMaxExtent))
      f.Fail("distance", "must be 0 to " + std::to_string(kMaxExtent));
    f.Read("turnsWithScreen", c.turnsWithScreen);
  });
  ComponentRegistry::RegisterType<Anchor>("Anchor", [](Anchor& a, const Fields& f, LoadContext&) {
    auto unit = [&](std::string_view key, Vec2& v) {
      if (f.Read(key, v) && !(std::fabs(v.x) <= 1.0f && std::fabs(v.y) <= 1.0f)) f.Fail(key, "must be -1 to 1 on both axes");
    };
    unit("anchor", a.anchor);
    if (f.Has("landscapeAnchor") || f.Has("landscapePosition") || f.Has("landscapeScale")) a.hasLandscape = true;
    unit("landscapeAnchor", a.landscapeAnchor);
    if (f.Read("landscapePosition", a.landscapePosition) &&
        !(std::fabs(a.landscapePosition.x) <= kMaxExtent && std::fabs(a.landscapePosition.y) <= kMaxExtent))
      f.Fail("landscapePosition", "must be within " + std::to_string(kMaxExtent) + " on both axes");
    if (f.Read("landscapeScale", a.landscapeScale) && !(a.landscapeScale > 0.0f && a.landscapeScale <= 100.0f))
      f.Fail("landscapeScale", "must be greater than 0 and at most 100");
    if (f.Read("widePosition", a.widePosition)) {
      a.hasWide = true;
      if (!(std::fabs(a.widePosition.x) <= kMaxExtent && std::fabs(a.widePosition.y) <= kMaxExtent))
        f.Fail("widePosition", "must be within " + std::to_string(kMaxExtent) + " on both axes");
    }
  });
  ComponentRegistry::RegisterType<FillScreen>("FillScreen", [](FillScreen& s, const Fields& f, LoadContext&) {
    if (f.Read("bleed", s.bleed) && !(s.bleed >= 0.0f && s.bleed <= kMaxExtent)) f.Fail("bleed", "must be 0 to " + std::to_string(kMaxExtent));
  });
  ComponentRegistry::RegisterType<ViewFraming>("ViewFraming", [](ViewFraming& v, const Fields& f, LoadContext&) {
    f.Read("boxCenter", v.boxCenter);
    if (f.Read("boxSize", v.boxSize) && !(v.boxSize.x >= 0 && v.boxSize.y >= 0 && v.boxSize.z >= 0))
      f.Fail("boxSize", "must not be negative");
    auto margins = [&](std::string_view key, Vec4& m) {
      if (f.Read(key, m) && !(m.x >= 0 && m.y >= 0 && m.z >= 0 && m.w >= 0 && m.x <= kMaxExtent && m.y <= kMaxExtent &&
                              m.z <= kMaxExtent && m.w <= kMaxExtent))
        f.Fail(key, "must be 0 to " + std::to_string(kMaxExtent));
    };
    margins("portraitMargins", v.portraitMargins);
    margins("landscapeMargins", v.landscapeMargins);
    if (f.Has("wideMargins")) v.hasWide = true;
    margins("wideMargins", v.wideMargins);
    f.Read("referenceResolution", v.referenceResolution);
    if (!(v.referenceResolution.x > 0 && v.referenceResolution.y > 0)) f.Fail("referenceResolution", "must be greater than 0");
    f.Read("turnsWithScreen", v.turnsWithScreen);
  });
  ComponentRegistry::RegisterType<ZoomSteady>("ZoomSteady", [](ZoomSteady& z, const Fields& f, LoadContext&) {
    f.ReadRef("camera", z.camera);
    f.ReadRef("touchCamera", z.touchCamera);
    f.Read("pivot", z.pivot);
    f.Read("referenceResolution", z.referenceResolution);
    if (!(z.referenceResolution.x > 0 && z.referenceResolution.y > 0)) f.Fail("referenceResolution", "must be greater than 0");
    f.Read("turnsWithScreen", z.turnsWithScreen);
  });
}

}  // namespace engine
