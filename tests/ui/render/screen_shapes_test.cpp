// Every page of the game drawn on the screens players bring: portrait and
// landscape phones, a small phone, a tablet, a desktop window and full
// screen, and notched phones with their safe-area insets. In each picture
// every button and every line of text is found inside the screen (inside
// the safe area where there is one) and apart from the others, the buttons
// of the board's page off the posts, and the dimming and the store's
// backdrop reach every edge. The pictures are kept for looking at in the
// build folder's test-output/screen-shapes (or HOOPSORT_UI_SHOTS), written
// afresh by each run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/hoop.h"
#include "puzzle/level_file.h"
#include "core/post.h"
#include "engine/assets/resource_store.h"
#include "engine/app/screen.h"
#include "engine/platform/app_install.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "puzzle/solver.h"
#include "motion/scene_object_extension.h"
#include "services/util.h"
#include "tests/support/shipped_levels.h"
#include "tests/ui/render/game_picture.h"

namespace hoopsort::testing {
namespace {

struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  void Add(float x, float y) { x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y); }
  bool Empty() const { return x1 < x0; }
  bool Within(const Box& o) const { return x0 >= o.x0 - 0.5f && y0 >= o.y0 - 0.5f && x1 <= o.x1 + 0.5f && y1 <= o.y1 + 0.5f; }
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  std::string Text() const {
    return "(" + std::to_string(static_cast<int>(x0)) + ", " + std::to_string(static_cast<int>(y0)) + ")-(" +
           std::to_string(static_cast<int>(x1)) + ", " + std::to_string(static_cast<int>(y1)) + ")";
  }
};

Box ScreenBox(const engine::Graphic& g) {
  engine::Vec3 corners[4];
  g.WorldCorners(corners);
  Box b;
  for (const engine::Vec3& c : corners) {
    const engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(c);
    b.Add(s.x, s.y);
  }
  return b;
}

// Where the drawn parts of a post or a hoop show on screen.
Box PostBox(const engine::SceneObject* post) {
  Box b;
  for (const engine::MeshRenderer* m : post->GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!m->enabled) continue;
    const engine::Bounds w = m->WorldBounds();
    for (int i = 0; i < 8; ++i) {
      const engine::Vec3 c = w.center + w.extents * engine::Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
      const engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(c);
      b.Add(s.x, s.y);
    }
  }
  return b;
}

struct Element {
  std::string name;
  Box box;                            // a button's box, a text's letters
  const engine::SceneObject* button;  // the button a text belongs to, or the button itself
  bool isButton;
  bool clear = false;     // a button drawn as nothing: the tap area of what is under it
  bool scrolls = false;   // on a sheet that scrolls past the screen's top and bottom
};

bool OnScrollingSheet(const engine::SceneObject* o) {
  for (; o; o = o->parent())
    if (o->name == "map sheet") return true;
  return false;
}

const engine::SceneObject* ButtonOf(const engine::SceneObject* o) {
  for (; o; o = o->parent())
    if (o->GetComponent<engine::Button>()) return o;
  return nullptr;
}

struct TextSpot {
  std::string name;
  Box box;  // the text's box; its letters are centred in it
  int r, g, b;
  const engine::SceneObject* button;
  bool scrolls;
  // Small letters are mostly their edges, a blend with what is under them;
  // white ones are told from the cream backdrop by a closer match.
  bool Matches(Picture::Rgb c) const {
    return std::abs(c.r - r) + std::abs(c.g - g) + std::abs(c.b - b) < (r + g + b > 700 ? 30 : 80);
  }
  bool Contains(float x, float y) const { return x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1; }
  float Distance(float x, float y) const {
    return std::abs(y - (box.y0 + box.y1) / 2) * 4 + std::abs(x - (box.x0 + box.x1) / 2);
  }
};

