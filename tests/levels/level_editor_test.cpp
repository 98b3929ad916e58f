/*
 * Drives the level editor over a temporary folder of two levels, by direct calls and, where the
 * request itself matters, over HTTP. SetUp writes the files and their manifest before it builds
 * the editor; Serve adds a bridge, its thread and a client for tests that call it, and TearDown
 * stops them. Body wraps a level as the JSON of a request, and tests parse the reply. Refused
 * saves are checked by comparing Snapshots of the folder from before and after, accepted ones by
 * reading files back and running CheckLevelFolder.
 */
#include "levels/level_editor.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cmath>
#include <fstream>
#include <map>
#include <thread>

#include "levels/level_bridge.h"
#include "levels/level_check.h"
#include "puzzle/level_code.h"
#include "levels/level_files.h"
#include "levels/level_json.h"
#include "puzzle/level_manifest.h"
#include "puzzle/level_measures.h"
#include "puzzle/level_writer.h"
#include "tests/engine/prefs/temp_folder.h"

namespace hoopsort {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
// One letter per place keeps a post readable as a row: {N, R, B} is a free place on top, red below
// it and blue at the bottom.
constexpr BallColor N = BallColor::Null, R = BallColor::Red, B = BallColor::Blue, G = BallColor::Green,
                    Y = BallColor::Yellow;

// Rows from the top place down, as level files hold them.
const Data kMixed{{{B, R}, {R, B}, {N, N}}, {{-2.2f, 0.5f}, {0, 0.5f}, {2.2f, 0.5f}}};
// kMixed with its colours renamed and its posts in another order and place.
const Data kRenamed{{{N, N}, {G, Y}, {Y, G}}, {{-2.2f, -1}, {0, -1}, {2.2f, -1}}};
const Data kOther{{{N, B, R}, {R, B, R}, {N, N, B}}, {{-2.2f, 0.5f}, {0, 0.5f}, {2.2f, 0.5f}}};
const Data kStuck{{{B, R}, {R, B}}, {{-1.1f, 0.5f}, {1.1f, 0.5f}}};
const Data kSorted{{{R, R}, {N, N}}, {{-1.1f, 0.5f}, {1.1f, 0.5f}}};
// This board and kOverlap are kMixed with the third post moved, to x = 9 here and to within 0.5 of
// its neighbour there, so only their layout is at issue.
const Data kOutside{{{B, R}, {R, B}, {N, N}}, {{-2.2f, 0.5f}, {0, 0.5f}, {9.0f, 0.5f}}};
const Data kOverlap{{{B, R}, {R, B}, {N, N}}, {{-2.2f, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}}};
const Data kFresh{{{N, R, B}, {B, B, R}, {N, N, R}}, {{-2.2f, 0.5f}, {0, 0.5f}, {2.2f, 0.5f}}};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds a request body. Without a name the level is a new one; with a name it is judged or saved
// as the level of that name.
std::string Body(const Data& level, const char* name = nullptr) {
  json j = {{"level", LevelToJson(level)}};
  if (name) j["name"] = name;
  return j.dump();
}

// Every file of a folder with its contents, to show that nothing changed.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  // Keyed by name, so the unspecified order of directory_iterator does not matter. A folder counts
  // by its name alone; what is inside is not read.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] = e.is_regular_file() ? ReadAll(e.path()) : "(folder)";
  return files;
}

