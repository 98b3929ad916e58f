#pragma once
// Whole numbers read from JSON that came from outside (a manifest, an editor
// request): the value is held to its range before it is converted, so a
// number too large for the field is refused instead of cut down to another.
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace hoopsort {

// `v` when it is a JSON integer from `lo` to `hi`, else nothing.
inline std::optional<int64_t> IntegerIn(const nlohmann::json& v, int64_t lo, int64_t hi) {
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (hi < 0 || u > static_cast<uint64_t>(hi) || static_cast<int64_t>(u) < lo) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (!v.is_number_integer()) return std::nullopt;
  const int64_t i = v.get<int64_t>();
  if (i < lo || i > hi) return std::nullopt;
  return i;
}

}  // namespace hoopsort