template <class T>
void AddTexts(engine::SceneObject* page, std::vector<TextSpot>& out) {
  for (T* t : page->GetComponentsInChildren<T>()) {
    if (t->text.empty() || t->color.a < 0.5f) continue;
    const engine::SceneObject* o = t->sceneObject();
    if (!o->activeInHierarchy() || o->lossyScale().x < 1e-3f) continue;
    out.push_back({o->name + " \"" + t->text + "\"", ScreenBox(*t), static_cast<int>(t->color.r * 255),
                   static_cast<int>(t->color.g * 255), static_cast<int>(t->color.b * 255), ButtonOf(o), OnScrollingSheet(o)});
  }
}

// Where a text's letters are: the pixels of its colour inside its box that
// no other text of that colour, centred nearer, claims.
Box Ink(const Picture& p, const std::vector<TextSpot>& texts, size_t i) {
  const TextSpot& t = texts[i];
  Box ink;
  for (int y = std::max(0, static_cast<int>(t.box.y0)); y < std::min(p.height, static_cast<int>(t.box.y1) + 1); ++y)
    for (int x = std::max(0, static_cast<int>(t.box.x0)); x < std::min(p.width, static_cast<int>(t.box.x1) + 1); ++x) {
      const Picture::Rgb c = p.At(x, y);
      if (!t.Matches(c)) continue;
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      bool other = false;
      for (size_t j = 0; j < texts.size() && !other; ++j)
        other = j != i && texts[j].Contains(fx, fy) && texts[j].Matches(c) && texts[j].Distance(fx, fy) < t.Distance(fx, fy);
      if (!other) ink.Add(fx, fy);
    }
  return ink;
}

std::vector<Element> Elements(const Picture& p, engine::SceneObject* page, std::vector<std::string>& unseen) {
  std::vector<Element> out;
  for (engine::Button* b : page->GetComponentsInChildren<engine::Button>()) {
    const engine::SceneObject* o = b->sceneObject();
    const auto* g = o->GetComponent<engine::Graphic>();
    if (!g || !o->activeInHierarchy() || o->lossyScale().x < 1e-3f) continue;
    out.push_back({o->name, ScreenBox(*g), o, true, g->color.a < 0.01f, OnScrollingSheet(o)});
  }
  std::vector<TextSpot> texts;
  AddTexts<engine::Text>(page, texts);
  AddTexts<engine::RichText>(page, texts);
  for (size_t i = 0; i < texts.size(); ++i) {
    const Box ink = Ink(p, texts, i);
    if (ink.Empty())
      unseen.push_back(texts[i].name);
    else
      out.push_back({texts[i].name, ink, texts[i].button, false, false, texts[i].scrolls});
  }
  return out;
}

// The build folder's test-output/screen-shapes: the program runs from the
// build folder's bin.
std::filesystem::path PictureFolder() {
  if (const char* wanted = std::getenv("HOOPSORT_UI_SHOTS"); wanted && *wanted) return wanted;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path folder = ec ? ShotFolder() : exe.parent_path().parent_path() / "test-output" / "screen-shapes";
  std::filesystem::create_directories(folder, ec);
  return folder;
}

struct Shape {
  const char* name;
  int width, height;
  engine::Screen::Insets insets;
};

const Shape kShapes[] = {
    {"390x844", 390, 844, {}},
    {"844x390", 844, 390, {}},
    {"820x1180", 820, 1180, {}},
    {"320x568", 320, 568, {}},
    {"1920x1080", 1920, 1080, {}},
    {"fullscreen-2560x1440", 2560, 1440, {}},
    {"notched-390x844", 390, 844, {0, 47, 0, 34}},
    {"notched-844x390", 844, 390, {47, 0, 47, 21}},
};

