#pragma once
// Preferences: the persistent key-value store of integers, floats and
// strings. Each key holds one value of one type; a read of an absent key, or
// of a key that holds another type, returns the caller's default and writes
// nothing. Setting a key replaces whatever it held, whatever its type.
//
// Everything runs on the main thread; stores are not meant to be shared
// between threads.
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// One write of a batch: `value` stored under `key`, or the key removed when
// the value is std::monostate.
struct PreferenceWrite {
  std::string key;
  std::variant<std::monostate, int, float, std::string> value;
};

class Preferences {
 public:
  virtual ~Preferences() = default;

  virtual int GetInt(std::string_view key, int defaultValue) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  // Several writes (of any type, removals too) as one step, in order: after
  // a crash either all of them are stored or none is. False when the store
  // could not take them (then none is stored). The default applies them one
  // by one, which suits stores that cannot stop half-way, such as the
  // in-memory one.
  virtual bool WriteTogether(const std::vector<PreferenceWrite>& writes);
  // Several integers written as one step (WriteTogether); when the store
  // cannot save them and goes on in memory, they are kept there.
  void SetIntsTogether(const std::vector<std::pair<std::string, int>>& values);
  // Every key the store holds, in byte order.
  virtual std::vector<std::string> KeyNames() const = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;

  // Why what is set here will not outlive the run (a store on disk that can
  // only be read, or none at all); empty when writes are kept.
  virtual std::string WhyNotSaved() const { return {}; }

  // The store the game reads and writes. Until a store is installed this is a
  // built-in in-memory one (nothing persists).
  static Preferences& Current();
  // Installs `store` (owned by the caller, who keeps it alive while it is
  // current); null restores the built-in in-memory store.
  static void SetCurrent(Preferences* store);
};

}  // namespace engine
