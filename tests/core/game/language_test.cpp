// The language the game speaks: chosen on the menu and kept, the system's
// otherwise, and every text the game shows drawn from the catalogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/locale/languages.h"
#include "engine/locale/locale.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "motion/scene_object_extension.h"
#include "tests/core/game/play_helpers.h"

namespace hoopsort::testing {
namespace {

// The text of the first Text named `child` under page `page`.
std::string PageText(Game& game, const std::string& page, const std::string& child) {
  // A missing page, child or Text gives "(none)", so a wrong name fails the comparison with
  // readable output instead of a null dereference. The page need not be open: its text is read
  // whether or not it is active.
  engine::SceneObject* p = game.page(page);
  engine::SceneObject* o = p ? SceneObjectExtension::Child(p, child) : nullptr;
  auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
  return t ? t->text : "(none)";
}

// Several buttons can share a name; the first one that has a "label" child with a Text answers.
std::string ButtonLabel(Game& game, const std::string& button) {
  for (engine::SceneObject* b : game.button(button))
    if (engine::SceneObject* label = SceneObjectExtension::Child(b, "label"))
      if (auto* t = label->GetComponent<engine::Text>()) return t->text;
  return "(none)";
}

// Both settings are process-wide, so the destructor clears the tags and goes back to no catalogue
// and "en" for the tests that follow. Declare it before Started: the tags are then in place when
// the game starts, and are reset only after the game is gone.
struct SystemTags {
  explicit SystemTags(std::vector<std::string> tags) { engine::SetSystemLanguageTags(std::move(tags)); }
  ~SystemTags() {
    engine::SetSystemLanguageTags({});
    engine::UseCatalog(nullptr, "en");
  }
};

TEST(Language, TheMenuChoiceShowsAtOnceAndWinsOverTheSystemAfterARestart) {
  SystemTags system({"fr_FR.UTF-8"});
  // Outlives the first game, so the choice can be handed to the prefs of the second one.
  std::string kept;
  {
    Started s;
    s.Begin();
    Game& game = s.game();
    EXPECT_EQ(PageText(game, "settings", "title"), "pause");  // the system's French
    EXPECT_EQ(game.ui.texts.at("moves").front()->text, "coups 0");
    ASSERT_TRUE(s.h->PressButton("burger"));
    s.h->Frames(20);
    EXPECT_EQ(ButtonLabel(game, "language"), "Français");
    ASSERT_TRUE(s.h->PressButton("language"));
    s.h->Frames(20);
    ASSERT_TRUE(game.PageShown("language"));
    EXPECT_EQ(ButtonLabel(game, "language ja"), "日本語");
    ASSERT_TRUE(s.h->PressButton("language de"));
    s.h->Frames(20);
    // At once: the menu, the board behind it and the language's own name.
    EXPECT_FALSE(game.PageShown("language"));
    EXPECT_TRUE(game.PageShown("settings"));
    EXPECT_EQ(PageText(game, "settings", "title"), "Pause");
    EXPECT_EQ(ButtonLabel(game, "resume"), "weiter");
    EXPECT_EQ(game.ui.texts.at("moves").front()->text, "Züge 0");
    EXPECT_EQ(game.ui.texts.at("level#").front()->text, "Level 1");
    EXPECT_EQ(ButtonLabel(game, "language"), "Deutsch");
    kept = s.h->prefs().GetString("language", "");
    EXPECT_EQ(kept, "de");
  }
  {
    // The next start: the stored choice, though the system still says French.
    Started s;
    // Written before Begin, so the choice is already stored when the game settles on its language.
    s.h->prefs().SetString("language", kept);
    s.Begin();
    EXPECT_EQ(engine::ShownLanguage(), "de");
    EXPECT_EQ(PageText(s.game(), "settings", "title"), "Pause");
    EXPECT_EQ(s.game().ui.texts.at("moves").front()->text, "Züge 0");
  }
  {
    // A stored choice the game no longer has gives the system's language.
    Started s;
    s.h->prefs().SetString("language", "xx");
    s.Begin();
    EXPECT_EQ(engine::ShownLanguage(), "fr");
  }
}

TEST(Language, PluralsAndNumbersFollowTheLanguage) {
  SystemTags system({"ru_RU.UTF-8"});
  Started s(10, 12345);
  s.Begin();
  Game& game = s.game();
  EXPECT_EQ(game.ui.texts.at("gemcount").front()->text, "12\u00a0345");
  int from = -1, to = -1;
  struct Case {
    int moves;
    const char* line;
  };
  // Russian has three forms: 1 (and 21), 2-4, and the rest.
  for (const Case& c : {Case{1, "пропадёт 1 ход"}, Case{2, "пропадут 2 хода"}, Case{5, "пропадут 5 ходов"}}) {
    // The count carries over between cases: one move for the first, one more to reach 2, three
    // more to reach 5. A move is looked up afresh each time because the last one changed the
    // board.
    while (game.MovesMade() < c.moves) {
      ASSERT_TRUE(FindMove(game, from, to));
      s.h->TapPost(from);
      s.h->TapPost(to);
      ASSERT_TRUE(s.h->RunUntil(AllLanded, 120));
      if (game.completed) GTEST_SKIP() << "the level was solved before " << c.moves << " moves";
    }
    game.AskRestart();
    EXPECT_EQ(game.ui.texts.at("restartlost").front()->text, c.line);
    // Closes the question without restarting, so the moves made so far still count and the next
    // taps reach the board.
    game.ShowPage("restart", false);
  }
}

// Every text of the template, translated as itself in brackets: a text on
// screen with a letter outside the brackets did not come through the lookup.
std::string BracketCatalogue() {
  std::ifstream in(std::filesystem::path(HOOPSORT_SOURCE_DIR) / "assets/locale/hoopsort.pot");
  std::stringstream out;
  // field points at the string being read, id or plural, so that quoted continuation lines are
  // appended to the right one. It is null outside both.
  std::string line, id, plural, *field = nullptr;
  while (std::getline(in, line)) {
    // from is the index of the opening quote; the closing quote must be the last character of the
    // line. For msgid "moves", 13 characters with the quote at 6, substr(7, 5) gives moves.
    auto quoted = [&](size_t from) { return line.substr(from + 1, line.size() - from - 2); };
    if (line.starts_with("msgid ")) {
      id = quoted(6), plural.clear(), field = &id;
    } else if (line.starts_with("msgid_plural ")) {
      plural = quoted(13), field = &plural;
    } else if (line.starts_with("\"") && field) {
      *field += quoted(0);
    } else if (line.starts_with("msgstr")) {
      field = nullptr;
      // The header entry has an empty id, and its msgstr must stay as it is for the catalogue to
      // parse.
      if (!id.empty()) {
        // msgstr and msgstr[0] take the singular, msgstr[1] the plural: with the plural "moves",
        // msgstr[1] "" becomes msgstr[1] "⟦moves⟧".
        const bool second = line.starts_with("msgstr[1]");
        line = line.substr(0, line.find(' ')) + " \"⟦" + (second ? plural : id) + "⟧\"";
      }
    }
    if (line.starts_with("\"Plural-Forms")) continue;  // the template's is a placeholder
    // Quoted lines pass only in the header, where id is empty, or while an id or plural is being
    // read. Those continuing a replaced msgstr are dropped, as they would add to the bracketed
    // text.
    if (!line.starts_with("\"") || id.empty() || field) out << line << "\n";
  }
  return out.str();
}

// Letters outside the ⟦...⟧ of a shown text.
std::string Untranslated(const std::string& text) {
  // Works on bytes: each bracket is three bytes in UTF-8, so i += 2 and the loop's own step pass
  // it. Digits and punctuation are ignored, so "⟦moves⟧ 12" gives "" and "Level ⟦x⟧" gives
  // "Level". The cast matters because isalpha is undefined for negative values.
  std::string outside;
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "⟦") == 0) ++depth, i += 2;
    else if (text.compare(i, 3, "⟧") == 0) --depth, i += 2;
    else if (depth == 0 && std::isalpha(static_cast<unsigned char>(text[i]))) outside += text[i];
  }
  return outside;
}