class ScreenShapes : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetLogEcho(false);
    engine::Random::Seed(5);
  }
  void TearDown() override {
    engine::Screen::SetSafeArea({});
    engine::Screen::SetSize(540, 960);
    engine::AppInstall::SetCurrent(nullptr);
  }

  // Shows `page` (with the board's page under it when `overBoard`), draws it
  // at `shape` and checks what the player sees.
  void Check(GameHarness& h, const std::string& page, const Shape& shape, Picture& picture, const std::string& tag = "") {
    SCOPED_TRACE(page + " at " + shape.name);
    Game& game = h.game();
    for (const auto& [name, o] : game.ui.pages)
      if (o) game.ShowPage(name, name == page || (name == "game" && (page == "tutorial" || page == "restart")));
    engine::Screen::SetSafeArea(shape.insets);
    std::string error;
    ASSERT_TRUE(DrawGame(h, shape.width, shape.height,
                         (PictureFolder() / (page + tag + "-" + shape.name + ".png")).string(), picture, error)) << error;

    Box screen{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
    Box safe{static_cast<float>(shape.insets.left), static_cast<float>(shape.insets.bottom),
             static_cast<float>(shape.width - shape.insets.right), static_cast<float>(shape.height - shape.insets.top)};
    std::vector<std::string> unseen;
    const std::vector<Element> elements = Elements(picture, game.ui.pages[page].Get(), unseen);
    EXPECT_TRUE(unseen.empty()) << "texts with no letters on screen: " << unseen.front();
    ASSERT_FALSE(elements.empty());
    for (size_t i = 0; i < elements.size(); ++i) {
      const Element& a = elements[i];
      Box room = safe;
      if (a.scrolls) room.y0 = -1e9f, room.y1 = 1e9f;
      EXPECT_TRUE(a.box.Within(room)) << a.name << " at " << a.box.Text() << " is not inside " << safe.Text();
      // Letters that touch the screen's edge are cut off there.
      if (!a.isButton)
        EXPECT_TRUE(a.box.x0 > 0 && a.box.y0 > 0 && a.box.x1 < screen.x1 - 1 && a.box.y1 < screen.y1 - 1)
            << a.name << " runs off the screen at " << a.box.Text();
      for (size_t j = i + 1; j < elements.size(); ++j) {
        const Element& b = elements[j];
        if (a.button && a.button == b.button) continue;  // a button's own label
        if ((a.clear && !b.isButton) || (b.clear && !a.isButton)) continue;
        EXPECT_FALSE(a.box.Overlaps(b.box)) << a.name << " at " << a.box.Text() << " and " << b.name << " at "
                                            << b.box.Text();
      }
    }
    if (page == "game")
      for (const auto& post : Post::pool) {
        const Box pb = PostBox(post->go.Get());
        EXPECT_TRUE(pb.Within(screen)) << "a post at " << pb.Text();
        for (const Element& e : elements)
          if (e.isButton) EXPECT_FALSE(e.box.Overlaps(pb)) << e.name << " over the post at " << pb.Text();
      }
  }
};

// Along every edge of the picture, one pixel in, every few pixels.
template <class F>
int EdgeMisses(const Picture& p, F covered) {
  int misses = 0;
  for (int x = 1; x < p.width - 1; x += 6) misses += !covered(x, 1) + !covered(x, p.height - 2);
  for (int y = 1; y < p.height - 1; y += 6) misses += !covered(1, y) + !covered(p.width - 2, y);
  return misses;
}

int Light(Picture::Rgb c) { return c.r + c.g + c.b; }

