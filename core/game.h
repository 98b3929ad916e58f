#pragma once
// Game: the one controller behaviour of the scene. It counts the level files,
// builds the UI registry, starts levels, runs the per-frame move engine and
// the ending, the store and the rewards. Its operations are defined in
// several files, one per concern (core/game_level.cpp, play/..., ui/...).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/board.h"
#include "play/assist.h"
#include "puzzle/puzzle_maker.h"
#include "puzzle/solver.h"
#include "engine/locale/locale.h"
#include "core/hoop.h"
#include "puzzle/level_data.h"
#include "core/level_loading.h"
#include "core/post.h"
#include "ui/level_map_layout.h"
#include "engine/math/math.h"
#include "engine/prefs/preferences.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "puzzle/kept_position.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "ui/daily_record.h"
#include "ui/gem_wallet.h"
#include "ui/scene_language.h"
#include "ui/ui_registry.h"

namespace engine {
struct TouchPoint;
class Button;
class Camera;
class Image;
class RichText;
class SceneObject;
class Text;
}

namespace hoopsort {

class Game : public engine::BehaviourOf<Game> {
 public:
  using Post = hoopsort::Post;
  using Hoop = hoopsort::Hoop;
  using BallColor = hoopsort::BallColor;
  using Data = hoopsort::Data;
  using V2 = hoopsort::V2;

  // Set in the scene.
  std::vector<engine::Color> hoopColorValues;  // one per BallColor value 0..11
  engine::Color buttonColor{1.0f};
  engine::Color disabledColor{0.5f, 0.5f, 0.5f, 1.0f};
  engine::Color brown{0.45f, 0.3f, 0.15f, 1.0f};

  // Levels.
  int levelCount = 0;
  // A level number asked for by name (a designer's "--levels DIR --level N"):
  // it plays its own file whenever the folder has it, the last file included,
  // where the usual rule would draw a random earlier level. 0: none.
  int askedLevel = 0;

  // The level's board: the one record of where every hoop is, what is held
  // and flying, and the moves made. The posts and hoops of the scene are its
  // view, found by index and id (Post::pool[i], Hoop::pool[id]).
  Board board;
  // Counts the level starts. Routines and tweens of a level hold a ticket
  // and do nothing once a later level has started (restart, next, skip).
  uint64_t generation = 0;
  struct LevelTicket {
    engine::Ref<Game> game;
    uint64_t generation = 0;
    // The game, while the level the ticket was taken in is still on.
    Game* Get() const { return game && game->generation == generation ? game.Get() : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
  };
  LevelTicket Ticket() { return {engine::Ref<Game>(this), generation}; }

  // The number of the level on the board (shown as "level N").
  int level = 0;

  // Move engine.
  engine::Ref<engine::Camera> camera;
  bool interactable = true;
  // The level on the board is solved. From its solving frame until the next
  // level starts, nothing plays it again: it was passed and paid at the
  // solve, RestartLevel refuses, and the only way on is ToNextLevel.
  bool completed = false;
  // The scene records behind the board's move state; null when none.
  Post* activePost() const;     // the post the held hoop came from
  Post* receivingPost() const;  // the destination of the latest drop
  Hoop* heldHoop() const;

  // Store.
  bool createdShopItems = false;
  bool rolling = false;  // a random unlock's roll is running; the items wait

  // The canvas's elements by key (ui/ui_registry.h), found again at every
  // scene start; the page, text and button calls below are its.
  UiRegistry ui;

  void EstablishUI();

