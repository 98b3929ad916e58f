/*
 * Serves the level editor's page and its JSON api on the bridge's HTTP server, and keeps the
 * folder's manifest in step with saved and uploaded levels. A request passes from its route
 * through body and level parsing to a LevelEditor method, whose EditorReply the route turns into
 * the HTTP answer; routes that run the solver first wait in the bridge's queue. Handlers run on
 * several threads: mutex_ guards the key cache and the set of posted names, while FolderWriteLock
 * covers changes to the folder. Save takes the folder lock first and mutex_ inside it, and mutex_
 * is never held while the folder lock is taken.
 */
#include "levels/level_editor.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>

#include "puzzle/level_file.h"
#include "puzzle/level_name.h"
#include "puzzle/board_layout.h"
#include "puzzle/json_number.h"
#include "levels/level_bridge.h"
#include "levels/level_files.h"
#include "levels/level_json.h"
#include "puzzle/level_manifest.h"
#include "puzzle/level_measures.h"
#include "puzzle/level_writer.h"
#include "engine/assets/resource_store.h"

namespace hoopsort {
namespace {

using nlohmann::json;

// The page's files: only these names are ever served.
struct PageFile {
  std::string_view name;
  std::string_view type;
};
constexpr PageFile kPageFiles[] = {
    {"index.html", "text/html; charset=utf-8"},
    {"editor.css", "text/css; charset=utf-8"},
    {"editor.js", "text/javascript; charset=utf-8"},
    {"board_view.js", "text/javascript; charset=utf-8"},
    {"level_model.js", "text/javascript; charset=utf-8"},
    {"api.js", "text/javascript; charset=utf-8"},
};

EditorReply JsonReply(int status, const json& body) { return {status, body.dump(), "application/json"}; }

EditorReply Refused(int status, const std::string& error) { return JsonReply(status, {{"error", error}}); }

// A regular file's text (a folder of that name reads as nothing, and never
// throws out of the stream's reading).
std::optional<std::string> ReadText(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  // The last read usually comes up short and sets the fail state, so gcount decides whether its
  // bytes still count: a file of 20000 bytes arrives as 16384, then 3616, and the next read of 0
  // ends the loop.
  char buffer[16 * 1024];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) text.append(buffer, static_cast<size_t>(in.gcount()));
  if (in.bad()) return std::nullopt;
  return text;
}

// The hoop colours the scene gives the game ("hoopColorValues", by BallColor).
std::vector<std::string> SceneColours(const std::filesystem::path& scene, std::string& problem) {
  std::optional<std::string> text = ReadText(scene);
  if (!text) {
    problem = "cannot read the scene file " + scene.string();
    return {};
  }
  // Parsed without exceptions: malformed text gives a discarded value, which is neither an object
  // nor structured, so the walk ends at once and reports that there is no hoopColorValues.
  const json doc = json::parse(*text, nullptr, false, /*ignore_comments=*/true);
  // A depth-first walk with its own stack, since the key may sit at any depth. The pointers refer
  // into `doc`, which must stay alive and unchanged meanwhile. The first object met with the key
  // decides the result, even when its colours are refused.
  std::vector<const json*> todo{&doc};
  while (!todo.empty()) {
    const json* j = todo.back();
    todo.pop_back();
    if (j->is_object() && j->contains("hoopColorValues")) {
      std::vector<std::string> out;
      for (const json& c : (*j)["hoopColorValues"]) {
        if (c.is_string()) out.push_back(c.get<std::string>());
      }
      // Entries that are not strings were skipped above, so they too show up here as a wrong
      // count.
      if (out.size() == static_cast<size_t>(kColorCount)) return out;
      problem = scene.string() + ": hoopColorValues does not hold " + std::to_string(kColorCount) + " colours";
      return {};
    }
    if (j->is_structured()) {
      for (const json& child : *j) todo.push_back(&child);
    }
  }
  problem = scene.string() + ": no hoopColorValues";
  return {};
}

// The body of a POST as a JSON object, or the reply that refuses it.
std::optional<EditorReply> RefuseBody(std::string_view body, json& out) {
  // The size is tested before parsing, so an oversized body costs no parsing work.
  if (body.size() > kMaxEditorBody) {
    return Refused(413, "the request is larger than " + std::to_string(kMaxEditorBody) + " bytes");
  }
  out = json::parse(body, nullptr, false);
  if (out.is_discarded() || !out.is_object()) return Refused(400, "expected a JSON object");
  return std::nullopt;
}

// The level and the optional name of the level it replaces.
struct LevelRequest {
  Data level;
  std::optional<std::string> name;
};

// Returns nothing when the level is accepted and the reply to send when it is not. `out` is
// complete only in the first case. A name that is null counts as absent, which means a new level.
std::optional<EditorReply> RefuseLevel(const json& body, LevelRequest& out) {
  if (!body.contains("level")) return Refused(400, "the request needs a \"level\"");
  LevelJsonResult parsed = LevelFromJson(body["level"]);
  if (!parsed.data) return Refused(400, "level: " + parsed.error);
  out.level = std::move(*parsed.data);
  if (body.contains("name") && !body["name"].is_null()) {
    if (!body["name"].is_string() || !LevelNumberOfName(body["name"].get<std::string>())) {
      return Refused(400, "\"name\" must be a level name dataN");
    }
    out.name = body["name"].get<std::string>();
  }
  return std::nullopt;
}

// `solver`: the server whose solver queue the route's work waits in (the
// routes that run the solver), or null.
void AddRoute(httplib::Server& s, bool post, const std::string& pattern,
              std::function<EditorReply(const httplib::Request&)> handle, LevelBridge* solver = nullptr) {
  // Copied into the server's route table, so it holds its own copy of `handle`; `solver` is a bare
  // pointer and the bridge must outlive the route. The queued work writes `reply` by reference,
  // and `reply` is read right after RunSolverWork returns, so that call has to finish the work
  // before it returns true.
  auto respond = [handle, solver](const httplib::Request& req, httplib::Response& res) {
    EditorReply reply;
    if (!solver) {
      reply = handle(req);
    } else if (!solver->RunSolverWork([&] { reply = handle(req); })) {
      const int wait = solver->BusyRetryAfter();
      res.set_header("Retry-After", std::to_string(wait));
      reply = Refused(503, "the server is busy checking other levels; try again in " + std::to_string(wait) + " s");
    }
    res.status = reply.status;
    // Listings and levels change with each save, so browsers are told not to keep an answer that
    // would soon be out of date.
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(reply.body, reply.contentType);
  };
  if (post) {
    s.Post(pattern, [respond](const httplib::Request& req, httplib::Response& res) {
      // A page of another site may send simple POSTs to this address; only
      // JSON from our own page is taken.
      const std::string type = req.get_header_value("Content-Type");
      const std::string origin = req.get_header_value("Origin");
      if (type.rfind("application/json", 0) != 0) {
        res.status = 415;
        res.set_content(json({{"error", "expected application/json"}}).dump(), "application/json");
      } else if (!origin.empty() && origin != "http://" + req.get_header_value("Host")) {
        res.status = 403;
        res.set_content(json({{"error", "requests from other sites are refused"}}).dump(), "application/json");
      } else {
        respond(req, res);
      }
    });
  } else {
    s.Get(pattern, respond);
  }
}

}  // namespace

