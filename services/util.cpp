/*
 * Stands between the game and the preferences, haptics and HTTP client, through static functions
 * and file-wide state. Integer and bool reads check what is stored and repair it, so a read can
 * also write. Uploads run as BridgePost routines on the registered TouchFeed, which makes Init a
 * precondition for PostToBridge; a failed upload raises a counter and is not retried. The
 * installed services are borrowed pointers, tested before use.
 */
#include "services/util.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "puzzle/level_name.h"
#include "engine/log/log.h"
#include "engine/platform/haptics.h"
#include "engine/platform/http.h"
#include "engine/prefs/data_folder.h"
#include "engine/prefs/preferences.h"
#include "engine/routine/routine.h"
#include "motion/tween.h"
#include "services/settings.h"
#include "services/touch_feed.h"

namespace hoopsort {
namespace {

engine::Haptics* g_haptics = nullptr;
engine::HttpClient* g_http = nullptr;
std::string g_bridgeHost;  // empty: not set from the command line
int g_bridgePort = Util::kBridgePort;
int g_bridgeFailures = 0;

engine::Preferences& Prefs() { return engine::Preferences::Current(); }

bool ReadFile(const std::string& path, std::string* bytes, std::string* why) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    *why = ec ? ec.message() : "no such file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad() || !in.is_open()) {
    *why = "read error";
    return false;
  }
  return true;
}

// Parameters are taken by value: the routine can outlive the call that starts it, and references
// could dangle after the first wait. Each way of failing adds one to g_bridgeFailures.
engine::Routine BridgePost(std::string name, std::string path) {
  std::string bytes, why;
  if (!ReadFile(path, &bytes, &why)) {
    engine::LogWarning("level bridge: cannot read " + path + " (" + why + "); nothing sent");
    ++g_bridgeFailures;
    co_return;
  }
  engine::HttpRequest request;
  request.url = Util::BridgeEndpoint();
  request.parts.push_back(engine::FormPart::File(
      "media", std::filesystem::path(path).filename().string(), std::move(bytes)));
  request.parts.push_back(engine::FormPart::Text("media_name", name));

  engine::Log("posting to: " + request.url);
  if (!g_http) {
    engine::LogWarning("level bridge: no HTTP client; nothing sent");
    ++g_bridgeFailures;
    co_return;
  }
  // The client completes every request (answer, error or time-out), so this
  // wait ends; the answer is only counted.
  auto finished = std::make_shared<bool>(false);
  std::string url = request.url;
  // The callback shares ownership of the flag, so it can still set it if the routine is destroyed
  // first. Status 204 passes; 302 is an answer but counts as a failure.
  g_http->PostMultipart(std::move(request), [finished, url](const engine::HttpResponse& r) {
    *finished = true;
    if (r.ok() && r.status >= 200 && r.status < 300) return;
    ++g_bridgeFailures;
    if (r.ok()) engine::LogWarning("level bridge: " + url + " answered " + std::to_string(r.status));
  });
  while (!*finished) co_await engine::NextFrame{};
}

}  // namespace

void Util::Init(TouchFeed* u) {
  utility = u;
  SceneObjectExtension::SetTweenHost(u);
}

namespace {

// The store's untyped values; the game reaches them only through its keys.
int GInt(std::string_view key, int defaultValue) { return Prefs().GetInt(key, defaultValue); }
void Int(std::string_view key, int value) { Prefs().SetInt(key, value); }
void Bool(std::string_view key, bool value) { Int(key, value ? 1 : 0); }

// A key read as its default may hold a value of another type (a string where
// an integer belongs): refused like a value out of range, and replaced.
bool HoldsAnotherType(std::string_view name, int read, int defaultValue) {
  if (read != defaultValue || !Prefs().HasKey(name)) return false;
  // Asks again with a different default: a real integer reads the same both times, anything else
  // echoes the default. With default 0 the second read passes -1, and getting -1 back means no
  // integer is stored. A stored -1 does not get this far, as the first read would have differed
  // from 0.
  return Prefs().GetInt(name, ~defaultValue) == ~defaultValue;
}

}  // namespace

int Util::Get(const IntKey& key) {
  const int value = GInt(key.name, key.defaultValue);
  // Must precede the range test: a value of another type reads as the default, which would pass
  // it.
  if (HoldsAnotherType(key.name, value, key.defaultValue)) {
    engine::LogWarning("preferences: stored " + std::string(key.name) + " is not an integer; using " +
                       std::to_string(key.defaultValue));
    Int(key.name, key.defaultValue);
    return key.defaultValue;
  }
  if (value >= key.min && value <= key.max) return value;
  engine::LogWarning("preferences: stored " + std::string(key.name) + " " + std::to_string(value) +
                     " is out of range (" + std::to_string(key.min) + ".." + std::to_string(key.max) +
                     "); using " + std::to_string(key.defaultValue));
  // With the default stored, the next read finds an integer in range and does not warn again.
  Int(key.name, key.defaultValue);
  return key.defaultValue;
}
bool Util::Get(const BoolKey& key) {
  const int fallback = key.defaultValue ? 1 : 0;
  const int value = GInt(key.name, fallback);
  if (HoldsAnotherType(key.name, value, fallback)) {
    engine::LogWarning("preferences: stored " + std::string(key.name) + " is not an integer; using " +
                       std::to_string(fallback));
    Bool(key.name, key.defaultValue);
  }
  // After a repair `value` equals the fallback, so this still returns the default. A stored 2
  // reads as false and stays stored.
  return value == 1;
}
float Util::Get(const FloatKey& key) { return Prefs().GetFloat(key.name, key.defaultValue); }
std::string Util::Get(const StringKey& key) { return Prefs().GetString(key.name, key.defaultValue); }