  // Languages (ui/language_page.cpp): every text in the language chosen on
  // the menu, else the system's (ui/language_page.h).
  void StartLanguage();
  // Shows every text in `code` at once: the scene's, and the ones the code
  // writes wherever they show.
  void UseLanguage(std::string_view code);
  // The same in the catalogue in use now (engine/locale/locale.h).
  void ShowInLanguage();
  void ShowLanguageButtons();
  bool OnLanguageButton(const std::string& name);
  // The level's title on the board ("level 12", "daily ...").
  void ShowLevelTitle();
  engine::SceneObject* page(std::string_view name) const { return ui.page(name); }
  void ShowPage(std::string_view name, bool visible) { ui.ShowPage(name, visible); }
  bool PageShown(std::string_view name) const { return ui.PageShown(name); }
  // A dialog over the board is open (the settings, the restart question):
  // it takes every press and the board takes none.
  bool DialogOpen() const;
  void text(std::string_view name, std::string_view value) { ui.text(name, value); }
  void text(std::string_view name, const char* value) { ui.text(name, value); }
  void text(std::string_view name, bool active) { ui.text(name, active); }
  std::vector<engine::SceneObject*> image(std::string_view name) const { return ui.image(name); }
  void button(std::string_view name, bool active) { ui.button(name, active); }
  std::vector<engine::SceneObject*> button(std::string_view name) const { return ui.button(name); }
  // The gems the player has to see and to spend: the stored count less the
  // gems of a reward that are paid already and still fly to the counter.
  int Gems() const;
  // The counters and every control that depends on the gem count.
  void UpdateGems();

  // Button dispatcher (ui/button_dispatcher.cpp).
  void OnButton(engine::SceneObject* go);
  // The restart button: at once when no move would be lost, otherwise the
  // restart question first ("restart level" restarts, "keep playing" not).
  void AskRestart();
  engine::Routine Wait();

  // Store and unlocks (ui/store.cpp).
  void ShowStore();
  void HideStore();
  void UpdateUnlocks();
  void UpdateUnlockButtons();
  bool IsUnlocked(int index);
  void SetUnlocked(int index);
  void UnlockRandom();                          // the "unlock random" press
  void StoreItemPress(engine::SceneObject* item);  // a "paperunlock (N)" press

  // Level set-up and lifecycle (core/game_level.cpp).
  void Start() override;  // the creation step
  void StartLevel();
  // The level on the board from its start again (restart, a skin chosen);
  // nothing once it is solved.
  void RestartLevel();
  // A page over the board is open (store, settings, a restart's question, the map).
  bool OverlayOpen() const;
  // Says once on screen that progress cannot be saved, when so: at the start,
  // or from the frame a write fails, as soon as the game page shows
  // (ui/save_notice.cpp).
  void ShowSaveNotice();
  bool saveNoticeShown = false;
  // Leaves the level on the board for the next one: a solved level was
  // passed at its solve, one left unsolved (a skip) is passed now, unpaid.
  void ToNextLevel();
  // The stored level once the level on the board is passed: the one after
  // it, or where the player already got further.
  int NextStoredLevel() const;
  // The level on the board: the one replayed, or else the frontier (the
  // stored "level").
  int PlayedLevel() const;
  // The levels that play their own file (1..this); later ones draw an
  // earlier file at random, which is stored for the level ("drawn"N) so it
  // plays the same file again, on a restart or a replay.
  int OwnFileLevels() const;
  std::optional<Data> GetData(int levelNum);
  // The level to build as levelNum: GetData's, when `levelCheck` finds it
  // playable; a refused one is logged with the reason and gives nothing.
  std::optional<Data> GetPlayableData(int levelNum);
  // `data` (the level built as levelNum from playedFile) when `levelCheck`
  // finds it playable; a refused one is logged and gives nothing.
  std::optional<Data> CheckPlayable(std::optional<Data> data, int levelNum);
  LevelCheck levelCheck;  // set by the session; empty plays whatever decodes

