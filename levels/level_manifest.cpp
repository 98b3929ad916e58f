/*
 * Writes the manifest as JSON with one level per line, and reads it back. ManifestToJson leaves
 * out what an entry does not have, and ManifestFromJson takes such gaps as defaults, so the two
 * must agree on the key names and on which key marks an optional group. Reading is strict about
 * names, moves and lines, where one bad entry refuses the whole manifest, and lenient about the
 * other fields.
 */
#include "levels/level_manifest.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace hoopsort {
namespace {

// Keeps 1/per steps: 0.12345 with per = 1000 becomes 123 / 1000 = 0.123. What is read back is
// therefore the rounded value.
double Rounded(double v, double per) { return std::round(v * per) / per; }

}  // namespace

std::string ManifestToJson(const LevelManifest& manifest) {
  // ordered_json keeps the keys in the order they are added here, where plain json would sort
  // them.
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  for (const ManifestEntry& e : manifest.levels) {
    nlohmann::ordered_json item = {
        {"name", e.name}, {"moves", e.moves}, {"colours", e.colours}, {"posts", e.posts}, {"capacity", e.capacity}};
    if (!e.element.empty()) item["element"] = e.element;
    // These keys are written together or not at all; the reader looks for "score" to tell whether
    // an entry has measures, so that key must stay in the group.
    if (e.measures) {
      const LevelMeasures& m = *e.measures;
      item["positions"] = m.reachable;
      item["allPositions"] = m.reachableAll;
      item["deadEnds"] = Rounded(m.deadEndShare, 1000);
      item["openFirstMoves"] = m.openFirstMoves;
      item["firstMoves"] = m.firstMoves;
      item["closedFirstMoves"] = m.closedFirstMoves;
      item["freePlaces"] = m.freePlaces;
      item["playerSolves"] = Rounded(m.player.successRate, 1000);
      item["playerMoves"] = Rounded(m.player.meanMoves, 10);
      item["score"] = Rounded(m.score, 10);
    }
    if (!e.line.empty()) {
      nlohmann::ordered_json line = nlohmann::ordered_json::array();
      for (BoardMove m : e.line) line.push_back({m.from, m.to});
      item["line"] = std::move(line);
    }
    levels.push_back(std::move(item));
  }
  nlohmann::ordered_json doc = {{"seed", manifest.seed}, {"levels", levels}};
  std::string text = "{\n  \"seed\": " + doc["seed"].dump() + ",\n  \"levels\": [\n";
  for (size_t i = 0; i < levels.size(); ++i) {
    // Each level is dumped compactly on a line of its own, with a comma after all but the last,
    // since JSON allows no trailing one.
    text += "    " + levels[i].dump() + (i + 1 < levels.size() ? ",\n" : "\n");
  }
  return text + "  ]\n}\n";
}

std::optional<LevelManifest> ManifestFromJson(const std::string& text, std::string& error) {
  // With exceptions turned off, a syntax error gives a discarded value, which the next line
  // refuses along with a wrong top level.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
    error = "not a level manifest (expected an object with a \"levels\" array)";
    return std::nullopt;
  }
  LevelManifest manifest;
  if (doc.contains("seed") && doc["seed"].is_number_unsigned()) manifest.seed = doc["seed"].get<uint64_t>();
  for (const nlohmann::json& item : doc["levels"]) {
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
        !item.contains("moves") || !item["moves"].is_number_integer()) {
      // Entries are appended one by one at the end of the loop, so the size so far is the
      // zero-based index of the entry being read.
      error = "manifest entry " + std::to_string(manifest.levels.size()) +
              " needs a \"name\" string and a \"moves\" integer";
      return std::nullopt;
    }
    ManifestEntry e;
    e.name = item["name"].get<std::string>();
    e.moves = item["moves"].get<int>();
    // A key that is missing or not an integer counts as 0 and is no error.
    auto optional = [&](const char* key) {
      return item.contains(key) && item[key].is_number_integer() ? item[key].get<int>() : 0;
    };
    e.colours = optional("colours");
    e.posts = optional("posts");
    e.capacity = optional("capacity");
    if (item.contains("element") && item["element"].is_string()) e.element = item["element"].get<std::string>();
    if (item.contains("score") && item["score"].is_number()) {
      LevelMeasures m;
      auto number = [&](const char* key) { return item.contains(key) && item[key].is_number() ? item[key].get<double>() : 0.0; };
      // Par has no key of its own and is taken from the moves. Room and the number of dead ends
      // asked are not stored either and keep their defaults, so rely on the stored score instead
      // of calling DifficultyScore on these measures.
      m.par = e.moves;
      m.reachable = static_cast<size_t>(number("positions"));
      m.reachableAll = item.contains("allPositions") && item["allPositions"].is_boolean() && item["allPositions"].get<bool>();
      m.deadEndShare = number("deadEnds");
      m.openFirstMoves = static_cast<int>(number("openFirstMoves"));
      m.firstMoves = static_cast<int>(number("firstMoves"));
      m.closedFirstMoves = static_cast<int>(number("closedFirstMoves"));
      m.freePlaces = static_cast<int>(number("freePlaces"));
      m.player.successRate = number("playerSolves");
      m.player.meanMoves = number("playerMoves");
      m.score = number("score");
      // Neither value is in the manifest; an entry with a score is taken as solved and fully
      // measured.
      m.status = SolveStatus::Solved;
      m.complete = true;
      e.measures = m;
    }
    if (item.contains("line")) {
      const nlohmann::json& line = item["line"];
      // Compares as 64 bits before the value is narrowed to int: 255 passes, 256 and -1 do not.
      // The entry's own number of posts is not consulted.
      auto post = [](const nlohmann::json& v) {
        return v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < 256;
      };
      bool ok = line.is_array();
      for (size_t k = 0; ok && k < line.size(); ++k) {
        const nlohmann::json& m = line[k];
        // The && chain tests the shape before it indexes m[0] and m[1], and the first bad pair
        // ends the loop. An empty list is accepted, and the length is not compared with `moves`.
        ok = m.is_array() && m.size() == 2 && post(m[0]) && post(m[1]);
        if (ok) e.line.push_back({m[0].get<int>(), m[1].get<int>()});
      }
      if (!ok) {
        error = "manifest entry " + std::to_string(manifest.levels.size()) + " (" + e.name +
                "): \"line\" must be a list of [from, to] post pairs";
        return std::nullopt;
      }
    }
    manifest.levels.push_back(std::move(e));
  }
  return manifest;
}

}  // namespace hoopsort