void Util::Set(const IntKey& key, int value) { Int(key.name, value); }
int Util::Add(const IntKey& key, int amount) {
  const engine::PreferenceWrite w = Added(key, amount);
  Int(key.name, std::get<int>(w.value));
  return std::get<int>(w.value);
}

// Builds the write without storing it. The value is absolute: two Added writes for one key in the
// same batch both start from the stored value and do not add up. The sum is taken in long long so
// that it cannot overflow before the clamp; with a range of 0..999, 990 plus 20 gives 999.
engine::PreferenceWrite Util::Added(const IntKey& key, int amount) {
  const long long sum = static_cast<long long>(Get(key)) + amount;
  return {std::string(key.name), static_cast<int>(std::clamp<long long>(sum, key.min, key.max))};
}

bool Util::Together(const std::vector<engine::PreferenceWrite>& writes) {
  if (writes.empty() || Prefs().WriteTogether(writes)) return true;
  // The disk refused them and the store plays on in memory: so does the game.
  return !Prefs().WhyNotSaved().empty() && Prefs().WriteTogether(writes);
}
void Util::Set(const BoolKey& key, bool value) { Bool(key.name, value); }
void Util::Set(const FloatKey& key, float value) { Prefs().SetFloat(key.name, value); }
void Util::Set(const StringKey& key, std::string_view value) { Prefs().SetString(key.name, value); }

void Util::Haptic(HapticStrength strength) {
  engine::HapticPulse pulse;
  switch (strength) {
    case HapticStrength::Light: pulse = {20, 50, false}; break;
    case HapticStrength::Medium: pulse = {30, 60, false}; break;
    case HapticStrength::Heavy: pulse = {50, 100, false}; break;
    default: return;
  }
  if (g_haptics && Settings::Get(Setting::Haptics)) g_haptics->Vibrate(pulse);
}

void Util::Throttle() { throttling = true; }
// Only the flag changes here. Queued touches stay until the feed's next unthrottled Update clears
// them, so a reader has to take them before then.
void Util::Release() { throttling = false; }

void Util::PostToBridge(std::string name, std::string path) {
  TouchFeed* host = utility.Get();
  if (!host) {
    engine::LogError("level bridge: no TouchFeed in the scene to run the upload of " + path);
    ++g_bridgeFailures;
    return;
  }
  // The answer may come frames later, so BridgeFailures can still rise after this returns.
  host->StartRoutine(BridgePost(std::move(name), std::move(path)));
}

// Two independent uploads: for level 12 the second is edit12.dat, and if that cannot be read it
// adds one failure while the first goes on.
void Util::PostLevel(int levelNum) {
  const std::string folder = engine::DataFolder().string();
  const std::string level = LevelName(levelNum);
  const std::string edit = "edit" + std::to_string(levelNum);
  PostToBridge(level, folder + "/" + level + ".dat");
  PostToBridge(edit, folder + "/" + edit + ".dat");
}

int Util::BridgeFailures() { return g_bridgeFailures; }

void Util::SetHaptics(engine::Haptics* haptics) { g_haptics = haptics; }

bool Util::CanVibrate() { return g_haptics && g_haptics->CanVibrate(); }
void Util::SetHttp(engine::HttpClient* http) { g_http = http; }

void Util::SetBridgeHost(std::string host) { g_bridgeHost = std::move(host); }

std::string Util::BridgeHost() {
  if (!g_bridgeHost.empty()) return g_bridgeHost;
  // A variable set to nothing counts as not set.
  if (const char* env = std::getenv("HOOPSORT_BRIDGE_HOST"); env && *env) return env;
  return "127.0.0.1";
}

void Util::SetBridgePort(int port) { g_bridgePort = port; }

std::string Util::BridgeEndpoint() {
  return "http://" + BridgeHost() + ":" + std::to_string(g_bridgePort) + "/level";
}

// Installed services, bridge host and port, and the failure count are kept. `touches` gets a new
// list, so a holder of the old one keeps its contents.
void Util::Reset() {
  utility = nullptr;
  SceneObjectExtension::SetTweenHost(nullptr);
  touches = std::make_shared<std::vector<engine::TouchPoint>>();
  queuedTouches.clear();
  throttling = false;
  Settings::ClearDeviceDefaults();
}

}  // namespace hoopsort
