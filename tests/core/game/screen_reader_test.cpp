// What a screen reader is told, on the real scenes: the posts and buttons a
// tap can reach, labelled; a level played through the reader's own taps,
// with each move, refusal and the ending told.
#include "ui/screen_reader.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/screen.h"
#include "engine/locale/catalog.h"
#include "engine/locale/locale.h"
#include "tests/core/game/play_helpers.h"

namespace hoopsort::testing {
namespace {

bool Has(const std::vector<std::string>& lines, const std::string& wanted) {
  return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

const ReaderControl* Labelled(const std::vector<ReaderControl>& controls, const std::string& label) {
  for (const ReaderControl& c : controls)
    if (c.label == label) return &c;
  return nullptr;
}

// Speaks `language` from its catalogue in the sources while it lives.
struct Speaking {
  explicit Speaking(const std::string& language) {
    std::ifstream in(std::filesystem::path(HOOPSORT_SOURCE_DIR) / "assets/locale" / (language + ".po"));
    std::stringstream po;
    po << in.rdbuf();
    std::string error;
    std::optional<engine::Catalog> catalog = engine::Catalog::FromPo(po.str(), &error);
    EXPECT_TRUE(catalog || language == "en") << language << ": " << error;
    engine::UseCatalog(catalog ? std::make_shared<const engine::Catalog>(std::move(*catalog)) : nullptr, language);
  }
  ~Speaking() { engine::UseCatalog(nullptr, "en"); }
};

TEST(PostLabels, NameTheHoopsFromTheBottomAndTheRoomLeftInTheLanguageShown) {
  struct Case {
    std::string language;
    std::array<std::string, 6> labels;  // posts 1 to 4, post 1 with its top hoop lifted, post 5
  };
  const Case cases[] = {
      {"en",
       {"post 1: red, red, blue; 1 place free", "post 2: empty; 3 places free", "post 3: dark green, dark green; full",
        "post 4: yellow; 5 places free", "post 1: red, red; 1 place free; its blue hoop is lifted", ""}},
      // German's colours are nouns; Russian counts in three forms (1, 3, 5)
      // and its colours agree with the neuter hoop; Japanese lists with its
      // own marks.
      {"de",
       {"Stab 1: Rot, Rot, Blau; 1 Platz frei", "Stab 2: leer; 3 Plätze frei", "Stab 3: Dunkelgrün, Dunkelgrün; voll",
        "Stab 4: Gelb; 5 Plätze frei", "Stab 1: Rot, Rot; 1 Platz frei; sein Ring in Blau ist angehoben", ""}},
      {"ru",
       {"стержень 1: красное, красное, синее; свободно 1 место", "стержень 2: пусто; свободно 3 места",
        "стержень 3: тёмно-зелёное, тёмно-зелёное; заполнен", "стержень 4: жёлтое; свободно 5 мест",
        "стержень 1: красное, красное; свободно 1 место; его синее кольцо поднято", ""}},
      {"ja",
       {"ポール1: 赤、赤、青。空き1か所", "ポール2: 空。空き3か所", "ポール3: 深緑、深緑。満杯", "ポール4: 黄色。空き5か所",
        "ポール1: 赤、赤。空き1か所。青のリングを持ち上げ中", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Speaking speaking(c.language);
    Board board = Board::FromColors({4, 3, 2, 6}, {{BallColor::Red, BallColor::Red, BallColor::Blue},
                                                   {},
                                                   {BallColor::DarkGreen, BallColor::DarkGreen},
                                                   {BallColor::Yellow}});
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PostLabel(board, i), c.labels[i]);
    ASSERT_NE(board.Lift(0), kNoHoop);
    EXPECT_EQ(PostLabel(board, 0), c.labels[4]);
    EXPECT_EQ(PostLabel(board, 4), c.labels[5]);
  }
}

TEST(ScreenReader, PlaysALevelByItsLabelledControlsAndTellsEveryStep) {
  Started s(1);
  s.Begin();
  Game& game = s.game();
  ReaderNarrator narrator;
  const std::vector<std::string> opening = narrator.Step(game);
  ASSERT_EQ(opening.size(), 1u);
  EXPECT_NE(opening[0].find("level 1"), std::string::npos) << opening[0];

  ReaderView view = DescribeForReader(game);
  ASSERT_EQ(static_cast<int>(view.posts.size()), game.board.PostCount());
  for (int i = 0; i < game.board.PostCount(); ++i) {
    const ReaderControl& post = view.posts[i];
    EXPECT_EQ(post.label, PostLabel(game.board, i));
    // The control lies over the post as drawn: its middle is where a touch
    // on the post lands.
    const engine::Vec2 tap = s.h->ToScreen(s.h->PostPoint(i));
    const float y = static_cast<float>(engine::Screen::height()) - tap.y;
    EXPECT_TRUE(tap.x > post.x && tap.x < post.x + post.width && y > post.y && y < post.y + post.height)
        << post.label;
  }
  EXPECT_NE(Labelled(view.buttons, "hint"), nullptr);
  EXPECT_NE(Labelled(view.buttons, "menu"), nullptr);
  EXPECT_NE(view.status.find("level 1"), std::string::npos) << view.status;

  // The level's moves, by the reader's taps alone.
  const SolveResult solved = Solve(game.board.Position());
  ASSERT_EQ(solved.status, SolveStatus::Solved);
  std::vector<std::string> told;
  for (const SolveMove& m : solved.path) {
    ASSERT_TRUE(game.board.Settled() || s.h->RunUntil([&] { return game.board.Settled(); }, 120));
    ReaderTapPost(game, m.from);
    EXPECT_EQ(ReaderTapPost(game, m.to), "");
    for (const std::string& line : narrator.Step(game)) told.push_back(line);
    s.h->Frames(2);
  }
  ASSERT_TRUE(s.h->RunUntil([&] { return game.completed; }, 300));
  for (const std::string& line : narrator.Step(game)) told.push_back(line);
  ASSERT_EQ(told.size(), solved.path.size() + 1) << ::testing::PrintToString(told);
  const SolveMove first = solved.path.front();
  EXPECT_NE(told.front().find(" hoop from post " + std::to_string(first.from + 1) + " to post " +
                              std::to_string(first.to + 1)),
            std::string::npos)
      << told.front();
  const int par = game.par;
  EXPECT_TRUE(Has(told, "level 1 solved in " + std::to_string(solved.moves) + (solved.moves == 1 ? " move" : " moves") +
                            ", par " + std::to_string(par) + ", 3 stars"))
      << ::testing::PrintToString(told);
  EXPECT_TRUE(DescribeForReader(game).posts.empty()) << "the solved board takes no taps";

  // The ending's own buttons are reachable once it shows.
  EXPECT_TRUE(s.h->RunUntil([&] { return Labelled(DescribeForReader(game).buttons, "next level") != nullptr; }, 600));
  const ReaderView ending = DescribeForReader(game);
  const ReaderControl* next = Labelled(ending.buttons, "next level");
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(ReaderPress(next->id));
  s.h->Frames(30);
  EXPECT_NE(narrator.Step(game).front().find("level 2"), std::string::npos);
}

TEST(ScreenReader, TellsARefusalAndAnUndoAndPressesOnlyWhatATapCouldReach) {
  Started s(10);
  s.Begin();
  Game& game = s.game();
  ReaderNarrator narrator;
  narrator.Step(game);
  // Lift from a post and try one that is full: refused, the hoop goes back.
  int from = -1, full = -1;
  for (int i = 0; i < game.board.PostCount(); ++i) {
    if (game.board.Full(i) && full < 0) full = i;
    else if (game.board.CanLift(i) && from < 0) from = i;
  }
  ASSERT_TRUE(from >= 0 && full >= 0) << "level 10 has a full post and another to lift from";
  {
    const std::string colour = ColourName(game.board.ColorOf(game.board.hoops[from].back()));
    EXPECT_EQ(ReaderTapPost(game, from), "lifted the " + colour + " hoop of post " + std::to_string(from + 1));
    EXPECT_EQ(ReaderTapPost(game, full), "post " + std::to_string(full + 1) + " is full; the " + colour +
                                             " hoop went back onto post " + std::to_string(from + 1));
    s.h->Frames(30);
    EXPECT_TRUE(narrator.Step(game).empty()) << "a hoop put back is no move";
  }

  const SolveResult solved = Solve(game.board.Position());
  ASSERT_EQ(solved.status, SolveStatus::Solved);
  ASSERT_GE(solved.path.size(), 2u);
  ReaderTapPost(game, solved.path[0].from);
  ReaderTapPost(game, solved.path[0].to);
  ASSERT_TRUE(s.h->RunUntil([&] { return game.board.Settled(); }, 120));
  ASSERT_EQ(narrator.Step(game).size(), 1u);
  const ReaderControl* undo = Labelled(DescribeForReader(game).buttons, "undo");
  ASSERT_NE(undo, nullptr);
  EXPECT_TRUE(ReaderPress(undo->id));
  ASSERT_TRUE(s.h->RunUntil([&] { return game.board.moves.empty() && game.board.Settled(); }, 120));
  EXPECT_EQ(narrator.Step(game), std::vector<std::string>{"move taken back"});
  EXPECT_FALSE(ReaderPress("button 100000"));
  EXPECT_FALSE(ReaderPress("post 1"));

  // Under the store page the game page's buttons are out of reach.
  ASSERT_TRUE(s.h->PressButton("store"));
  s.h->Frames(30);
  const ReaderView store = DescribeForReader(game);
  EXPECT_EQ(Labelled(store.buttons, "undo"), nullptr);
  EXPECT_NE(Labelled(store.buttons, "skin 1, in use"), nullptr);
  EXPECT_TRUE(store.posts.empty() || !game.interactable);
}

TEST(ScreenReader, TellsALiftARefusalAndUndosInTheLanguageShown) {
  Started s(10);
  s.Begin();
  Game& game = s.game();
  Speaking russian("ru");
  ReaderNarrator narrator;
  narrator.Step(game);
  int from = -1, full = -1;
  for (int i = 0; i < game.board.PostCount(); ++i) {
    if (game.board.Full(i) && full < 0) full = i;
    else if (game.board.CanLift(i) && from < 0) from = i;
  }
  ASSERT_TRUE(from >= 0 && full >= 0);
  const std::string colour = ColourName(game.board.ColorOf(game.board.hoops[from].back()));
  EXPECT_EQ(ReaderTapPost(game, from), colour + " кольцо со стержня " + std::to_string(from + 1) + " поднято");
  EXPECT_EQ(ReaderTapPost(game, full), "стержень " + std::to_string(full + 1) + " заполнен; " + colour +
                                           " кольцо вернулось на стержень " + std::to_string(from + 1));
  s.h->Frames(30);

  // Two moves taken back within one look are told as one line, in the
  // plural form of 2.
  const SolveResult solved = Solve(game.board.Position());
  ASSERT_EQ(solved.status, SolveStatus::Solved);
  ASSERT_GE(solved.path.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(s.h->RunUntil([&] { return game.board.Settled(); }, 120));
    ReaderTapPost(game, solved.path[k].from);
    ReaderTapPost(game, solved.path[k].to);
  }
  ASSERT_TRUE(s.h->RunUntil([&] { return game.board.Settled(); }, 120));
  ASSERT_EQ(narrator.Step(game).size(), 2u);
  for (int k = 0; k < 2; ++k) {
    const ReaderControl* undo = Labelled(DescribeForReader(game).buttons, "отменить ход");
    ASSERT_NE(undo, nullptr) << "the undo button is named in Russian";
    EXPECT_TRUE(ReaderPress(undo->id));
    ASSERT_TRUE(s.h->RunUntil([&] { return game.board.moves.size() == 1u - k && game.board.Settled(); }, 120));
  }
  EXPECT_EQ(narrator.Step(game), std::vector<std::string>{"отменено 2 хода"});
}

}  // namespace
}  // namespace hoopsort::testing