// A folder of two levels with their manifest, the editor over it and, for
// the tests that need the network, the bridge server carrying the editor.
class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = root.path() / "levels";
    fs::create_directories(dir);
    LevelManifest manifest;
    int n = 0;
    for (const Data* level : {&kMixed, &kOther}) {
      const std::string name = "data" + std::to_string(++n);
      std::string error;
      ASSERT_TRUE(WriteFileBytes(dir / (name + ".bytes"), EncodeLevel(*level), error)) << error;
      // The move count is solved for rather than typed in, so the entry agrees with the file. The
      // last number follows the rows: 2 for kMixed, 3 for kOther.
      manifest.levels.push_back({name, Solve(*level).moves, 2, 3, level->vialContents[0].size() > 2 ? 3 : 2});
    }
    const std::string text = ManifestToJson(manifest);
    std::ofstream(dir / kManifestFileName) << text;
    EditorOptions options;
    options.dir = dir;
    editor = std::make_unique<LevelEditor>(options);
  }
  // Stopping has to come first: join waits for the serving thread to return, and a std::thread
  // destroyed while still joinable ends the whole program. Both steps are conditional because a
  // test that does not call Serve has neither a bridge nor a running thread.
  void TearDown() override {
    if (bridge) bridge->Stop();
    if (serving.joinable()) serving.join();
  }
  void Serve() {
    bridge = std::make_unique<LevelBridge>(dir);
    editor->Mount(*bridge);
    // Port 0 asks the system for a free port and Bind returns the one it got. Doing this before
    // the thread starts gives the client its address at once.
    port = bridge->Bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    serving = std::thread([this] { bridge->Serve(); });
    client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_connection_timeout(5);
    client->set_read_timeout(10);
  }
  // A level with problems still gets status 200, since judging it succeeded; the problems are
  // listed in the body.
  json Verdict(const Data& level, const char* name = nullptr) {
    EditorReply reply = editor->Verdict(Body(level, name));
    EXPECT_EQ(reply.status, 200) << reply.body;
    return json::parse(reply.body);
  }
  std::vector<std::string> Kinds(const json& verdict) {
    std::vector<std::string> kinds;
    for (const json& p : verdict["problems"]) kinds.push_back(p["kind"]);
    return kinds;
  }
  std::optional<LevelManifest> Manifest() {
    std::string error;
    return ManifestFromJson(ReadAll(dir / kManifestFileName), error);
  }

  // Members are destroyed in reverse order, so the client, bridge and editor are gone before the
  // folder object they work in.
  TempFolder root;
  fs::path dir;
  std::unique_ptr<LevelEditor> editor;
  std::unique_ptr<LevelBridge> bridge;
  int port = 0;
  std::thread serving;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(Editor, TheVerdictMarksEveryReasonALevelCannotBeSaved) {
  struct Case {
    const char* what;
    const Data& level;
    const char* editing;
    std::vector<std::string> kinds;
  };
  // A level is not held to be a copy of the one it is judged as, so kMixed passes as data1 and
  // fails as new. Colours, post order and positions do not count: blue for yellow and red for
  // green turns {B, R} into {Y, G} and {R, B} into {G, Y}, which are kRenamed's posts. The lists
  // are compared whole, so a layout case must not report anything else.
  const Case cases[] = {
      {"a level judged as itself", kMixed, "data1", {}},
      {"a new level", kFresh, nullptr, {}},
      {"a copy of data1", kMixed, nullptr, {"duplicate"}},
      {"data1 with colours renamed and posts moved", kRenamed, "data2", {"duplicate"}},
      {"two full posts", kStuck, nullptr, {"unsolvable"}},
      {"sorted from the start", kSorted, nullptr, {"solved"}},
      {"a post off the board", kOutside, "data1", {"layout"}},
      {"two posts on top of each other", kOverlap, "data1", {"layout"}},
  };
  for (const Case& c : cases) {
    const json v = Verdict(c.level, c.editing);
    EXPECT_EQ(Kinds(v), c.kinds) << c.what << ": " << v.dump();
    EXPECT_EQ(v["saveable"], c.kinds.empty()) << c.what;
  }
  const json good = Verdict(kMixed, "data1");
  EXPECT_EQ(good["solvable"], true);
  // Traced by hand: blue goes from post 0 to the empty post, red from post 1 onto the red left on
  // post 0, and blue back onto the blue on post 1, three moves.
  EXPECT_EQ(good["par"], 3);
  // The hint is the first move of a shortest solution.
  Board next = BoardOf(PuzzleFromData(kMixed));
  ASSERT_TRUE(next.ApplyMove({good["hint"]["from"].get<int>(), good["hint"]["to"].get<int>()})) << good.dump();
  // One move fewer than the par of 3 shows that the hint lies on a shortest solution and is not
  // just a legal move.
  EXPECT_EQ(Solve(next).moves, 2);
  // A proven level comes with its code, which gives the board back.
  ASSERT_TRUE(good["code"].is_string()) << good.dump();
  EXPECT_EQ(*LevelFromCode(good["code"].get<std::string>()).data, kMixed);

  // The measures come on their own request, for solvable levels only.
  EditorReply measured = editor->Measures(Body(kMixed));
  ASSERT_EQ(measured.status, 200) << measured.body;
  const json m = json::parse(measured.body);
  ASSERT_TRUE(m["measures"].is_array()) << m.dump();
  EXPECT_EQ(m["measures"][0][0], "score");
  // The score is sent rounded to one decimal, so the expected value is rounded the same way: 12.34
  // * 10 rounds to 123 and gives 12.3.
  EXPECT_EQ(m["measures"][0][1], std::round(MeasureLevel(kMixed).score * 10) / 10);
  EXPECT_EQ(editor->Measures(Body(kStuck)).status, 422);
  const json copy = Verdict(kRenamed);
  EXPECT_EQ(copy["duplicateOf"], "data1");
  const json stuck = Verdict(kStuck);
  EXPECT_EQ(stuck["solvable"], false);
  EXPECT_TRUE(stuck["par"].is_null());
  EXPECT_TRUE(stuck["code"].is_null()) << "no code for a level that cannot be played";
}