  // Levels off the level files (core/offered_level.cpp): a level given by a
  // code, a daily puzzle, a custom puzzle, and a replay along the best line.
  // While one is on the board the stored level number and the level files'
  // best counts stay as they were, and it pays gems only when it is today's
  // daily solved for the first time. Restart plays it again; next level (or
  // a skip) goes back to the stored level.
  enum class OfferKind { Shared, Daily, Custom };
  struct OfferedLevel {
    OfferKind kind = OfferKind::Shared;
    Data level;
    int par = -1;                 // proven, when known
    std::vector<SolveMove> line;  // an optimal line, when known
    int64_t day = 0;              // a daily's day (days since 1970-01-01)
  };
  std::optional<OfferedLevel> offered;
  std::string playCode;  // a code to play once the game has started
  void PlayOffered(OfferedLevel level);
  // Plays the level of a code when it decodes and can be played; otherwise
  // says why on screen and in the log and leaves the board as it is.
  bool PlayCode(std::string_view code);
  // The level on the board pays gems when solved.
  bool LevelPays() const;
  // The level on the board as a code, and the link that opens it.
  std::string LevelCodeText() const;
  // A line for a minute on the game page (a refused code, a puzzle that
  // could not be made).
  void SayOnScreen(std::string_view line);
  // Unix seconds now; tests set their own clock.
  std::function<int64_t()> clock;
  int64_t Today() const;  // days since 1970-01-01, UTC
  // Where a shared link points (the web page's address, without its "#").
  // Where a link points: the web page's address (a link is then
  // linkBase + "#play=" + code); empty on the desktop, whose link is the
  // command line that opens the code.
  std::string linkBase;
  std::string LevelLink() const;
  // "daily 2027-01-04", "shared level", "custom puzzle".
  std::string OfferTitle() const;

  // The daily puzzle (ui/daily_page.cpp): the calendar page of a month with
  // the days solved and their stars, the streak, and the share text of a
  // solved daily.
  DayRecord DailyRecordOf(int64_t day) const;
  int DailyStreak() const;
  void ShowDaily();     // the calendar page, at the month of calendarMonth
  void ShowCalendar();  // its cells and counts afresh
  // Plays that day's puzzle: today's, or a missed day's (paying nothing and
  // not counting for the streak); a day to come is not played.
  void PlayDaily(int64_t day);
  // At the solving frame of a daily: the day's stars and the longest
  // streak, to store with the rest of the solve.
  std::vector<engine::PreferenceWrite> DailySolveWrites() const;
  // "hoopsort daily 2027-01-04 · 23 moves · par 23 · ★★★" for the daily
  // just solved; empty for any other level.
  std::string DailyShareText() const;
  bool OnDailyButton(const std::string& name);
  int64_t calendarMonth = 0;  // a day of the month the calendar shows

  // The custom puzzle page (ui/custom_page.cpp).
  PuzzleChoice customChoice;
  void ShowCustom();
  void MakeCustom();
  bool OnCustomButton(const std::string& name);

  // "watch the best" (play/watch_best.cpp): the level played again from its
  // start along an optimal line, the game's own flights at double speed,
  // then back to the ending.
  void WatchBest();
  bool watchingBest = false;

  // The ending page's parts for levels off the files: the share button of a
  // daily, the code and link of a custom or shared level.
  void ShowOfferOnEnding();


  // The level start (core/board_view.cpp): `board` from the level's data,
  // then the scene's posts and hoops (in skin `skin`) from the board.
  void StartBoard(const Data& level, int skin);
  // The scene's posts take their hoop lists from `board` (after every change).
  void SyncBoardView();

  // Move engine (play/move_engine.cpp): the per-frame step and its three
  // touch handlers.
  void Update() override;
  void TouchBegan(const engine::TouchPoint& t);
  // The post a tap at this screen point is for (an index of Post::pool):
  // the one drawn there, else the nearest within its reach (see
  // play/tap_targets.h); kNoPost for none.
  int PostAtScreen(engine::Vec2 screen) const;
  void TouchDragged(const engine::TouchPoint& t);
  void TouchReleased();
  // A tap on `post` (an index of Post::pool): lifts its top hoop when nothing
  // is held, otherwise drops the held hoop by the tap rule (back onto its own
  // post, or onto this one). Touches and the keyboard both move hoops
  // through it.
  void TapPost(int post);
  void TapPost(Post* post);
  // The board's held hoop goes to `drop`, with its flight.
  void DropHeld(DropTarget drop);