// Options left empty get their default paths here; the parameter has been moved from, so only
// options_ may be used in the body. The colours are read once: a later change to the scene file is
// not seen by this object, and a failed read is kept in coloursProblem_ for Folder to report.
LevelEditor::LevelEditor(EditorOptions options) : options_(std::move(options)) {
  if (options_.pageDir.empty()) options_.pageDir = engine::ProgramRoot() / "levels/editor";
  if (options_.sceneFile.empty()) options_.sceneFile = engine::DefaultAssetsRoot() / "hoopsort.scene";
  colours_ = SceneColours(options_.sceneFile, coloursProblem_);
}

// A path as one word of a shell command: as it is when it holds nothing the
// shell would read, in single quotes otherwise.
std::string ShellWord(const std::string& word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+,:@%", c);
  });
  if (plain) return word;
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote in the word closes the quoting, adds
  // an escaped quote and opens it again: it's becomes 'it'\''s'. An empty word becomes '', so it
  // still counts as one argument.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string LevelEditor::PlayCommand(int number) const {
  return "hoopsort --levels " + ShellWord(options_.dir.string()) + " --level " + std::to_string(number);
}

// The request's text is only compared with the fixed names; the path is built from the matching
// table entry, so a request cannot reach any other file. A listed file that cannot be read is the
// server's problem, hence 500 and not 404.
EditorReply LevelEditor::Page(std::string_view file) const {
  for (const PageFile& f : kPageFiles) {
    if (f.name != file) continue;
    std::optional<std::string> text = ReadText(options_.pageDir / f.name);
    if (!text) return {500, "the editor's page is missing " + std::string(f.name) + "\n", "text/plain"};
    return {200, std::move(*text), std::string(f.type)};
  }
  return {404, "no such page\n", "text/plain"};
}

