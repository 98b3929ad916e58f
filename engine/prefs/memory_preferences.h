#pragma once
// MemoryPreferences: a Preferences store that lives in memory only, for tests
// and for runs that must not touch the disk.
#include <map>
#include <string>
#include <variant>

#include "engine/prefs/preferences.h"

namespace engine {

class MemoryPreferences : public Preferences {
 public:
  int GetInt(std::string_view key, int defaultValue) const override;
  float GetFloat(std::string_view key, float defaultValue) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue) const override;
  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  std::vector<std::string> KeyNames() const override;

  size_t Size() const { return values_.size(); }

 private:
  using Value = std::variant<int, float, std::string>;
  template <class T>
  const T* Find(std::string_view key) const;
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