  // Hoop flights (play/hoop_flights.cpp), by post index and hoop id.
  void OutOfPost(int post, HoopId hoop);
  void ToPostShort(int post, HoopId hoop);
  void ToPost(int post, HoopId hoop);
  void HapticMed();
  // Every hoop flying to `post` lands there now, in the order sent, so a tap
  // on it is taken at once: the hoops under the last stand in their places,
  // the last one stays where it is for the lift that follows. False when
  // none was flying there.
  bool LandFlightsTo(int post);

  // Undo (play/undo.cpp): takes back the latest move. A held hoop is put
  // back first, a flight under way lands first; nothing at the level's start
  // or once it is solved. Unlimited within a level; a restart clears it.
  void Undo();
  // The undo button takes a press: a move was made and the level is not
  // solved. The board may still be moving (Board::CanUndo says no then); the
  // undo waits for it to settle.
  bool CanQueueUndo() const;
  int undos = 0;  // used in this level

  // Hints and the dead-end notice (play/hints.cpp). The position on the
  // board is searched a slice per frame (HintSearch); a hint shows the first
  // move of a solution from it, a position without one says so. The move is
  // of an optimal solution when Analysis()->optimal says so (proven, or on
  // the latest proven line); on big boards far from any proven line the
  // search may only find a good solution, and then the hint is its first move.
  void Hint();
  int hints = 0;                        // asked for in this level
  std::optional<BoardMove> shownHint;   // the move the hint marks now
  // The search behind hints and the dead-end check (play/assist.h).
  Assist assist;
  // What the search knows of the position now; null while it runs.
  const SolveResult* Analysis() const;
  // While a hint shows, the tutorial's hand points at the hoop to lift and
  // then glides to the post to drop it on, until the next touch. Where its
  // fingertip points (world), when it shows a hint.
  std::optional<engine::Vec3> HintHandTip() const;

  // Moves against par (ui/moves_par.cpp).
  int par = -1;  // the level's optimal move count; -1 until known
  int MovesMade() const { return static_cast<int>(board.moves.size()); }
  void UpdateMoveTexts();
  // At the solving frame: the ending page's counts, and the best one stored.
  void ShowMovesOnEnding();
  // The ending's lines under its result, one under another, none left empty.
  void StackEndingLines();
  static constexpr float kEndingLineGap = 2.0f;  // canvas units between two lines' boxes
  // The optimal move counts of the shipped level files and a line of that
  // many moves, by file name, from their manifest; and the file the level on
  // the board came from (0 = none).
  struct ManifestPar {
    int moves = -1;
    std::vector<SolveMove> line;  // empty when the manifest records none
    std::string element;          // what the level brings in first, if anything
  };
  std::map<std::string, ManifestPar, std::less<>> manifestPars;
  int playedFile = 0;

  // Replay (ui/replay.cpp). A replay plays a passed level again: it never
  // moves the frontier, pays no gems, cannot be skipped by a video, and
  // keeps a better best count (and the stars it brings). Leaving it (the
  // map, home, or the ending's next button) goes back to the frontier.
  int replayLevel = 0;  // the level replayed; 0 = playing the frontier
  bool replaying() const { return replayLevel > 0; }
  // The level on the board is not the frontier's: a replay, or a level off
  // the files (Game::offered). Neither moves the frontier nor keeps a
  // position in its place.
  bool OffTheFrontier() const { return replaying() || offered.has_value(); }
  void StartReplay(int level);
  // The map page (ui/level_map.h) from the game or settings page, and back.
  void OpenMap();
  // Back from the map: a replay ends and the frontier starts; otherwise the
  // level that was on the board carries on.
  void LeaveMap();
  MapFacts ReadMapFacts() const;
  // The stars of the level just solved: what its best gave before, and now.
  int starsBefore = 0;
  int starsNow = 0;
  int bestBefore = 0;  // the best count before this solution; 0 = none