TEST(Language, EveryTextOnEveryPageComesFromTheCatalogue) {
  std::string error;
  std::optional<engine::Catalog> brackets = engine::Catalog::FromPo(BracketCatalogue(), &error);
  ASSERT_TRUE(brackets) << error << "\n" << BracketCatalogue().substr(0, 3000);
  SystemTags system({});
  Started s(3, 1234);
  s.h->prefs().SetInt("best1", 9);
  s.h->prefs().SetInt("best2", 12);
  s.Begin();
  Game& game = s.game();
  // Begin has already chosen a language by now, so the brackets replace its catalogue afterwards,
  // and ShowInLanguage redraws the texts already on screen.
  engine::UseCatalog(std::make_shared<const engine::Catalog>(*brackets), "de");
  game.ShowInLanguage();
  // One move is made so that the restart page has something to lose and asks its question.
  int from = -1, to = -1;
  ASSERT_TRUE(FindMove(game, from, to));
  s.h->TapPost(from);
  s.h->TapPost(to);
  ASSERT_TRUE(s.h->RunUntil(AllLanded, 120));

  auto check = [&](const std::string& page) {
    SCOPED_TRACE(page);
    s.h->Frames(3);
    engine::SceneObject* canvas = engine::Find("Canvas");
    ASSERT_TRUE(canvas);
    int seen = 0;
    // Hidden and empty texts are not counted. The walk up through the parents also leaves out a
    // label whose own name is neutral but which sits under a language button.
    auto look = [&](const std::string& text, engine::SceneObject* on) {
      if (!on->activeInHierarchy() || text.empty()) return;
      // The languages' own names are the one text no catalogue translates.
      for (engine::SceneObject* o = on; o; o = o->parent())
        if (o->name.starts_with("language")) return;
      ++seen;
      EXPECT_EQ(Untranslated(text), "") << on->name << " shows \"" << text << "\"";
    };
    for (engine::Text* t : canvas->GetComponentsInChildren<engine::Text>(true)) look(t->text, t->sceneObject());
    for (engine::RichText* t : canvas->GetComponentsInChildren<engine::RichText>(true)) look(t->text, t->sceneObject());
    // Without this a page that failed to open, or showed nothing, would pass unexamined.
    EXPECT_GT(seen, 2);
  };
  check("game");
  struct PageCase {
    const char* name;
    std::function<void()> open;
  };
  const PageCase pages[] = {
      {"restart", [&] { game.AskRestart(); }},
      {"settings", [&] { game.ShowPage("settings", true); }},
      {"language", [&] { game.OnLanguageButton("language"); }},
      {"statistics", [&] { game.ShowStatistics(); }},
      {"store", [&] { game.ShowStore(); }},
      {"daily", [&] { game.ShowDaily(); }},
      {"custom", [&] { game.ShowCustom(); }},
      {"map", [&] { game.OpenMap(); }},
      {"tutorial", [&] { game.ShowPage("tutorial", true); }},
      {"ending", [&] { game.ShowMovesOnEnding(); game.ShowPage("ending", true); }},
  };
  // Makes a page added to the game fail here until it gets an entry above; "game" is exempt
  // because it was checked on its own.
  for (const auto& [name, page] : game.ui.pages) {
    const bool listed = name == "game" || std::any_of(std::begin(pages), std::end(pages),
                                                      [&](const PageCase& c) { return name == c.name; });
    EXPECT_TRUE(listed) << "the page \"" << name << "\" is not looked at";
  }
  for (const PageCase& p : pages) {
    // Back to the game page alone before each case, so texts of the page before are not examined
    // under this one's name. Null entries are skipped.
    for (const auto& [name, o] : game.ui.pages)
      if (o) game.ShowPage(name, name == "game");
    p.open();
    check(p.name);
  }
}

}  // namespace
}  // namespace hoopsort::testing
