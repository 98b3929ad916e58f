// Level set-up and lifecycle: the creation step, StartLevel and ToNextLevel.
#include <algorithm>
#include <string>
#include <vector>

#include "core/game.h"
#include "engine/locale/languages.h"
#include "engine/locale/locale.h"
#include "core/level_loading.h"
#include "core/level_positions.h"
#include "puzzle/level_name.h"
#include "puzzle/level_manifest.h"
#include "puzzle/solver.h"
#include "engine/assets/resource_store.h"
#include "engine/diagnostics/memory_use.h"
#include "engine/log/log.h"
#include "engine/platform/attribution.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "motion/scene_object_extension.h"
#include "services/util.h"
#include "services/sound.h"

namespace hoopsort {

namespace SOE = SceneObjectExtension;

namespace {

// The optimal move counts and lines the level set's manifest lists, by file name.
std::map<std::string, Game::ManifestPar, std::less<>> ReadManifestPars(engine::ResourceStore& store) {
  std::map<std::string, Game::ManifestPar, std::less<>> moves;
  std::shared_ptr<const engine::TextAsset> asset = store.Load("manifest");
  if (!asset) return moves;
  std::string error;
  std::optional<LevelManifest> manifest =
      ManifestFromJson(std::string(asset->bytes.begin(), asset->bytes.end()), error);
  if (!manifest) {
    engine::Log("the level manifest cannot be read (" + error + "); par comes from the solver");
    return moves;
  }
  for (ManifestEntry& e : manifest->levels) moves[e.name] = {e.moves, std::move(e.line), std::move(e.element)};
  return moves;
}

}  // namespace

void Game::Start() {
  levelCount = CountLevels(engine::ResourceStore::Default());
  manifestPars = ReadManifestPars(engine::ResourceStore::Default());
  engine::ResourceStore::Default().UnloadUnusedAssets();
  EstablishUI();
  StartLanguage();
  // A player who chose to rate hears a thank-you.
  engine::RatePrompt::Current().onRated = [self = engine::Ref<Game>(this)] {
    if (!self) return;
    Sound::Play(Sfx::Prize);
    self->Say(engine::Tr("thank you for rating hoopsort!"));
  };
  StartLevel();
  ShowSaveNotice();
  if (!playCode.empty()) PlayCode(playCode);
  StartRoutine(MakeDailyAhead());
}

std::optional<Data> Game::GetData(int levelNum) {
  engine::ResourceStore& store = engine::ResourceStore::Default();
  // The level asked for by name plays its own file when there is one.
  bool asked = false;
  if (levelNum > 0 && levelNum == askedLevel) {
    const std::vector<std::string> names = store.Names("");
    asked = std::find(names.begin(), names.end(), LevelName(levelNum)) != names.end();
  }
  // Past the last file a random one plays; drawn here, so the file on the
  // board (and its par) is known, and kept for the level, so it plays the
  // same file again (a restart, a replay) and the map can say which it was.
  if (asked || levelNum <= OwnFileLevels() || levelCount < 1) {
    playedFile = asked ? levelNum : LevelFileFor(levelNum, levelCount, [](int minInclusive, int maxExclusive) {
      return engine::Random::Range(minInclusive, maxExclusive);
    });
  } else {
    playedFile = Util::Get(Keys::drawn, levelNum);
    if (playedFile < 1 || playedFile > levelCount) {
      playedFile = LevelFileFor(levelNum, levelCount, [](int minInclusive, int maxExclusive) {
        return engine::Random::Range(minInclusive, maxExclusive);
      });
      Util::Set(Keys::drawn, levelNum, playedFile);
    }
  }
  std::optional<Data> data = LoadLevelFile(store, playedFile);
  // The level file is decoded: its bytes need not stay cached for the run.
  store.UnloadUnusedAssets();
  return data;
}

std::optional<Data> Game::GetPlayableData(int levelNum) { return CheckPlayable(GetData(levelNum), levelNum); }

std::optional<Data> Game::CheckPlayable(std::optional<Data> data, int levelNum) {
  if (!data || !levelCheck) return data;
  const auto known = manifestPars.find(LevelName(playedFile));
  if (std::optional<std::string> problem = levelCheck(*data, known != manifestPars.end() ? known->second.line
                                                                                          : std::vector<SolveMove>{})) {
    engine::Log("level " + std::to_string(levelNum) + " cannot be played: " + *problem);
    return std::nullopt;
  }
  return data;
}

int Game::OwnFileLevels() const { return levelCount; }

int Game::PlayedLevel() const { return replayLevel > 0 ? replayLevel : Util::Get(Keys::level); }

Data Game::FallbackLevel() {
  Data d;
  d.vialContents = {{BallColor::Red, BallColor::Blue, BallColor::Red},
                    {BallColor::Blue, BallColor::Red, BallColor::Blue},
                    {BallColor::Null, BallColor::Null, BallColor::Null}};
  d.vialPositions = {{-1.8f, 0}, {0, 0}, {1.8f, 0}};
  return d;
}

void Game::StartLevel() {
  Post::Reset();
  Hoop::Reset();

  // Routines and tweens of the level being replaced stop here.
  ++generation;
  board = {};
  playedFile = 0;
  par = -1;
  interactable = true;
  completed = false;
  ratingDue_ = false;
  Sound::FadeMusic(MusicFade::Ending, false);

  if (engine::SceneObject* confettis = engine::Find("confettis"))
    for (int i = 0; i < 3; ++i)
      if (engine::SceneObject* c = SOE::Child(confettis, "c" + std::to_string(i))) SOE::Off(c);

  // A replay of a level no longer behind the frontier (the progress was
  // replaced meanwhile) is over.
  if (replayLevel >= Util::Get(Keys::level)) replayLevel = 0;
  int levelNum = PlayedLevel();
  level = levelNum;
  ShowPage("game", true);
  ShowPage("ending", false);
  text("level#", true);
  if (engine::SceneObject* paper = engine::Scene::Active().FindIncludingInactive("paper")) paper->SetActive(true);
  bool tutorial = levelNum == 1 && !offered;
  text("tuttext", tutorial);
  if (auto fingers = image("tutfinger"); !fingers.empty()) fingers.front()->SetActive(tutorial);
  UpdateGems();

  // A level left in the middle plays on from its kept position, on the
  // file it was playing. A replay, a level off the files and a watch of the
  // best start afresh and leave the frontier's kept position alone.
  std::optional<KeptPosition> kept = OffTheFrontier() || watchingBest ? std::nullopt : KeptFor(levelNum);
  std::optional<Data> data = kept ? GetKeptData(*kept) : std::nullopt;
  if (kept && !data) {
    engine::Log("level " + std::to_string(levelNum) + ": the kept position's file data" +
                std::to_string(kept->file) + " cannot be played; the level starts afresh");
    kept.reset();
    DropKeptPosition();
  }
  // Watching the best plays the level on the board again, whatever it was.
  if (watchingBest)
    data = builtLevel_;
  else if (offered)
    data = offered->level;
  if (!data) data = GetPlayableData(levelNum);
  if (!data) {
    // Never leave the player without a board: play another level that reads
    // and can be played.
    for (int attempt = 0; attempt < 8 && !data && levelCount > 1; ++attempt) {
      int other = engine::Random::Range(1, levelCount + 1);
      engine::Log("level " + std::to_string(levelNum) + " could not be loaded; trying level " +
                  std::to_string(other));
      data = GetPlayableData(other);
    }
    if (!data) {
      engine::Log("no level file could be loaded; playing the built-in level");
      data = FallbackLevel();
      playedFile = 0;
    }
  }
  std::vector<engine::Vec2> positions = ToVector2(data->vialPositions);

  engine::LogDebug("data vialcontests: " + std::to_string(data->vialContents.size()));
  for (const auto& row : data->vialContents) {
    engine::LogDebug("vial");
    for (BallColor c : row) engine::LogDebug(ColorName(c));
  }
  for (engine::Vec2 p : positions) engine::LogDebug("vp: " + engine::ToString(p));

  engine::SceneObject* cameraObject = engine::Find("Main Camera");
  camera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;

  int skin = Util::Get(Keys::paperIndex);
  if (skin < 0 || skin >= static_cast<int>(Hoop::kSkinCount)) {
    engine::Log("stored skin " + std::to_string(skin) + " is not a skin; using skin 0");
    skin = 0;
  }
  builtLevel_ = *data;
  StartBoard(*data, skin);
  keptStart_ = StartPrint(board);
  StartAssist();
  if (offered) {
    par = offered->par;
    AdoptManifestLine(offered->line);
  } else if (playedFile > 0)
    if (auto it = manifestPars.find(LevelName(playedFile)); it != manifestPars.end()) {
      // The manifest's par counts only as far as its line shows it on this
      // board; otherwise the solver works it out from the start.
      if (std::optional<std::string> wrong = LineProblem(board, it->second.line, it->second.moves)) {
        engine::Log("the manifest's par " + std::to_string(it->second.moves) + " for " + LevelName(playedFile) +
                    " is not taken (" + *wrong + "); par comes from the solver");
      } else {
        par = it->second.moves;
        AdoptManifestLine(it->second.line);
      }
    }
  if (kept && !RestoreKept(*kept)) kept.reset();
  UpdateMoveTexts();

  // A replay or a level off the files cannot be skipped.
  button("skip", !OffTheFrontier());
  ShowLevelTitle();
  if (offered) {
    engine::Log(OfferTitle() + " started");
  } else {
    engine::Log("level " + std::to_string(levelNum) + " started: " +
                (playedFile > 0 ? LevelName(playedFile) : std::string("the built-in level")));
  }
  // The level check's search tables are free already and the old level's
  // scene goes at the end of this frame. The allocator would keep their
  // pages, scattered between live blocks, and a long session would keep
  // the leftovers of its largest levels; they go back to the system.
  engine::ReturnFreeMemoryAfterFrame();
}

void Game::ShowLevelTitle() {
  if (offered)
    text("level#", OfferTitle());
  else
    text("level#", engine::Format(replaying() ? engine::Tr("level %d · replay") : engine::Tr("level %d"),
                                  {std::to_string(level)}));
}

void Game::RestartLevel() {
  if (completed) return;
  StartLevel();
}

bool Game::OverlayOpen() const {
  for (std::string_view name : {"store", "settings", "restart", "map"})
    if (ui.PageShown(name)) return true;
  return false;
}

int Game::NextStoredLevel() const {
  const int next = level < Keys::level.max ? level + 1 : level;  // the count stops at the top
  return std::max(Util::Get(Keys::level), next);
}

void Game::ToNextLevel() {
  // Back to the frontier, which has not moved, with its kept position.
  if (OffTheFrontier()) {
    replayLevel = 0;
    offered.reset();
    StartLevel();
    return;
  }
  // A level left unsolved (a skip) is passed now, unpaid; a solved one was
  // passed at its solve.
  std::vector<engine::PreferenceWrite> passed;
  if (!completed) passed.push_back({std::string(Keys::level.name), NextStoredLevel()});
  DropKeptPosition(std::move(passed));
  StartLevel();
}

}  // namespace hoopsort