  // Hooks for sounds and other listeners: called when an undo starts its
  // flight and when a hint is shown.
  std::function<void()> onUndo;
  std::function<void()> onHint;
  // Called when a solve has passed a level (its write is done).
  std::function<void()> onLevelPassed;

  // Resume after a quit (play/resume.cpp). The level in play is kept in the
  // preferences with every move, undo and hint, in one write together with
  // `counted` (the statistics that step adds to) and the time played so far;
  // a level start finds it again and plays on from the same position, with
  // its history, counts and hints. A solve, a restart or another level
  // drops it.
  void KeepPosition(std::vector<engine::PreferenceWrite> counted = {});
  // Drops the kept position, in one write with `with`.
  void DropKeptPosition(std::vector<engine::PreferenceWrite> with = {});
  // Time played and not stored yet; whole seconds go with the next write.
  float unsavedPlaySeconds = 0.0f;
  void CountPlayTime(float seconds);
  std::vector<engine::PreferenceWrite> PlayTimeWrites();

  // Refusals (ui/refusals.cpp): what the game will not do shows itself.
  // `what` (a button, a store item) shakes by `amplitude` of its parent's
  // units, `line` shows for a moment on the page's line for it ("said"),
  // with the refusal's sound and a light pulse.
  void Refuse(engine::SceneObject* what, float amplitude, std::string_view line);
  // The same for post `post` (an index of Post::pool), whose glass shakes.
  void RefusePost(int post, std::string_view line);
  // Shows `line` on the pages' "said" line for `seconds`.
  void Say(std::string_view line, float seconds = kSaySeconds);
  static constexpr float kSaySeconds = 1.8f;
  static constexpr float kKeyHintSeconds = 4.0f;
  static constexpr std::string_view kKeyHint = engine::TrMark("keys 1, 2, 3 ... pick posts from the top left; Esc: menu");
  static constexpr float kPostShake = 0.08f;    // world units
  static constexpr float kButtonShake = 12.0f;  // canvas units

  // The statistics page and the backup buttons of the settings page
  // (ui/progress_pages.cpp).
  void ShowStatistics();
  void ExportProgress();
  void ImportProgress();
  // An import of backup `text` (from `from`): replaces the progress when the
  // file passes every check and starts the level it holds; says either way
  // under the settings card.
  void ApplyImport(const std::string& text, const std::string& from);
  void MenuNote(std::string_view line);
  // The settings page's install button (ui/install_offer.cpp): shown while
  // the platform has an install to offer, and kept in step with it while
  // the page is open; a press opens the browser's install dialog, or says
  // how to install from the browser's menu.
  void ShowInstallOffer();
  void PressInstall();
  int shownInstallOffer = -1;  // the AppInstall::Offer the button shows
  // The line under the card as the page opens: the way to install from the
  // browser's menu where that is the way, else the storage's note.
  std::string MenuOpeningNote() const;
  // The par of level `level` when known, else -1.
  int ParOfLevel(int level) const;

  // Level completion (play/level_completion.cpp). At the solving frame the
  // level is passed in one write: its gems (one a hoop), the stored level
  // moved on and its best count, so a quit, a crash or a reload on the
  // ending neither replays nor repays it. True when the solve moved the
  // player's furthest level on (the first time this level was solved).
  bool PassLevel();
  // The ending of the level passed; `firstPass` as PassLevel says.
  engine::Routine End(bool firstPass);
  engine::Routine Confetti();
  // The ending takes the board's place: the level title, its paper tag and
  // the posts with their hoops go (the next level builds them afresh).
  void ClearBoardForEnding();
  // Once the ending's gems have landed: the next-level button shows, and
  // the first pass of the rating level asks for a rating over it.
  void OpenWayOn();
  static constexpr int kRatingLevel = 3;