// Keyed by number, so callers see data2 before data10, whatever order the directory gives. A
// folder that cannot be opened reads as one without levels.
std::map<int, std::filesystem::path> LevelEditor::LevelFiles() const {
  std::map<int, std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(options_.dir, ec)) {
    const std::filesystem::path& p = entry.path();
    if (p.extension() != ".bytes" || !entry.is_regular_file(ec)) continue;
    if (std::optional<int> n = LevelNumberOfName(p.stem().string())) files.emplace(*n, p);
  }
  return files;
}

// Gives the canonical key of each level that decodes, by name. Decoding is skipped for files whose
// time and size match the cached ones. Files that do not decode are left out, so they never count
// as duplicates. Cached entries of deleted files do no harm, because the result is built from the
// files found now.
FolderKeys LevelEditor::Keys() {
  FolderKeys keys;
  for (const auto& [n, path] : LevelFiles()) {
    const std::string name = LevelName(n);
    std::error_code ec;
    // Taken before the file is read: if the file is replaced in between, the new key is cached
    // under the old stamp, which then fails to match on the next call and the file is read again.
    const auto stamp = std::filesystem::last_write_time(path, ec);
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) continue;
    {
      // Held for the lookup only, not while a file is read. Two threads may therefore decode the
      // same file at once, and each then stores what it found.
      std::lock_guard lock(mutex_);
      auto it = keys_.find(name);
      if (it != keys_.end() && it->second.stamp == stamp && it->second.size == size) {
        keys.emplace(name, it->second.key);
        continue;
      }
    }
    std::string error;
    std::optional<Data> level = ReadLevelFile(path, error);
    if (!level) continue;
    std::string key = LevelKey(*level);
    keys.emplace(name, key);
    std::lock_guard lock(mutex_);
    keys_[name] = {stamp, size, std::move(key)};
  }
  return keys;
}

// Lists the levels with what the manifest knows of them, plus the colours and board measures the
// page draws with. A manifest that is absent or does not parse only leaves par and score null; the
// levels are still listed.
EditorReply LevelEditor::Folder() {
  if (colours_.empty()) return Refused(503, coloursProblem_);
  std::map<std::string, ManifestEntry> recorded;
  std::map<std::string, double> scores;
  if (std::optional<std::string> text = ReadText(options_.dir / kManifestFileName)) {
    std::string error;
    if (std::optional<LevelManifest> m = ManifestFromJson(*text, error)) {
      for (ManifestEntry& e : m->levels) recorded[e.name] = e;
      // The scores are picked out of the raw JSON in a second parse. This one may throw, and it
      // reads "levels" and "name" unchecked, so it must stay behind the successful
      // ManifestFromJson.
      const json doc = json::parse(*text);
      for (const json& e : doc["levels"]) {
        if (e.contains("score") && e["score"].is_number()) scores[e["name"].get<std::string>()] = e["score"];
      }
    }
  }
  std::set<std::string> posted;
  {
    // Copied under the lock so that the directory scan below runs without holding it.
    std::lock_guard lock(mutex_);
    posted = posted_;
  }
  json levels = json::array();
  for (const auto& [n, path] : LevelFiles()) {
    const std::string name = LevelName(n);
    json item = {{"name", name}, {"number", n}, {"posted", posted.count(name) > 0}, {"play", PlayCommand(n)}};
    auto it = recorded.find(name);
    item["par"] = it != recorded.end() ? json(it->second.moves) : json(nullptr);
    auto score = scores.find(name);
    item["score"] = score != scores.end() ? json(score->second) : json(nullptr);
    levels.push_back(std::move(item));
  }
  const json board = {{"minX", kBoardMinX}, {"maxX", kBoardMaxX}, {"minY", kBoardMinY}, {"maxY", kBoardMaxY},
                      {"centerY", kBoardCenterY}, {"grid", kGridCell}, {"spacing", kPostSpacing},
                      {"minSpacing", kMinPostSpacing}, {"rowGap", kRowGap},
                      {"maxPosts", kMaxPostsPerRow * kMaxRows}, {"maxCapacity", kMaxBoardCapacity}};
  return JsonReply(200, {{"folder", options_.dir.string()}, {"levels", levels}, {"colours", colours_},
                         {"board", board}});
}