TEST_F(Editor, SavingWritesThroughTheCheckedPathAndKeepsTheManifestInStep) {
  // What else the manifest records of a level stays.
  json recorded = json::parse(ReadAll(dir / kManifestFileName));
  recorded["levels"][0]["score"] = 12.5;
  std::ofstream(dir / kManifestFileName) << recorded.dump(2);
  // The editor was built before this edit, so finding 12.5 shows that the listing reads the
  // manifest from disk.
  EXPECT_EQ(json::parse(editor->Folder().body)["levels"][0]["score"], 12.5);

  // A new level takes the lowest free number.
  EditorReply saved = editor->Save(Body(kFresh));
  ASSERT_EQ(saved.status, 200) << saved.body;
  json reply = json::parse(saved.body);
  EXPECT_EQ(reply["name"], "data3");
  EXPECT_EQ(reply["play"], "hoopsort --levels " + dir.string() + " --level 3");
  std::string error;
  EXPECT_EQ(ReadLevelFile(dir / "data3.bytes", error), kFresh) << error;

  // A changed level keeps its number; its manifest entry follows.
  const Data changed{{{N, R, B}, {R, B, R}, {B, N, N}}, {{-2.2f, 0.5f}, {0, 0.5f}, {2.2f, 0.5f}}};
  saved = editor->Save(Body(changed, "data2"));
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(json::parse(saved.body)["name"], "data2");
  EXPECT_EQ(ReadLevelFile(dir / "data2.bytes", error), changed);

  std::optional<LevelManifest> manifest = Manifest();
  ASSERT_TRUE(manifest);
  ASSERT_EQ(manifest->levels.size(), 3u);
  EXPECT_EQ(manifest->levels[1].name, "data2");
  EXPECT_EQ(manifest->levels[1].moves, Solve(changed).moves);
  EXPECT_EQ(manifest->levels[2].name, "data3");
  EXPECT_EQ(manifest->levels[2].moves, Solve(kFresh).moves);
  const json written = json::parse(ReadAll(dir / kManifestFileName));
  EXPECT_EQ(written["levels"][0]["score"], 12.5);
  EXPECT_TRUE(written["levels"][2]["score"].is_number()) << "a manifest that scores its levels scores a new one";
  const FolderCheck check = CheckLevelFolder(dir);
  EXPECT_TRUE(check.ok) << check.problem;

  // What cannot be played is not saved, under any name.
  const auto before = Snapshot(dir);
  struct Refused {
    const char* name;
    const Data& level;
  };
  // kMixed as a new level copies data1, and kFresh as data1 copies data3, which was saved above;
  // the others are stuck, sorted or off the board.
  const Refused refused[] = {{nullptr, kStuck}, {nullptr, kSorted}, {nullptr, kOutside}, {nullptr, kMixed},
                             {"data1", kStuck}, {"data1", kSorted}, {"data1", kOutside}, {"data1", kFresh}};
  for (const Refused& r : refused) {
    saved = editor->Save(Body(r.level, r.name));
    EXPECT_EQ(saved.status, 422) << saved.body;
    EXPECT_FALSE(json::parse(saved.body)["problems"].empty());
  }
  // Only a level of the folder can be changed.
  const Data unseen{{{N, R, R}, {B, B, R}, {N, N, B}}, kFresh.vialPositions};
  saved = editor->Save(Body(unseen, "data9"));
  EXPECT_EQ(saved.status, 404) << saved.body;
  EXPECT_TRUE(Snapshot(dir) == before) << "a refused save changed the folder";
}

