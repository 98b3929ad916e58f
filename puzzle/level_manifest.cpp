/*
 * Turns a level manifest into JSON text and back. Writing gives each level a line of its own and
 * leaves out optional parts an entry lacks. Reading goes entry by entry and stops at the first one
 * it refuses, with the reason in `error`, so a caller gets a whole manifest or none. Both
 * directions spell the keys out separately, so a key changed in one function must change in the
 * other.
 */
#include "puzzle/level_manifest.h"

#include <cmath>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "puzzle/json_number.h"

namespace hoopsort {
namespace {

// With `per` 1000, 0.12345 becomes 123.45, then 123, then 0.123.
double Rounded(double v, double per) { return std::round(v * per) / per; }

// The largest count an entry field holds.
constexpr int64_t kMaxManifestCount = std::numeric_limits<int>::max();

}  // namespace

std::string ManifestToJson(const LevelManifest& manifest) {
  // ordered_json keeps keys in the order they are added; plain json would sort them by name.
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  for (const ManifestEntry& e : manifest.levels) {
    nlohmann::ordered_json item = {
        {"name", e.name}, {"moves", e.moves}, {"colours", e.colours}, {"posts", e.posts}, {"capacity", e.capacity}};
    if (!e.element.empty()) item["element"] = e.element;
    // Par is not written, since reading takes it from "moves". Room, deadEndsAsked and detail are
    // not written either and have their defaults after reading.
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
      // A move from 2 to 0 becomes the array [2, 0], the pair form ManifestFromJson expects.
      for (BoardMove m : e.line) line.push_back({m.from, m.to});
      item["line"] = std::move(line);
    }
    levels.push_back(std::move(item));
  }
  nlohmann::ordered_json doc = {{"seed", manifest.seed}, {"levels", levels}};
  // The outer layout is assembled by hand, as dump() without an indent puts a whole value on one
  // line: used per level, it gives one line each. The last level gets no comma, and an empty list
  // still yields valid JSON.
  std::string text = "{\n  \"seed\": " + doc["seed"].dump() + ",\n  \"levels\": [\n";
  for (size_t i = 0; i < levels.size(); ++i) {
    text += "    " + levels[i].dump() + (i + 1 < levels.size() ? ",\n" : "\n");
  }
  return text + "  ]\n}\n";
}

std::optional<LevelManifest> ManifestFromJson(const std::string& text, std::string& error) {
  // With exceptions turned off, malformed text gives a discarded value instead of a throw.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
    error = "not a level manifest (expected an object with a \"levels\" array)";
    return std::nullopt;
  }
  LevelManifest manifest;
  // A missing, negative or fractional seed is no error; it stays 0.
  if (doc.contains("seed") && doc["seed"].is_number_unsigned()) manifest.seed = doc["seed"].get<uint64_t>();
  std::map<std::string, size_t> entryOf;
  for (const nlohmann::json& item : doc["levels"]) {
    // The order of the tests matters: `item` is const, and operator[] on a const object must not
    // be given a key it lacks.
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
        !item.contains("moves") || !item["moves"].is_number_integer()) {
      error = "manifest entry " + std::to_string(manifest.levels.size()) +
              " needs a \"name\" string and a \"moves\" integer";
      return std::nullopt;
    }
    ManifestEntry e;
    e.name = item["name"].get<std::string>();
    // Counts are held to their range before they are converted: a number
    // too large is refused, never cut down to another one.
    std::string outOfRange;
    // A missing or non-integer count reads as 0 ("posts": 2.5 gives 0), but an integer outside the
    // range refuses the entry. Only the first such key is kept for the message.
    auto count = [&](const char* key, int64_t most) {
      if (!item.contains(key) || !item[key].is_number_integer()) return 0;
      const std::optional<int64_t> v = IntegerIn(item[key], 0, most);
      if (!v && outOfRange.empty()) outOfRange = key;
      return v ? static_cast<int>(*v) : 0;
    };
    e.moves = count("moves", kMaxManifestCount);
    e.colours = count("colours", kMaxManifestCount);
    e.posts = count("posts", kMaxManifestCount);
    e.capacity = count("capacity", kMaxManifestCount);
    if (!outOfRange.empty()) {
      error = "manifest entry " + std::to_string(manifest.levels.size()) + " (" + e.name + "): \"" + outOfRange +
              "\" must be a whole number from 0 to " + std::to_string(kMaxManifestCount);
      return std::nullopt;
    }
    if (item.contains("element") && item["element"].is_string()) e.element = item["element"].get<std::string>();
    // "score" decides whether the entry has measures at all; without it the other measure keys are
    // ignored.
    if (item.contains("score") && item["score"].is_number()) {
      LevelMeasures m;
      auto number = [&](const char* key) { return item.contains(key) && item[key].is_number() ? item[key].get<double>() : 0.0; };
      // Converted only within the range of the field; anything else reads as 0.
      auto whole = [&](const char* key, double most) {
        const double v = number(key);
        return v >= 0 && v <= most ? v : 0.0;
      };
      m.par = e.moves;
      // 9e15 lies below 2^53, so a whole number up to it passes through double unchanged.
      m.reachable = static_cast<size_t>(whole("positions", 9e15));
      m.reachableAll = item.contains("allPositions") && item["allPositions"].is_boolean() && item["allPositions"].get<bool>();
      m.deadEndShare = number("deadEnds");
      m.openFirstMoves = static_cast<int>(whole("openFirstMoves", kMaxManifestCount));
      m.firstMoves = static_cast<int>(whole("firstMoves", kMaxManifestCount));
      m.closedFirstMoves = static_cast<int>(whole("closedFirstMoves", kMaxManifestCount));
      m.freePlaces = static_cast<int>(whole("freePlaces", kMaxManifestCount));
      m.player.successRate = number("playerSolves");
      m.player.meanMoves = number("playerMoves");
      m.score = number("score");
      m.status = SolveStatus::Solved;
      m.complete = true;
      e.measures = m;
    }
    if (item.contains("line")) {
      const nlohmann::json& line = item["line"];
      // The range test runs on 64 bits before the conversion to int, so 4294967296 is refused
      // rather than wrapped to 0.
      auto post = [](const nlohmann::json& v) {
        return v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < 256;
      };
      bool ok = line.is_array();
      for (size_t k = 0; ok && k < line.size(); ++k) {
        const nlohmann::json& m = line[k];
        ok = m.is_array() && m.size() == 2 && post(m[0]) && post(m[1]);
        if (ok) e.line.push_back({m[0].get<int>(), m[1].get<int>()});
      }
      if (!ok) {
        error = "manifest entry " + std::to_string(manifest.levels.size()) + " (" + e.name +
                "): \"line\" must be a list of [from, to] post pairs";
        return std::nullopt;
      }
    }
    // Two entries for one level would leave its par to whichever is read last.
    if (auto [first, isNew] = entryOf.emplace(e.name, manifest.levels.size()); !isNew) {
      error = "lists " + e.name + " twice (entries " + std::to_string(first->second) + " and " +
              std::to_string(manifest.levels.size()) + ")";
      return std::nullopt;
    }
    // Appended only once accepted, so levels.size() is the zero-based index of the current entry
    // in every message above.
    manifest.levels.push_back(std::move(e));
  }
  return manifest;
}

}  // namespace hoopsort
