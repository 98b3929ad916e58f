/*
 * Holds the static hoop lists and makes pure records; each record is its own heap object, so
 * references survive growth of the pool.
 */
#include "core/hoop.h"

namespace hoopsort {

std::vector<std::unique_ptr<Hoop>> Hoop::pool;
std::vector<engine::Ref<engine::SceneObject>> Hoop::templates;
std::vector<engine::Color> Hoop::hoopColorValues;

Hoop& Hoop::Create(BallColor c) {
  pool.push_back(std::make_unique<Hoop>(c));
  return *pool.back();
}

}  // namespace hoopsort