  // Gem rewards (ui/gem_rewards.cpp).
  // One gem per hoop when `pays`; otherwise only the way on opens.
  void RewardGemsForLevel(bool pays = true);
  void RewardGems(int amt);
  // Fast play's reward: the gems of the level (when `pays`) counted into the
  // counter at once, with one tick.
  void CountRewardAtOnce(bool pays);
  void HapticLight();
  // The gems of rewards still flying to the counter (ui/gem_wallet.h). A
  // pause (the phone's home button, a hidden page) or a quit pays what they
  // owe into the stored count at once.
  GemWallet wallet;
  void LandRewardGem();
  void PayGemsOwed();
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  // Per frame, before touches: a pending undo, the search, the hint marks.
  void StepAssist();
  void RunPendingUndo();
  void AnalyseBoard();
  void ShowAnalysis();
  void ClearHint();
  void UpdateHintMarks();
  void ShowHintHand();
  void UpdateHintHand();
  // On the first level, the hand points under the post to lift from, then
  // under the post to drop on.
  void UpdateTutorialHand();
  void PutHandBack();
  void ShowNotice(std::string_view line);
  void StartAssist();  // a level start: history, search and marks afresh
  // The manifest's line for the level on the board, taken as its proven
  // line when it sorts this board in par moves.
  void AdoptManifestLine(const std::vector<SolveMove>& line);
  std::string keptStart_;  // StartPrint of the level's board as built
  bool ratingDue_ = false;  // the ending on screen asks for a rating once its gems land
  SceneLanguage sceneLanguage_;
  uint64_t saying_ = 0;
  bool emptyBoardPress_ = false;  // the touch down now began on empty board under a held hoop  // counts the lines said; a later one outlives an earlier one's timer
  bool undoPending_ = false;
  engine::Ref<engine::SceneObject> hintMarker_;
  engine::Ref<engine::SceneObject> glowing_;
  // The glowing hoop's renderers and the materials they had: the glow draws
  // them with copies of their own, so no material shared with other hoops or
  // badges is tinted, and clearing the hint gives them back.
  struct GlowedRenderer {
    engine::Ref<engine::MeshRenderer> renderer;
    std::vector<engine::MaterialPtr> materials;
  };
  std::vector<GlowedRenderer> glowed_;
  void Glow(engine::SceneObject* hoop);
  void EndGlow();
  // The tutorial's hand, borrowed by a hint: where it stood and whether it
  // showed before, and when the hint took it.
  engine::Ref<engine::SceneObject> hintHand_;
  engine::Vec3 handHome_{0.0f};
  bool handWasActive_ = false;
  float handShownAt_ = 0.0f;
  // The kept position of level `levelNum`, when one is stored for it (one
  // of another level is dropped).
  std::optional<KeptPosition> KeptFor(int levelNum);
  // The kept level's file, decoded and checked as a level start does.
  std::optional<Data> GetKeptData(const KeptPosition& kept);
  // Plays the kept moves on the board just built; false (and the board as
  // built) when they do not replay on it.
  bool RestoreKept(const KeptPosition& kept);
  // Shows or hides every post and hoop of the level (store, settings).
  static void SetBoardVisible(bool visible);
  // The landing of a drop; the board knows where the hoop was sent.
  engine::Routine Move(HoopId hoop);
  engine::Routine MakeDailyAhead();
  std::optional<std::pair<int64_t, MadePuzzle>> dailyAhead_;
  uint64_t sayings_ = 0;
  // The solve of a level off the files: what it pays (today's daily, the
  // first time) and the daily's record, in one write.
  void PassOffered();
  bool offerPaid_ = false;
  // The level built last, as it was built.
  Data builtLevel_;
  // A level that always builds, for when no level file can be read.
  static Data FallbackLevel();
};

}  // namespace hoopsort