// The name is reduced to a number and looked up among the files found, so the request's text never
// becomes part of a path. A file that is there but does not decode gets 422, a missing one 404.
EditorReply LevelEditor::Level(std::string_view name) {
  std::optional<int> n = LevelNumberOfName(name);
  if (!n) return Refused(400, "a level is named dataN");
  const auto files = LevelFiles();
  auto it = files.find(*n);
  if (it == files.end()) return Refused(404, "no level " + std::string(name) + " in the folder");
  std::string error;
  std::optional<Data> level = ReadLevelFile(it->second, error);
  if (!level) return Refused(422, error);
  return JsonReply(200, {{"name", name}, {"number", *n}, {"level", LevelToJson(*level)}});
}

EditorReply LevelEditor::Verdict(std::string_view body) {
  json doc;
  if (auto refused = RefuseBody(body, doc)) return *refused;
  LevelRequest request;
  if (auto refused = RefuseLevel(doc, request)) return *refused;
  // A level with problems is still answered 200, since the verdict itself is what was asked for;
  // Save is the one that turns it into a refusal.
  const EditorVerdict verdict = JudgeLevel(request.level, Keys(), request.name, options_.solveSeconds);
  return JsonReply(200, VerdictToJson(verdict));
}

EditorReply LevelEditor::Measures(std::string_view body) {
  json doc;
  if (auto refused = RefuseBody(body, doc)) return *refused;
  LevelRequest request;
  if (auto refused = RefuseLevel(doc, request)) return *refused;
  // Parsing alone does not make a level valid, so it is validated before any measuring time is
  // spent on it.
  if (auto problem = ValidateLevel(request.level)) return Refused(422, *problem);
  MeasureLimits limits;
  limits.maxSeconds = options_.solveSeconds;
  const LevelMeasures m = MeasureLevel(request.level, limits);
  if (m.status != SolveStatus::Solved) return Refused(422, "only a solvable level is measured");
  return JsonReply(200, {{"measures", MeasuresToJson(m)}, {"score", m.score}});
}

// Places posts from their number and the tallest capacity alone: capacities 4, 4 and 2 ask
// LayoutPosts for 3 posts of 4 places. It runs no solver, so its route does not wait in the solver
// queue.
EditorReply LevelEditor::Layout(std::string_view body) {
  json doc;
  if (auto refused = RefuseBody(body, doc)) return *refused;
  if (!doc.contains("capacities") || !doc["capacities"].is_array()) {
    return Refused(400, "the request needs \"capacities\", one per post");
  }
  int tallest = 0;
  for (const json& c : doc["capacities"]) {
    const std::optional<int64_t> capacity = IntegerIn(c, 0, kMaxCapacity);
    if (!capacity) return Refused(400, "a capacity is a whole number from 0 to " + std::to_string(kMaxCapacity));
    tallest = std::max(tallest, static_cast<int>(*capacity));
  }
  const int posts = static_cast<int>(doc["capacities"].size());
  std::optional<std::vector<V2>> at = LayoutPosts(posts, tallest);
  if (!at) {
    return Refused(422, std::to_string(posts) + " posts of up to " + std::to_string(tallest) +
                            " places do not fit the board");
  }
  json positions = json::array();
  for (const V2& p : *at) positions.push_back({p.x, p.y});
  return JsonReply(200, {{"positions", positions}});
}