TEST_F(ScreenShapes, EveryPageFitsEveryScreen) {
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  engine::RecordingAppInstall install;
  install.offered = engine::AppInstall::Offer::HowTo;
  engine::AppInstall::SetCurrent(&install);
  Util::Set(Keys::level, 1);  // the tutorial's level, its lines on the board's page
  h.game().StartLevel();
  h.Frames(30);
  // Every page the game has, how it is opened and what it lays over the
  // board. The ending is drawn once level 1 is solved, below.
  enum class Under { Dimmed, Cream, Map };
  struct PageCase {
    const char* name;
    Under under;
    std::function<void(Game&)> open, close;
  };
  const std::vector<PageCase> overBoard = {
      {"tutorial", Under::Dimmed, nullptr, nullptr},
      // With its install button, and the how-to under the card in the hint's place.
      {"settings", Under::Dimmed, [](Game& g) { g.ShowInstallOffer(); g.MenuNote(g.MenuOpeningNote()); },
       [](Game& g) { g.MenuNote(""); }},
      {"restart", Under::Dimmed, nullptr, nullptr},
      {"language", Under::Dimmed, nullptr, nullptr},
      {"statistics", Under::Dimmed, [](Game& g) { g.ShowStatistics(); }, nullptr},
      {"store", Under::Cream, nullptr, nullptr},
      {"daily", Under::Cream, [](Game& g) { g.ShowDaily(); }, [](Game& g) { g.OnDailyButton("close daily"); }},
      {"custom", Under::Cream, [](Game& g) { g.ShowCustom(); }, [](Game& g) { g.OnCustomButton("close custom"); }},
      {"map", Under::Map, [](Game& g) { g.OpenMap(); }, [](Game& g) { g.LeaveMap(); }},
  };
  for (const auto& [name, o] : h.game().ui.pages) {
    const bool listed = name == "game" || name == "ending" ||
                        std::any_of(overBoard.begin(), overBoard.end(), [&](const PageCase& c) { return name == c.name; });
    EXPECT_TRUE(listed) << "the page \"" << name << "\" is drawn at no screen shape";
  }
  for (const Shape& shape : kShapes) {
    Picture board, picture;
    Check(h, "game", shape, board);
    for (const PageCase& page : overBoard) {
      if (page.open) page.open(h.game());
      Check(h, page.name, shape, picture);
      if (page.under == Under::Map) {
        // Opaque: its backdrop over the whole screen, the sheet's cells aside.
        const Box backdrop = ScreenBox(*h.game().ui.pages["map"]->GetComponent<engine::Graphic>());
        EXPECT_TRUE((Box{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)}.Within(backdrop)))
            << "the map's backdrop at " << backdrop.Text();
      } else if (page.under == Under::Cream) {
        // Opaque: its cream backdrop at every edge.
        EXPECT_EQ(EdgeMisses(picture, [&](int x, int y) {
                    const Picture::Rgb c = picture.At(x, y);
                    return std::abs(c.r - 0xfd) + std::abs(c.g - 0xf3) + std::abs(c.b - 0xe1) < 12;
                  }), 0) << "the " << page.name << " page's backdrop leaves edges of the screen at " << shape.name;
      } else {
        // Dimmed: every edge darker than the board's page.
        EXPECT_EQ(EdgeMisses(picture, [&](int x, int y) { return Light(picture.At(x, y)) < Light(board.At(x, y)) - 60; }), 0)
            << "the " << page.name << " page's dimming leaves edges of the screen bright at " << shape.name;
      }
      if (page.close) page.close(h.game());
    }
  }

  // Level 1 solved: its ending.
  for (const auto& [name, o] : h.game().ui.pages)
    if (o) h.game().ShowPage(name, name == "game");
  ASSERT_EQ(Post::pool.size(), 3u);
  ASSERT_TRUE(PlayLevelOneToItsEnding(h)) << "level 1 did not end";
  for (const Shape& shape : kShapes) {
    Picture picture;
    Check(h, "ending", shape, picture);
  }

  // A lifted hoop of level 2 (over a hoop of another colour) is held clear
  // of every other hoop on screen.
  Util::Set(Keys::level, 2);
  h.game().StartLevel();
  h.Frames(30);
  int from = -1;
  for (size_t p = 0; p < Post::pool.size() && from < 0; ++p)
    if (Post::pool[p]->hoops.size() >= 2) from = static_cast<int>(p);
  ASSERT_GE(from, 0);
  h.TapPost(from);
  h.Frames(20);
  ASSERT_NE(h.game().heldHoop(), nullptr);
  for (const Shape& shape : {kShapes[0], kShapes[1]}) {
    Picture picture;
    Check(h, "game", shape, picture, "-lifted");
    const Box held = PostBox(h.game().heldHoop()->go.Get());
    for (const auto& hoop : Hoop::pool)
      if (hoop.get() != h.game().heldHoop() && hoop->go)
        EXPECT_FALSE(held.Overlaps(PostBox(hoop->go.Get()))) << "the lifted hoop at " << held.Text() << " covers a hoop at "
                                                             << PostBox(hoop->go.Get()).Text() << " at " << shape.name;
  }
  h.TapPost(from);
  h.Frames(30);

  // The widest board, with its buttons clear of its posts.
  Util::Set(Keys::level, LevelWithMostPosts());
  h.game().StartLevel();
  h.Frames(30);
  std::map<std::string, float> span;  // from the first post's centre to the last's, in a row
  for (const Shape& shape : kShapes) {
    Picture picture;
    Check(h, "game", shape, picture, "-widest");
    float lo = 1e9f, hi = -1e9f;
    for (const auto& p : Post::pool) lo = std::min(lo, h.ToScreen(p->go->position()).x), hi = std::max(hi, h.ToScreen(p->go->position()).x);
    span[shape.name] = hi - lo;
    // A thumb's width from post to post along a row, even in landscape.
    float pitch = 1e9f;
    for (const auto& a : Post::pool)
      for (const auto& b : Post::pool) {
        const engine::Vec2 pa = h.ToScreen(a->go->position()), pb = h.ToScreen(b->go->position());
        if (&a != &b && std::abs(pa.y - pb.y) < 2.0f) pitch = std::min(pitch, std::abs(pa.x - pb.x));
      }
    ASSERT_LT(pitch, 1e8f) << "no two posts in a row";
    EXPECT_GE(pitch, 44.0f) << "posts " << pitch << " px apart at " << shape.name;
  }
  // A tablet shows a larger board than a phone, not the phone's with wider
  // margins: 820 px wide against 390, the posts spread at least twice as far.
  EXPECT_GE(span["820x1180"], 2.0f * span["390x844"]) << "the posts span " << span["820x1180"] << " px on a tablet, "
                                                      << span["390x844"] << " px on a phone";
}