TEST_F(Editor, ASaveStoresTheLevelAndItsManifestEntryOrNeither) {
  // A leftover of another writer where a temporary name could be: the save
  // goes through names of its own.
  fs::create_directories(dir / "manifest.json.tmp" / "inside");
  EditorReply saved = editor->Save(Body(kFresh));
  ASSERT_EQ(saved.status, 200) << saved.body;
  std::optional<LevelManifest> manifest = Manifest();
  ASSERT_TRUE(manifest);
  ASSERT_EQ(manifest->levels.size(), 3u);
  EXPECT_EQ(manifest->levels[2].name, "data3");
  EXPECT_EQ(manifest->levels[2].moves, json::parse(saved.body)["par"].get<int>());
  fs::remove_all(dir / "manifest.json.tmp");
  const FolderCheck check = CheckLevelFolder(dir);
  EXPECT_TRUE(check.ok) << check.problem;

  // A manifest that cannot be kept in step refuses the save: no level file
  // without its entry.
  const Data another{{{N, B, R}, {B, R, R}, {N, N, B}}, kFresh.vialPositions};
  for (const char* what : {"not JSON", "a folder"}) {
    SCOPED_TRACE(what);
    const std::string kept = ReadAll(dir / kManifestFileName);
    if (std::string(what) == "a folder") {
      fs::remove(dir / kManifestFileName);
      fs::create_directories(dir / kManifestFileName / "inside");
    } else {
      std::ofstream(dir / kManifestFileName) << "{\"levels\": [";
    }
    // Taken after the damage, so the comparison also shows that the save did not replace or repair
    // the broken manifest.
    const auto before = Snapshot(dir);
    saved = editor->Save(Body(another));
    EXPECT_EQ(saved.status, 500) << saved.body;
    EXPECT_NE(json::parse(saved.body)["error"].get<std::string>().find("manifest.json"), std::string::npos);
    EXPECT_TRUE(Snapshot(dir) == before) << "a refused save changed the folder";
    EXPECT_FALSE(fs::exists(dir / "data4.bytes"));
    fs::remove_all(dir / kManifestFileName);
    std::ofstream(dir / kManifestFileName) << kept;
  }
}

TEST_F(Editor, OnlyLevelNamesAreListedAsLevels) {
  std::string error;
  // The contents are a valid level, so the name alone must keep these out. A lenient number parser
  // would read the signs and the leading zero as numbers.
  for (const char* junk : {"data-0.bytes", "data-1.bytes", "data01.bytes", "data+3.bytes"})
    ASSERT_TRUE(WriteFileBytes(dir / junk, EncodeLevel(kFresh), error)) << error;
  std::vector<std::string> listed;
  const json folder = json::parse(editor->Folder().body);
  for (const json& level : folder["levels"]) listed.push_back(level["name"]);
  EXPECT_EQ(listed, (std::vector<std::string>{"data1", "data2"}));
  EXPECT_EQ(editor->Level("data-1").status, 400);
  EXPECT_EQ(editor->Level("data-0").status, 400);
}

TEST(EditorPlayCommand, FolderPathsAreOneShellWord) {
  struct Case {
    const char* path;
    const char* word;
  };
  // A path of plain characters stays bare. Others go into single quotes, where the shell expands
  // neither $ nor backticks; a quote in the path closes the quotes, adds an escaped one and opens
  // them again, so it's becomes 'it'\''s'.
  const Case cases[] = {{"/home/me/levels", "/home/me/levels"},
                        {"/home/me/my levels", "'/home/me/my levels'"},
                        {"/tmp/it's; rm -rf ~", "'/tmp/it'\\''s; rm -rf ~'"},
                        {"/tmp/$HOME`x`", "'/tmp/$HOME`x`'"}};
  for (const Case& c : cases) EXPECT_EQ(ShellWord(c.path), c.word) << c.path;
}

