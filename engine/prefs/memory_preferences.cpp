/*
 * Keeps each key with one tagged value in an ordered map. The typed getters share one lookup that
 * yields null both for an absent key and for a value of another type, so either case ends in the
 * caller's default. Setters replace the whole entry, type included.
 */
#include "engine/prefs/memory_preferences.h"

namespace engine {

template <class T>
const T* MemoryPreferences::Find(std::string_view key) const {
  // The map's transparent comparison takes the string_view as it is, so a lookup builds no
  // std::string.
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int MemoryPreferences::GetInt(std::string_view key, int defaultValue) const {
  const int* v = Find<int>(key);
  return v ? *v : defaultValue;
}

float MemoryPreferences::GetFloat(std::string_view key, float defaultValue) const {
  const float* v = Find<float>(key);
  return v ? *v : defaultValue;
}

std::string MemoryPreferences::GetString(std::string_view key,
                                         std::string_view defaultValue) const {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

void MemoryPreferences::SetInt(std::string_view key, int value) {
  values_.insert_or_assign(std::string(key), value);
}

void MemoryPreferences::SetFloat(std::string_view key, float value) {
  values_.insert_or_assign(std::string(key), value);
}

void MemoryPreferences::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
}

bool MemoryPreferences::HasKey(std::string_view key) const { return values_.contains(key); }

void MemoryPreferences::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void MemoryPreferences::DeleteAll() { values_.clear(); }

std::vector<std::string> MemoryPreferences::KeyNames() const {
  std::vector<std::string> names;
  names.reserve(values_.size());
  // The map orders its keys by std::string comparison, which gives the byte order KeyNames
  // promises without a sort.
  for (const auto& [key, value] : values_) names.push_back(key);
  return names;
}

}  // namespace engine
