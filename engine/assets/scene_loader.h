#pragma once
// The scene loader: builds scene objects, their components and behaviours
// from a scene file (JSON; // and /* */ comments allowed).
//
// A file has up to five sections, all optional:
//
//   {
//     "pictures":   { "paper0": "pictures/paper0.png" },
//     "materials":  { "red": { "color": [1, 0, 0], "shading": "Lit", "texture": "paper0" } },
//     "meshes":     { "ring": { "generator": "torus", "radius": 1, "thickness": 0.2 } },
//     "prototypes": { "store item": { ...object... } },
//     "objects":    [ ...objects, the roots of the scene, in order... ]
//   }
//
// pictures   name -> path under the assets folder. Wherever a field takes a
//            picture it takes one of these names or a .png/.jpg path.
// materials  name -> { color, shading ("Lit", "Unlit", "Transparent"),
//            useVertexColor, smoothness, texture (a picture) }. Components
//            share the named material until one asks for its own copy.
// meshes     name -> { generator, ...its parameters }; the generators are
//            registered in MeshRegistry. Each mesh is made once and shared.
//
// An object:
//   name        required (unless a prototype gives it); no "/" in it
//   active      default true
//   layer       0 to 31, default 0
//   position    local, [x, y, z], default [0, 0, 0]
//   rotation    local Euler angles in degrees, [x, y, z]
//   scale       local, [x, y, z] or one number, default 1
//   components  [ { "type": "Pulsar", "speed": 0.5, ... }, ... ] — the type
//               is a name registered in ComponentRegistry, the other keys
//               are the component's fields
//   children    [ ...objects... ]
//   prototype   the name of an entry of "prototypes" to start from
//   overrides   { "child/path": { ...partial object... } } (with a prototype)
//
// Prototypes write near-copies once. An object with "prototype": "P" is P
// with the object's own keys laid over it:
//   - name, active, layer, position, rotation and scale replace P's;
//   - each entry of "components" merges into P's first not yet merged
//     component of the same type (fields merge deeply: objects key by key,
//     anything else replaces); a type P lacks is added;
//   - "children" are added after P's children (P's children are kept);
//   - "overrides" maps a path of P's descendants ("lock", "obj/rod3") to a
//     partial object laid over that descendant by the same rules; a path
//     that names no descendant is an error.
// A prototype may itself name a prototype; cycles are an error. The object's
// name defaults to the prototype's name.
//
// Object references: a field that points at an object (or a component of
// it) holds a path of names from the scene roots, "Canvas/store page/grid",
// or a path relative to the component's own object: ".", "./outline",
// "../lock". References are resolved once the whole file is built, so they
// may point forwards; a path that names nothing is an error.
//
// Errors: unknown types, sections, keys, fields, meshes, materials,
// pictures, prototypes or paths, values of the wrong shape, a key written
// twice in one object and malformed JSON all fail the load with one message naming the file, the object path,
// the component and the field:
//   main.scene: Canvas/store page/grid/paperunlock (3): Image: field 'sprite': unknown picture "paper9" (...)
// A failed load leaves nothing behind: every object it made is destroyed
// before any behaviour woke.
//
// Behaviours wake (Awake) only after the whole file is built and every
// reference is resolved: the load runs between Scene::BeginLoad and EndLoad.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/load_context.h"

namespace engine {

class Scene;
class SceneObject;

struct SceneLoadResult {
  std::string error;                // empty when the load succeeded
  std::vector<SceneObject*> roots;  // the top-level objects made, in file order
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

// Reads the file; the options default to its name and its folder.
SceneLoadResult LoadScene(Scene& scene, const std::filesystem::path& file, LoadOptions options = {});
SceneLoadResult LoadSceneFromText(Scene& scene, std::string_view text, LoadOptions options = {});
SceneLoadResult LoadSceneFromJson(Scene& scene, const nlohmann::json& doc, LoadOptions options = {});

}  // namespace engine