TEST_F(Editor, HostileRequestsAreRefusedAndChangeNothing) {
  Serve();
  const auto before = Snapshot(dir);
  // A body that is accepted at the end of the test, so when it is refused earlier the content type
  // or the origin is the cause.
  const std::string good = Body(kFresh);
  struct Case {
    const char* method;
    std::string path;
    std::string body;
    std::string type;
    std::string origin;
    int status;
  };
  const std::string json = "application/json";
  // A malformed level name gets 400, a proper one without a file 404. Bodies get 415 for the type,
  // 403 for a foreign origin, 413 for size, 400 when they cannot be read as a level and 422 when
  // the level reads but is invalid. The long numbers test narrowing: 4294967299 is 2^32 + 3 and
  // 18446744073709551619 is 2^64 + 3, which cut short would pass as 3; 18446744073709551615 is
  // 2^64 - 1, which read as signed would be -1, an empty place. 1e99 fits a double but not a
  // float.
  const Case cases[] = {
      // names of levels
      {"GET", "/edit/api/level/data0", "", "", "", 400},
      {"GET", "/edit/api/level/data01", "", "", "", 400},
      {"GET", "/edit/api/level/DATA1", "", "", "", 400},
      {"GET", "/edit/api/level/data1.bytes", "", "", "", 400},
      {"GET", "/edit/api/level/manifest", "", "", "", 400},
      {"GET", "/edit/api/level/data99999999", "", "", "", 400},
      {"GET", "/edit/api/level/data7", "", "", "", 404},
      {"GET", "/edit/api/level/data-1", "", "", "", 400},
      {"GET", "/edit/api/level/data+1", "", "", "", 400},
      {"GET", "/edit/api/level/data-0", "", "", "", 400},
      {"GET", "/edit/api/level/..%2F..%2Fetc%2Fpasswd", "", "", "", 404},
      {"GET", "/edit/api/level/%2e%2e", "", "", "", 400},
      // the page's files only
      {"GET", "/edit/..%2F..%2FCMakeLists.txt", "", "", "", 404},
      {"GET", "/edit/manifest.json", "", "", "", 404},
      {"GET", "/edit/data1.bytes", "", "", "", 404},
      // bodies
      {"POST", "/edit/api/save", good, "text/plain", "", 415},
      {"POST", "/edit/api/save", good, "application/x-www-form-urlencoded", "", 415},
      {"POST", "/edit/api/save", good, json, "http://elsewhere.example", 403},
      {"POST", "/edit/api/save", std::string(kMaxEditorBody + 1, ' '), json, "", 413},
      {"POST", "/edit/api/save", "{\"level\": ", json, "", 400},
      {"POST", "/edit/api/save", "[1, 2]", json, "", 400},
      {"POST", "/edit/api/save", "{}", json, "", 400},
      {"POST", "/edit/api/save", "{\"level\": 3}", json, "", 400},
      {"POST", "/edit/api/save", "{\"level\": {\"vialContents\": [[12]], \"vialPositions\": [[0, 0]]}}", json, "",
       422},
      {"POST", "/edit/api/save", "{\"level\": {\"vialContents\": [[0]], \"vialPositions\": [[1e99, 0]]}}", json, "",
       400},
      {"POST", "/edit/api/save", "{\"level\": {\"vialContents\": [[18446744073709551615]], \"vialPositions\": [[0, 0]]}}",
       json, "", 400},
      {"POST", "/edit/api/save", "{\"level\": {\"vialContents\": [], \"vialPositions\": []}}", json, "", 422},
      {"POST", "/edit/api/save", Body(kFresh, "../data1"), json, "", 400},
      {"POST", "/edit/api/save", Body(kFresh, "data1/../../x"), json, "", 400},
      {"POST", "/edit/api/save", Body(kFresh, "data-1"), json, "", 400},
      {"POST", "/edit/api/save", Body(kFresh, "data 1"), json, "", 400},
      {"POST", "/edit/api/verdict", "{\"level\": {\"vialContents\": [[0, 0, 0]], \"vialPositions\": [[0]]}}", json,
       "", 400},
      {"POST", "/edit/api/measures", good, "text/plain", "", 415},
      {"POST", "/edit/api/measures", "{\"level\": []}", json, "", 400},
      {"POST", "/edit/api/layout", "{\"capacities\": [-1]}", json, "", 400},
      {"POST", "/edit/api/layout", "{\"capacities\": [4294967299]}", json, "", 400},
      {"POST", "/edit/api/layout", "{\"capacities\": [18446744073709551619]}", json, "", 400},
      {"POST", "/edit/api/layout", "{\"capacities\": \"4\"}", json, "", 400},
      {"POST", "/edit/api/layout", "{\"capacities\": [4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4]}",
       json, "", 422},
      {"POST", "/edit/api/layout", std::string(2 * 1024 * 1024, '['), json, "", 413},
  };
  for (const Case& c : cases) {
    httplib::Headers headers;
    if (!c.origin.empty()) headers.emplace("Origin", c.origin);
    auto res = std::string(c.method) == "GET" ? client->Get(c.path.c_str(), headers)
                                              : client->Post(c.path.c_str(), headers, c.body, c.type.c_str());
    // The result is empty when no response came, so it must be tested before the status is read.
    ASSERT_TRUE(res) << c.method << " " << c.path;
    EXPECT_EQ(res->status, c.status) << c.method << " " << c.path << " " << c.body.substr(0, 80) << ": "
                                     << res->body;
  }
  // A page that rebinds its own name to this machine sends its own Host,
  // with an Origin to match.
  const httplib::Headers rebound{{"Host", "evil.example"}, {"Origin", "http://evil.example"}};
  auto listing = client->Get("/edit/api/folder", rebound);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->status, 403);
  auto posted = client->Post("/edit/api/save", rebound, good, json.c_str());
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 403);
  EXPECT_TRUE(Snapshot(dir) == before) << "a refused request changed the folder";

  // The same requests done right are answered.
  auto page = client->Get("/edit");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("Level editor"), std::string::npos);
  auto script = client->Get("/edit/editor.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
  httplib::Headers ours{{"Origin", "http://127.0.0.1:" + std::to_string(port)}};
  auto saved = client->Post("/edit/api/save", ours, good, json.c_str());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->status, 200) << saved->body;
}

