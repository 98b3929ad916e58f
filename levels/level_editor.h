#pragma once
// The level editor served beside the level bridge at /edit: a page (plain
// files of levels/editor/, no build step) and the JSON requests behind it.
//
//   GET  /edit                     the page; GET /edit/NAME its scripts and style
//   GET  /edit/api/folder          the folder's levels (par, score, posted), the
//                                  hoop colours of the scene and the board's bounds
//   GET  /edit/api/level/dataN     one level as {"name", "level"}
//   POST /edit/api/verdict         {"level", "name"?} -> the verdict (editor_verdict.h)
//   POST /edit/api/measures        {"level"} -> {"measures": [[name, value], ..]}
//   POST /edit/api/layout          {"capacities": [..]} -> {"positions": [[x, y], ..]}
//   POST /edit/api/save            {"level", "name"?} -> {"name", "number", "play"}
//
// Requests come from the network: a name is only ever "dataN" of this folder,
// bodies are capped at kMaxEditorBody, a POST must be JSON and not come from
// another site's page. Saving stores the level through the bridge's checked
// path (StoreUpload) and only when the verdict has no problem; a changed level
// keeps its number, a new one takes the lowest free number (created
// exclusively), and the folder's manifest, when there is one, is kept in
// step: the level and its manifest entry are stored together or neither is
// (a manifest that cannot be read or written refuses the save).
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "levels/editor_verdict.h"
#include "levels/folder_write.h"

namespace hoopsort {

class LevelBridge;

inline constexpr size_t kMaxEditorBody = 64 * 1024;

struct EditorOptions {
  std::filesystem::path dir;        // the level folder
  std::filesystem::path pageDir;    // empty: the repository's levels/editor
  std::filesystem::path sceneFile;  // empty: the repository's assets/hoopsort.scene
  double solveSeconds = kEditorSolveSeconds;
};

// One answer: status, body and its type.
struct EditorReply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
};

// `word` as one word of a POSIX shell command line.
std::string ShellWord(const std::string& word);

class LevelEditor {
 public:
  explicit LevelEditor(EditorOptions options);

  // Adds the editor's routes to the bridge's server and listens for uploads.
  void Mount(LevelBridge& bridge);

  // The request handlers, callable without a network.
  EditorReply Page(std::string_view file) const;
  EditorReply Folder();
  EditorReply Level(std::string_view name);
  EditorReply Verdict(std::string_view body);
  EditorReply Measures(std::string_view body);
  EditorReply Layout(std::string_view body);
  EditorReply Save(std::string_view body);
  // An upload the bridge stored: a posted level is marked in the list and its
  // manifest entry brought up to date.
  void NotePosted(const std::string& label);

  // The command that plays level `number` of the folder.
  std::string PlayCommand(int number) const;

 private:
  struct CachedKey {
    std::filesystem::file_time_type stamp;
    uintmax_t size = 0;
    std::string key;
  };
  std::map<int, std::filesystem::path> LevelFiles() const;
  FolderKeys Keys();
  // The manifest's new text with `name`'s entry (appended to `more`; nothing
  // when the folder keeps no manifest), or why it cannot be kept in step.
  std::optional<std::string> ManifestAlongside(const std::string& name, const Data& level, int moves,
                                               std::optional<double> score, std::vector<FolderFile>& more);
  std::optional<std::string> UploadAlongside(const std::string& label, const Data& level, const SolveResult& proof,
                                             std::vector<FolderFile>& more);
  static bool ManifestScored(const std::string& text);
  std::optional<double> MeasuredScore(const Data& level, int moves) const;

  EditorOptions options_;
  std::vector<std::string> colours_;  // "#rrggbb" by BallColor value
  std::string coloursProblem_;
  std::mutex mutex_;                  // keys_ and posted_
  std::map<std::string, CachedKey> keys_;
  std::set<std::string> posted_;
};

}  // namespace hoopsort
