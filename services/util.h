#pragma once
// Util: the game's door to the device. Typed preferences (a bool is stored as
// the integer 1 or 0 and reads as true only when the stored integer is exactly
// 1), short haptic pulses, the frame's touches that play reads, and the
// development upload of level files to the level bridge. TouchFeed (the one
// behaviour of its kind in the scene) registers itself here at creation and
// feeds the touches each frame.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"
#include "engine/prefs/preferences.h"
#include "engine/scene/ref.h"
#include "services/preference_keys.h"

namespace engine {
class Haptics;
class HttpClient;
}  // namespace engine

namespace hoopsort {

class TouchFeed;

enum class HapticStrength { Light = 0, Medium = 1, Heavy = 2 };

// A frame's touches. Each unthrottled frame installs a new list, so whoever
// holds last frame's list keeps last frame's touches.
using TouchList = std::shared_ptr<std::vector<engine::TouchPoint>>;

class Util {
 public:
  Util() = delete;

  // Host of Util's routines and of the tweens; set by Init.
  static inline engine::Ref<TouchFeed> utility;
  // The touches of the current frame, in the platform's order.
  static inline TouchList touches = std::make_shared<std::vector<engine::TouchPoint>>();
  // While throttled, the first touch of each frame lands here.
  static inline std::deque<engine::TouchPoint> queuedTouches;
  static inline bool throttling = false;

  static void Init(TouchFeed* u);

  // Typed access to the keys of services/preference_keys.h: a key that was
  // never written reads as its default; an integer outside its key's range
  // is corrected (logged, and the default stored in its place).
  static int Get(const IntKey& key);
  static bool Get(const BoolKey& key);
  static float Get(const FloatKey& key);
  static std::string Get(const StringKey& key);
  static void Set(const IntKey& key, int value);
  // Adds `amount` to the stored value, stopping at the ends of the key's
  // range instead of overflowing; returns the value stored.
  static int Add(const IntKey& key, int amount);
  static void Set(const BoolKey& key, bool value);
  static void Set(const FloatKey& key, float value);
  static void Set(const StringKey& key, std::string_view value);
  template <class Key>
  static auto Get(const KeyFamily<Key>& family, int index) {
    const std::string name = family.Name(index);
    Key key = family.key;
    key.name = name;
    return Get(key);
  }
  template <class Key, class Value>
  static void Set(const KeyFamily<Key>& family, int index, const Value& value) {
    const std::string name = family.Name(index);
    Key key = family.key;
    key.name = name;
    Set(key, value);
  }

  // Writes of several keys stored as one step (all of them or, after a
  // crash, none); false when the store could not take them. Added gives the
  // write of `key` counted on by `amount` within its range, as Add stores it.
  static bool Together(const std::vector<engine::PreferenceWrite>& writes);
  static engine::PreferenceWrite Added(const IntKey& key, int amount);

  // One vibration pulse; nothing when the haptics switch is off, and a value
  // outside the enumeration does nothing.
  static void Haptic(HapticStrength strength);
  // Whether the haptics installed can be felt on this device.
  static bool CanVibrate();

  // Withhold touches from `touches` (queueing them) from the next frame on.
  static void Throttle();
  static void Release();

  // Development uploads to the level bridge (never called by play).
  static void PostToBridge(std::string name, std::string path);
  static void PostLevel(int levelNum);
  // Uploads of this run that did not reach the bridge: an unreadable file, no
  // HTTP client or TouchFeed, no answer, or an answer outside 2xx. The game
  // never acts on it; `hoopsort --post-level` reports it.
  static int BridgeFailures();

  // The platform services Util talks to; null means none (the call does
  // nothing). The caller keeps them alive.
  static void SetHaptics(engine::Haptics* haptics);
  static void SetHttp(engine::HttpClient* http);

  // The level bridge's host: set from the command line (--bridge-host), else
  // $HOOPSORT_BRIDGE_HOST, else 127.0.0.1. The port is 3000 outside tests.
  static void SetBridgeHost(std::string host);
  static std::string BridgeHost();
  static constexpr int kBridgePort = 3000;
  static void SetBridgePort(int port);
  static std::string BridgeEndpoint();  // http://HOST:PORT/level

  // Back to the state before the first frame (for tests).
  static void Reset();
};

}  // namespace hoopsort
