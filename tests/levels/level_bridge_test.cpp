#include "levels/level_bridge.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <thread>

#include "levels/level_writer.h"
#include "tests/prefs/temp_folder.h"

namespace hoopsort {
namespace {

namespace fs = std::filesystem;

// A playable level: two moves sort it.
std::string LevelBytes() {
  using C = BallColor;
  const Data level{{{C::Null, C::Blue}, {C::Blue, C::Red}, {C::Null, C::Red}}, {{-2, 0}, {0, 0}, {2, 0}}};
  std::vector<unsigned char> b = EncodeLevel(level);
  return std::string(b.begin(), b.end());
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t FilesUnder(const fs::path& root) {
  size_t n = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) n += e.is_regular_file() ? 1 : 0;
  return n;
}

TEST(LevelBridge, LabelsNameOnlyPlainFilesInTheFolder) {
  const struct {
    std::string label;
    const char* stored;  // null: refused
  } cases[] = {
      {"data7", "data7.bytes"},
      {"edit7", "edit7.bytes"},
      {"My_level-2", "My_level-2.bytes"},
      {"", nullptr},
      {"..", nullptr},
      {"../data7", nullptr},
      {"sub/data7", nullptr},
      {"sub\\data7", nullptr},
      {"/etc/passwd", nullptr},
      {"data7.dat", nullptr},
      {".hidden", nullptr},
      {"data\n7", nullptr},
      {std::string("data\0" "7", 6), nullptr},
      {"dat\xc3\xa9", nullptr},
      {std::string(kMaxLabelLength + 1, 'a'), nullptr},
  };
  for (const auto& c : cases) {
    std::string why;
    std::optional<std::string> name = StoredNameFor(c.label, why);
    if (c.stored) {
      EXPECT_EQ(name.value_or("(refused: " + why + ")"), c.stored);
    } else {
      EXPECT_FALSE(name) << c.label << " was accepted as " << name.value_or("");
      EXPECT_FALSE(why.empty());
    }
  }
}

class BridgeServer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = root.path() / "levels";
    fs::create_directories(dir);
    bridge = std::make_unique<LevelBridge>(dir);
    port = bridge->Bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    serving = std::thread([this] { bridge->Serve(); });
    client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_connection_timeout(5);
    client->set_read_timeout(5);
  }
  void TearDown() override {
    bridge->Stop();
    if (serving.joinable()) serving.join();
  }
  int Upload(const std::string& label, const std::string& content) {
    httplib::MultipartFormDataItems form = {{"media", content, "upload.dat", ""},
                                            {"media_name", label, "", ""}};
    auto res = client->Post("/level", form);
    return res ? res->status : -1;
  }

  TempFolder root;
  fs::path dir;
  std::unique_ptr<LevelBridge> bridge;
  int port = 0;
  std::thread serving;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(BridgeServer, StoresAnUploadUnderItsLabel) {
  const std::string level = LevelBytes();
  EXPECT_EQ(Upload("data7", level), 200);
  EXPECT_EQ(ReadAll(dir / "data7.bytes"), level);
  // A second upload of the same label replaces the first in one piece.
  const std::string edit = "edit file contents";
  EXPECT_EQ(Upload("edit7", edit), 200);
  EXPECT_EQ(Upload("edit7", edit + "!"), 200);
  EXPECT_EQ(ReadAll(dir / "edit7.bytes"), edit + "!");
  EXPECT_EQ(FilesUnder(root.path()), 2u) << "no temporary files left behind";
}

TEST_F(BridgeServer, RefusesBadUploadsAndStoresNothing) {
  const std::string level = LevelBytes();
  EXPECT_EQ(Upload("../data7", level), 400);
  EXPECT_EQ(Upload("/tmp/data7", level), 400);
  EXPECT_EQ(Upload("..", level), 400);
  EXPECT_EQ(Upload("a/../../x", level), 400);
  EXPECT_EQ(Upload("data7", "not a level file"), 422) << "a level upload must decode";
  EXPECT_EQ(Upload("edit7", std::string(kMaxUploadBytes + 1, 'x')), 413);
  EXPECT_EQ(Upload("edit7", std::string(kMaxUploadBytes + 200'000, 'x')), 413);

  // A form without both fields, and a body that is no form at all.
  httplib::MultipartFormDataItems onlyMedia = {{"media", level, "data7.dat", ""}};
  auto res = client->Post("/level", onlyMedia);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
  res = client->Post("/level", level, "application/octet-stream");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);

  EXPECT_EQ(FilesUnder(root.path()), 0u);
  EXPECT_FALSE(fs::exists(root.path() / "data7.bytes"));
}

}  // namespace
}  // namespace hoopsort
