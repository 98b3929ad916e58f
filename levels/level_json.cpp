/*
 * Converts a level to JSON and back, collecting parse problems as text instead of letting them
 * escape. Writing builds a json value, and AppendText turns it into one spaced line. Reading goes
 * from text through json::parse to LevelFromJson, whose helpers walk the two arrays and build up a
 * path such as vialContents[2][0] for messages. A helper that meets bad input throws JsonError
 * through Fail, and LevelFromJson catches it and turns it into the result's error.
 */
#include "levels/level_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "puzzle/json_number.h"

namespace hoopsort {

namespace {

using nlohmann::json;

// The double nearest to the shortest decimal form of f, so that the JSON text
// shows "0.1" rather than the float's full binary expansion.
double ShortestDouble(float f) {
  char buf[32];
  // to_chars writes no terminator, which strtod needs. For 0.1f the buffer holds "0.1" and the
  // result is the double 0.1, whereas a plain cast would give 0.10000000149.
  auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), f);
  *end = '\0';
  return std::strtod(buf, nullptr);
}

// Recurses through arrays and objects and leaves scalars to dump(). The library's own dump gives
// either no spaces or one element per line, so neither fits the one-line form.
void AppendText(std::string& out, const json& j) {
  if (j.is_array()) {
    out += '[';
    for (size_t i = 0; i < j.size(); ++i) {
      if (i) out += ", ";
      AppendText(out, j[i]);
    }
    out += ']';
  } else if (j.is_object()) {
    out += '{';
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!first) out += ", ";
      first = false;
      // Passing the key through a json string gives it quotes and escapes.
      out += json(it.key()).dump();
      out += ": ";
      AppendText(out, it.value());
    }
    out += '}';
  } else {
    out += j.dump();
  }
}

struct JsonError {
  std::string what;
};

// LevelFromJson has the catch for this, so the helpers that use it must run inside its try block.
[[noreturn]] void Fail(std::string what) { throw JsonError{std::move(what)}; }

BallColor ColorFrom(const json& e, const std::string& where) {
  if (e.is_number_integer()) {
    // Bounds the number to 32 bits before the cast. A number that belongs to no named colour still
    // passes here. 3.0 is not an integer to the library, so it falls through to the last Fail.
    const std::optional<int64_t> v = IntegerIn(e, INT32_MIN, INT32_MAX);
    if (!v) Fail(where + ": colour " + e.dump() + " is out of range");
    return static_cast<BallColor>(*v);
  }
  if (e.is_null()) return BallColor::Null;
  if (e.is_string()) {
    // Starts at -1 so that the name of Null is matched too.
    for (int v = -1; v < kColorCount; ++v) {
      if (ColorName(static_cast<BallColor>(v)) == e.get<std::string>()) return static_cast<BallColor>(v);
    }
    Fail(where + ": unknown colour name " + e.dump());
  }
  Fail(where + ": expected a colour number or name, got " + e.dump());
}

float CoordinateFrom(const json& c, const std::string& where) {
  if (!c.is_number()) Fail(where + ": expected a number, got " + c.dump());
  const double v = c.get<double>();
  // Tested as a double before narrowing, so 1e39 is refused rather than converted. The negated
  // comparison refuses NaN as well.
  if (!(std::fabs(v) <= std::numeric_limits<float>::max())) Fail(where + ": " + c.dump() + " is out of range");
  return static_cast<float>(v);
}

V2 PositionFrom(const json& p, const std::string& where) {
  if (p.is_array() && p.size() == 2) return {CoordinateFrom(p[0], where + "[0]"), CoordinateFrom(p[1], where + "[1]")};
  if (p.is_object() && p.contains("x") && p.contains("y")) {
    return {CoordinateFrom(p["x"], where + ".x"), CoordinateFrom(p["y"], where + ".y")};
  }
  Fail(where + ": expected [x, y] or {\"x\": .., \"y\": ..}, got " + p.dump());
}

// The reference points into j, so j must outlive it. The contains test has to come first, because
// operator[] on a const json requires the key to exist.
const json& ArrayField(const json& j, const char* name) {
  if (!j.contains(name)) Fail(std::string("missing \"") + name + "\"");
  const json& a = j[name];
  if (!a.is_array()) Fail(std::string("\"") + name + "\" is not an array");
  return a;
}

}  // namespace

nlohmann::json LevelToJson(const Data& level) {
  json rows = json::array();
  for (const auto& row : level.vialContents) {
    json r = json::array();
    for (BallColor c : row) r.push_back(static_cast<int>(c));
    rows.push_back(std::move(r));
  }
  json positions = json::array();
  for (const V2& p : level.vialPositions) positions.push_back({ShortestDouble(p.x), ShortestDouble(p.y)});
  json j = json::object();
  j["vialContents"] = std::move(rows);
  j["vialPositions"] = std::move(positions);
  return j;
}

std::string LevelToJsonText(const Data& level) {
  std::string out;
  AppendText(out, LevelToJson(level));
  return out;
}

LevelJsonResult LevelFromJson(const nlohmann::json& j) {
  LevelJsonResult result;
  try {
    if (!j.is_object()) Fail("a level is a JSON object with \"vialContents\" and \"vialPositions\"");
    Data level;
    const json& rows = ArrayField(j, "vialContents");
    for (size_t i = 0; i < rows.size(); ++i) {
      std::string where = "vialContents[" + std::to_string(i) + "]";
      if (!rows[i].is_array()) Fail(where + ": expected an array of colours, got " + rows[i].dump());
      std::vector<BallColor> row;
      for (size_t k = 0; k < rows[i].size(); ++k) {
        row.push_back(ColorFrom(rows[i][k], where + "[" + std::to_string(k) + "]"));
      }
      level.vialContents.push_back(std::move(row));
    }
    const json& positions = ArrayField(j, "vialPositions");
    for (size_t i = 0; i < positions.size(); ++i) {
      level.vialPositions.push_back(PositionFrom(positions[i], "vialPositions[" + std::to_string(i) + "]"));
    }
    // Set after both arrays have been read in full, so an error leaves data empty rather than half
    // filled. The two arrays' lengths are not compared here.
    result.data = std::move(level);
  } catch (const JsonError& e) {
    result.error = e.what;
  }
  return result;
}

LevelJsonResult LevelFromJsonText(std::string_view text) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception& e) {  // syntax, and numbers past a double (1e309)
    LevelJsonResult result;
    result.error = std::string("not valid JSON: ") + e.what();
    return result;
  }
  return LevelFromJson(j);
}

}  // namespace hoopsort
