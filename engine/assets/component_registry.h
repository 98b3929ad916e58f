#pragma once
// ComponentRegistry: how the scene file makes components by type name.
//
// Each module registers its own types from one explicit function
// (RegisterEngineTypes() for the engine, one per game module) — never from
// static initialisers, which a static library may drop. The single place
// that calls them all is hoopsort::RegisterSceneTypes() (app/scene_types.h);
// the game and the test harness call it before loading a scene.
//
//   ComponentRegistry::RegisterType<Pulsar>("Pulsar");  // Pulsar::Load(const Fields&[, LoadContext&])
//   ComponentRegistry::RegisterType<MeshFilter>("MeshFilter", [](MeshFilter& m, const Fields& f,
//   LoadContext&) {
//     f.ReadMesh("mesh", m.sharedMesh);
//   });
//
// A type without a Load takes no fields. Registering a name again replaces
// it (so the register functions may run more than once); giving one name to
// two different C++ types is a programmer error and asserts.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/assets/fields.h"
#include "engine/assets/load_context.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace engine {

// Builds a component on `object` from its fields and returns it, attached.
// Errors are thrown as LoadError (Fields::Fail does that).
using ComponentFactory =
    std::function<Component*(SceneObject& object, const Fields& fields, LoadContext& ctx)>;

class ComponentRegistry {
 public:
  // `type` names the C++ type made, when there is one (for messages).
  static void Register(std::string typeName, ComponentFactory factory, std::type_index type = typeid(void));

  template <class T>
  static void RegisterType(std::string typeName) {
    static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>);
    Register(
        std::move(typeName),
        [](SceneObject& object, const Fields& fields, LoadContext& ctx) -> Component* {
          auto c = std::make_unique<T>();
          if constexpr (requires { c->Load(fields, ctx); })
            c->Load(fields, ctx);
          else if constexpr (requires { c->Load(fields); })
            c->Load(fields);
          return object.AddComponent(std::move(c));
        },
        typeid(T));
  }

  template <class T>
  static void RegisterType(std::string typeName, std::function<void(T&, const Fields&, LoadContext&)> load) {
    static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>);
    Register(
        std::move(typeName),
        [load = std::move(load)](SceneObject& object, const Fields& fields, LoadContext& ctx) -> Component* {
          auto c = std::make_unique<T>();
          load(*c, fields, ctx);
          return object.AddComponent(std::move(c));
        },
        typeid(T));
  }

  // Null when the name is not registered.
  static const ComponentFactory* Find(std::string_view typeName);
  // Every registered name, sorted, joined by ", ".
  static std::string Names();
  // The registered name of a C++ type, or "" when it has none.
  static std::string NameOf(std::type_index type);
};

}  // namespace engine