// Builds the manifest's new text with this level's entry replaced or added and appends it to
// `more`; it writes nothing itself. Returns a reason on failure, and nothing both on success and
// when the folder has no manifest. The caller must hold the folder's write lock from here until
// the file is stored, or a change made in between would be overwritten.
std::optional<std::string> LevelEditor::ManifestAlongside(const std::string& name, const Data& level, int moves,
                                                          std::optional<double> score,
                                                          std::vector<FolderFile>& more) {
  const std::filesystem::path path = options_.dir / kManifestFileName;
  // symlink_status looks at the link itself, so a dangling link counts as a manifest that is there
  // and is then refused as unreadable, rather than being taken for a folder without one.
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return std::nullopt;  // a folder without a manifest keeps none
  std::optional<std::string> text = ReadText(path);
  if (!text) return "cannot read " + path.string();
  // Edited as JSON, so whatever else the manifest records of other levels
  // stays as it is.
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(*text, nullptr, false);
  std::string error;
  if (doc.is_discarded() || !ManifestFromJson(*text, error)) {
    return path.string() + " cannot be kept in step: " + (error.empty() ? "not JSON" : error);
  }
  // Empty places count towards the capacity but not the colours: rows of 4, 4 and 2 places holding
  // two different colours give colours 2, posts 3 and capacity 4.
  std::set<BallColor> colours;
  int capacity = 0;
  for (const auto& row : level.vialContents) {
    capacity = std::max(capacity, static_cast<int>(row.size()));
    for (BallColor c : row) {
      if (c != BallColor::Null) colours.insert(c);
    }
  }
  // Figures of the old level that this one does not have are dropped rather
  // than left wrong.
  nlohmann::ordered_json entry = {{"name", name}, {"moves", moves}, {"colours", colours.size()},
                                  {"posts", level.vialContents.size()}, {"capacity", capacity}};
  nlohmann::ordered_json& levels = doc["levels"];
  // A score is written only when some entry already has one, so an unscored manifest stays
  // unscored. Uploads bring no score and are measured here; if that fails, the entry goes in
  // without one. Scores are kept to one decimal: 12.34 becomes 123.4, rounds to 123 and is stored
  // as 12.3.
  if (ManifestScored(*text)) {
    if (!score) score = MeasuredScore(level, moves);
    if (score) entry["score"] = std::round(*score * 10) / 10;
  }
  // An existing entry is replaced where it stands and a new one goes last, so the order of the
  // others does not change.
  auto it = std::find_if(levels.begin(), levels.end(), [&](const auto& e) { return e["name"] == name; });
  if (it != levels.end()) {
    *it = entry;
  } else {
    levels.push_back(entry);
  }
  // Written by hand to put each level on a line of its own, so changing one level changes one
  // line. Fields other than "levels" keep their place and value, as ordered_json remembers their
  // order.
  std::string out = "{\n";
  for (auto field = doc.begin(); field != doc.end(); ++field) {
    if (field != doc.begin()) out += ",\n";
    out += "  " + nlohmann::json(field.key()).dump() + ": ";
    if (field.key() != "levels") {
      out += field.value().dump();
      continue;
    }
    out += "[\n";
    for (size_t i = 0; i < levels.size(); ++i) out += "    " + levels[i].dump() + (i + 1 < levels.size() ? ",\n" : "\n");
    out += "  ]";
  }
  out += "\n}\n";
  more.push_back({kManifestFileName, std::move(out)});
  return std::nullopt;
}

bool LevelEditor::ManifestScored(const std::string& text) {
  const json doc = json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) return false;
  return std::any_of(doc["levels"].begin(), doc["levels"].end(),
                     [](const json& e) { return e.is_object() && e.contains("score"); });
}

std::optional<double> LevelEditor::MeasuredScore(const Data& level, int moves) const {
  MeasureLimits limits;
  limits.maxSeconds = options_.solveSeconds;
  // The move count is already proven by the caller, so it is handed to the measuring as the known
  // par.
  limits.provenPar = moves;
  const LevelMeasures m = MeasureLevel(level, limits);
  if (m.status != SolveStatus::Solved) return std::nullopt;
  return m.score;
}