TEST_F(Editor, ALevelPostedThroughTheBridgeIsListedAsPosted) {
  Serve();
  const std::vector<unsigned char> bytes = EncodeLevel(kFresh);
  // The media part carries the file's bytes and media_name the level it is for, so this replaces
  // data2, which held kOther.
  httplib::MultipartFormDataItems form = {{"media", std::string(bytes.begin(), bytes.end()), "data2.dat", ""},
                                          {"media_name", "data2", "", ""}};
  auto res = client->Post("/level", form);
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  httplib::MultipartFormDataItems edit = {{"media", "edit state", "edit2.dat", ""}, {"media_name", "edit2", "", ""}};
  ASSERT_EQ(client->Post("/level", edit)->status, 200);

  const json folder = json::parse(editor->Folder().body);
  ASSERT_EQ(folder["levels"].size(), 2u) << "an edit file is no level";
  EXPECT_EQ(folder["levels"][0]["posted"], false);
  EXPECT_EQ(folder["levels"][1]["posted"], true);
  EXPECT_EQ(folder["levels"][1]["par"], Solve(kFresh).moves) << "the manifest follows the posted level";
  EXPECT_EQ(folder["colours"].size(), static_cast<size_t>(kColorCount));
  const FolderCheck check = CheckLevelFolder(dir);
  EXPECT_TRUE(check.ok) << check.problem;

  // Saved from the editor, it is the folder's own level again.
  const Data changed{{{N, B, R}, {R, R, B}, {N, N, B}}, kFresh.vialPositions};
  ASSERT_EQ(editor->Save(Body(changed, "data2")).status, 200);
  EXPECT_EQ(json::parse(editor->Folder().body)["levels"][1]["posted"], false);
}

}  // namespace
}  // namespace hoopsort