// Where the drawn posts and hoops of the board show on screen, each apart.
std::vector<Box> BoardBoxes() {
  std::vector<Box> out;
  auto add = [&](const engine::SceneObject* o) {
    if (!o || !o->activeInHierarchy()) return;
    if (const Box b = PostBox(o); !b.Empty()) out.push_back(b);
  };
  for (const auto& post : Post::pool) add(post->go.Get());
  for (const auto& hoop : Hoop::pool) add(hoop->go.Get());
  return out;
}

// The first shipped level whose board is one row of five posts.
int FirstFivePostRow() {
  for (int n = 1;; ++n) {
    auto asset = engine::ResourceStore::Default().Load("data" + std::to_string(n));
    if (!asset) return 0;
    LevelDecodeResult r = DecodeLevel(asset->bytes);
    if (!r.data || r.data->vialPositions.size() != 5) continue;
    bool row = true;
    for (const auto& p : r.data->vialPositions) row = row && std::abs(p.y - r.data->vialPositions[0].y) < 0.01f;
    if (row) return n;
  }
}

// The level title is centred on its paper tag; the ending shows neither the
// tag nor the board, whose widest row would stand out beside its card.
TEST_F(ScreenShapes, TitleOnItsTagAndEndingOverAClearBoard) {
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  const int level = FirstFivePostRow();
  ASSERT_GT(level, 0) << "no shipped level is a row of five posts";
  Util::Set(Keys::level, level);
  Game& game = h.game();
  game.StartLevel();
  h.Frames(30);
  engine::SceneObject* paper = h.scene().FindIncludingInactive("paper");
  ASSERT_NE(paper, nullptr);
  const Shape portrait[] = {kShapes[0], kShapes[2], kShapes[3]};
  std::map<std::string, Box> tags;
  for (const Shape& shape : portrait) {
    SCOPED_TRACE(shape.name);
    Picture picture;
    std::string error;
    ASSERT_TRUE(DrawGame(h, shape.width, shape.height, (PictureFolder() / ("title-" + std::string(shape.name) + ".png")).string(),
                         picture, error)) << error;
    const Box tag = PostBox(paper);
    ASSERT_FALSE(tag.Empty()) << "no paper tag drawn";
    tags[shape.name] = tag;
    std::vector<TextSpot> texts;
    AddTexts<engine::Text>(game.ui.pages["game"].Get(), texts);
    size_t title = texts.size();
    for (size_t i = 0; i < texts.size(); ++i)
      if (texts[i].name.starts_with("_level#")) title = i;
    ASSERT_LT(title, texts.size()) << "no level title on the board's page";
    const Box ink = Ink(picture, texts, title);
    ASSERT_FALSE(ink.Empty()) << texts[title].name << " has no letters on screen";
    const float inkMid = (ink.x0 + ink.x1) / 2, tagMid = (tag.x0 + tag.x1) / 2;
    EXPECT_NEAR(inkMid, tagMid, 2.0f) << texts[title].name << " at " << ink.Text() << " on its tag at " << tag.Text();
    EXPECT_NEAR(inkMid, shape.width / 2.0f, 2.0f) << texts[title].name << " at " << ink.Text();
    // Whole, however large the board is drawn under it.
    EXPECT_TRUE(tag.Within(Box{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)}))
        << "the tag runs off the screen at " << tag.Text();
    EXPECT_TRUE(ink.Within(tag)) << texts[title].name << " at " << ink.Text() << " leaves its tag at " << tag.Text();
  }

  // Solved along the solver's line, through taps.
  const SolveResult plan = Solve(game.board);
  ASSERT_EQ(plan.status, SolveStatus::Solved) << plan.detail;
  for (const SolveMove& m : plan.path) {
    ASSERT_TRUE(h.RunUntil([&] { return game.board.held == kNoHoop && game.board.CanLift(m.from); }, 600));
    h.TapPost(m.from);
    h.TapPost(m.to);
  }
  engine::SceneObject* next = h.scene().FindIncludingInactive("nextlevel");
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(h.RunUntil([&] { return next->activeInHierarchy(); }, 1200)) << "level " << level << " did not end";
  h.Frames(60);

  engine::SceneObject* card = SceneObjectExtension::Child(game.ui.pages["ending"].Get(), "moves card");
  ASSERT_NE(card, nullptr);
  for (const Shape& shape : {kShapes[0], kShapes[1], kShapes[3], kShapes[4]}) {
    SCOPED_TRACE(shape.name);
    Picture picture;
    std::string error;
    ASSERT_TRUE(DrawGame(h, shape.width, shape.height,
                         (PictureFolder() / ("ending-five-" + std::string(shape.name) + ".png")).string(), picture, error))
        << error;
    const Box cardBox = ScreenBox(*card->GetComponent<engine::Graphic>());
    for (const Box& b : BoardBoxes())
      EXPECT_TRUE(b.Within(cardBox)) << "a post or hoop at " << b.Text() << " beside the card at " << cardBox.Text();
    EXPECT_TRUE(PostBox(paper).Empty() || !paper->activeInHierarchy()) << "the empty paper tag shows over the ending";
    // Where the tag stood, the picture is the backdrop above it.
    if (auto it = tags.find(shape.name); it != tags.end()) {
      const Box& tag = it->second;
      const int x = static_cast<int>((tag.x0 + tag.x1) / 2), inside = static_cast<int>((tag.y0 + tag.y1) / 2);
      const int above = std::min(picture.height - 2, static_cast<int>(tag.y1) + 6);
      const Picture::Rgb a = picture.At(x, inside), b = picture.At(x, above);
      EXPECT_LT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 6)
          << "a plate where the tag was, at " << tag.Text();
    }
  }
  Util::Set(Keys::level, level + 1);
  game.StartLevel();
  h.Frames(10);
  EXPECT_TRUE(paper->activeInHierarchy()) << "the next level has no paper tag under its title";
  EXPECT_FALSE(BoardBoxes().empty()) << "the next level's board is not drawn";
}

}  // namespace
}  // namespace hoopsort::testing