// Judges the level, then under the folder lock checks again for duplicates, picks the number,
// prepares the manifest and stores both files through StoreUpload. A refusal at any step leaves
// the folder as it was.
EditorReply LevelEditor::Save(std::string_view body) {
  json doc;
  if (auto refused = RefuseBody(body, doc)) return *refused;
  LevelRequest request;
  if (auto refused = RefuseLevel(doc, request)) return *refused;
  // The solver's work is done before the folder is held, so other saves and
  // uploads wait only for the writing.
  const EditorVerdict verdict = JudgeLevel(request.level, Keys(), request.name, options_.solveSeconds);
  if (!verdict.saveable()) {
    json reply = VerdictToJson(verdict);
    reply["error"] = "not saved: " + verdict.problems.front().text;
    return JsonReply(422, reply);
  }
  // Measured here, ahead of the lock, because it can take up to the solver's time limit.
  std::optional<double> score;
  if (std::optional<std::string> text = ReadText(options_.dir / kManifestFileName); text && ManifestScored(*text)) {
    score = MeasuredScore(request.level, verdict.solve.moves);
  }
  std::lock_guard writing(FolderWriteLock());
  // What the folder holds now: a level saved meanwhile may have taken the
  // number, or be this one again.
  const std::string key = LevelKey(request.level);
  for (const auto& [other, otherKey] : Keys()) {
    // A changed level may match its own stored file. Without a name the optional is empty and
    // differs from every `other`, so a new level is compared with all of them.
    if (otherKey == key && other != request.name) {
      return Refused(422, "not saved: the same level as " + other + " (up to colours and post order)");
    }
  }
  const auto files = LevelFiles();
  int number = 0;
  if (request.name) {
    number = *LevelNumberOfName(*request.name);
    if (!files.count(number)) return Refused(404, "no level " + *request.name + " in the folder to change");
  } else {
    // Takes the lowest free number, so gaps are filled first: with levels 1, 2 and 4 present, the
    // new one becomes 3.
    number = 1;
    while (files.count(number)) ++number;
  }
  const std::string name = LevelName(number);
  const std::vector<unsigned char> bytes = EncodeLevel(request.level);
  UploadOptions upload;
  upload.line = verdict.solve.path;  // proven already: the checked path needs no second search
  // A new level must not replace a file that turns up under the chosen name after the listing;
  // StoreUpload then refuses it.
  upload.fresh = !request.name;
  // Prepared before the upload so that a manifest that cannot be updated stops the save with its
  // own message; the hook below only passes the finished file on.
  std::vector<FolderFile> manifest;
  if (std::optional<std::string> problem = ManifestAlongside(name, request.level, verdict.solve.moves, score, manifest))
    return Refused(500, "not saved: " + *problem);
  upload.alongside = [&](const std::string&, const Data&, const SolveResult&, std::vector<FolderFile>& more) {
    more.insert(more.end(), manifest.begin(), manifest.end());
    return std::optional<std::string>();
  };
  const BridgeReply stored = StoreUpload(options_.dir, name, std::string(bytes.begin(), bytes.end()), upload);
  if (stored.status != 200) return Refused(stored.status, stored.message);
  {
    std::lock_guard lock(mutex_);
    // The file now holds what the editor saved, so the level is no longer listed as posted.
    posted_.erase(name);
  }
  std::cout << "level editor: saved " << name << " (" << verdict.solve.moves << " moves)" << std::endl;
  return JsonReply(200, {{"name", name}, {"number", number}, {"play", PlayCommand(number)},
                         {"par", verdict.solve.moves}});
}

// Called on server threads, hence the lock. Labels that are not level names are dropped, as the
// listing shows levels only.
void LevelEditor::NotePosted(const std::string& label) {
  if (!LevelNumberOfName(label)) return;
  std::lock_guard lock(mutex_);
  posted_.insert(label);
}

// Only a move count proven to be the fewest may be recorded as par; for any other proof the
// manifest is left alone and the upload is not refused.
std::optional<std::string> LevelEditor::UploadAlongside(const std::string& label, const Data& level,
                                                        const SolveResult& proof, std::vector<FolderFile>& more) {
  if (proof.status != SolveStatus::Solved || !proof.optimal) return std::nullopt;
  return ManifestAlongside(label, level, proof.moves, std::nullopt, more);
}

// Handlers and hooks keep `this`, so the editor must outlive the bridge's serving, and the hooks
// have to be set before Serve(). Passing &bridge to AddRoute sends a route through the solver
// queue; the others answer at once even when that queue is full.
void LevelEditor::Mount(LevelBridge& bridge) {
  httplib::Server& s = bridge.routes();
  AddRoute(s, false, "/edit", [this](const httplib::Request&) { return Page("index.html"); });
  AddRoute(s, false, "/edit/", [this](const httplib::Request&) { return Page("index.html"); });
  AddRoute(s, false, "/edit/api/folder", [this](const httplib::Request&) { return Folder(); });
  AddRoute(s, false, R"(/edit/api/level/([^/]*))",
           [this](const httplib::Request& req) { return Level(req.matches[1].str()); });
  AddRoute(s, true, "/edit/api/verdict", [this](const httplib::Request& req) { return Verdict(req.body); }, &bridge);
  AddRoute(s, true, "/edit/api/measures", [this](const httplib::Request& req) { return Measures(req.body); },
           &bridge);
  AddRoute(s, true, "/edit/api/layout", [this](const httplib::Request& req) { return Layout(req.body); });
  AddRoute(s, true, "/edit/api/save", [this](const httplib::Request& req) { return Save(req.body); }, &bridge);
  // Last, so the api routes above are matched first.
  AddRoute(s, false, R"(/edit/([^/]+))", [this](const httplib::Request& req) { return Page(req.matches[1].str()); });
  bridge.OnStored([this](const std::string& label) { NotePosted(label); });
  bridge.StoreAlongside([this](const std::string& label, const Data& level, const SolveResult& proof,
                               std::vector<FolderFile>& more) { return UploadAlongside(label, level, proof, more); });
}

}  // namespace hoopsort
