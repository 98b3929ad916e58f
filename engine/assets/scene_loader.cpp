/*
 * Builds a scene from a JSON file, text or parsed document, each entry point filling in defaults
 * and handing on to the next. The builder loads pictures, materials and meshes into the load
 * context, expands every object's prototypes, then creates the objects depth first and runs the
 * deferred fix-ups. Faults in the file travel as exceptions up to the entry points, which turn
 * them into an error text in the result. A load that fails while building destroys the root
 * objects it had made.
 */
#include "engine/assets/scene_loader.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/assets/component_registry.h"
#include "engine/assets/fields.h"
#include "engine/assets/mesh_registry.h"
#include "engine/assets/scene_prototypes.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

using nlohmann::json;

// Expansion, building and copying walk the tree recursively; a file nested
// deeper than any scene needs (about 100 levels of children) is refused
// before anything recurses.
constexpr size_t kMaxJsonDepth = 200;

// Uses its own stack rather than recursion, so the check itself cannot overflow on deep input. The
// document counts as level 1 and plain values count too: 200 nested arrays pass if the innermost
// is empty, but a number inside it is at level 201 and fails. A child object costs two levels, one
// for the "children" array and one for itself.
bool TooDeep(const json& doc) {
  std::vector<std::pair<const json*, size_t>> stack{{&doc, 1}};
  while (!stack.empty()) {
    auto [value, depth] = stack.back();
    stack.pop_back();
    if (depth > kMaxJsonDepth) return true;
    if (value->is_structured())
      for (const json& child : *value) stack.push_back({&child, depth + 1});
  }
  return false;
}

// The JSON library keeps the last of two equal keys in an object and drops
// the first without a word; in a hand-written file that is a lost edit, so
// the parse fails instead. Messages name the place by the names, component
// types and section keys met on the way down.
class DuplicateKeyCheck {
 public:
  explicit DuplicateKeyCheck(std::string source) : source_(std::move(source)) {}

  // Called by the parser for each event; returning true keeps the value. frames_ has one entry per
  // object still open, so keys are compared only within their own object and the same key in a
  // parent or sibling is fine.
  bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        frames_.emplace_back();
        break;
      case json::parse_event_t::object_end:
        frames_.pop_back();
        break;
      case json::parse_event_t::key: {
        Frame& f = frames_.back();
        std::string key = parsed.get<std::string>();
        if (std::find(f.keys.begin(), f.keys.end(), key) != f.keys.end())
          throw LoadError(source_ + Where() + ": key \"" + key + "\" appears twice in one object");
        f.keys.push_back(key);
        break;
      }
      case json::parse_event_t::value:
        // frames_ is empty for a string outside any object. Inside one, a key has always come
        // before the value, so keys.back() exists.
        if (!frames_.empty() && parsed.is_string()) {
          Frame& f = frames_.back();
          if (f.keys.back() == "name") f.name = parsed.get<std::string>();
          if (f.keys.back() == "type") f.type = parsed.get<std::string>();
        }
        break;
      default:
        break;
    }
    return true;
  }

 private:
  struct Frame {
    std::vector<std::string> keys;  // in order; objects in scene files are small
    std::string name, type;
  };

  // A duplicate in an Image component of Store, a child of Canvas, gives ": Canvas/Store: Image";
  // one in the mesh entry "ball" gives ": meshes/ball". Names and types are known only if they
  // stand before the duplicate in the text.
  std::string Where() const {
    std::string out;
    for (size_t i = 0; i < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      if (!f.type.empty()) {
        out += ": " + f.type;
        continue;
      }
      bool inner = i + 1 == frames_.size();
      const std::string& last = f.keys.empty() ? f.name : f.keys.back();
      bool structural = last == "objects" || last == "children" || last == "components";
      // An object's own name is preferred. Otherwise the key being read is used, except for the
      // structural lists, which would only clutter the path, and for the innermost object, whose
      // last key is merely the one before the duplicate.
      std::string part = !f.name.empty() ? f.name : inner || structural ? "" : last;
      if (!part.empty()) out += (out.empty() ? ": " : "/") + part;
    }
    return out;
  }

  std::string source_;
  std::vector<Frame> frames_;
};

// Serves a single load: roots_, location_ and the context's maps gather state from one document
// and are not reset.
class SceneBuilder {
 public:
  SceneBuilder(Scene& scene, LoadOptions options) : scene_(scene), ctx_(scene, std::move(options)) {}

  // Fix-ups run after the whole build but before EndLoad, and EndLoad is reached on failure too,
  // so each BeginLoad is matched. The roots go into the result only once the fix-ups have
  // succeeded, so a failed load hands out no pointers to destroyed objects.
  SceneLoadResult Run(const json& doc) {
    SceneLoadResult result;
    scene_.BeginLoad();
    try {
      Build(doc);
      ctx_.RunFixUps();
      result.roots = roots_;
    } catch (const LoadError& e) {
      result.error = e.what();
    } catch (const std::exception& e) {  // a loader's own failure, e.g. a JSON type error in Raw()
      result.error = location_ + ": " + e.what();
    }
    if (!result.ok())
      for (SceneObject* root : roots_) scene_.Destroy(root);
    scene_.EndLoad();
    return result;
  }

 private:
  const std::string& source() const { return ctx_.options().source; }

  // The depth check comes first because expansion and building recurse. Resources load before
  // objects, so that component loaders can find them by name, and pictures before the materials
  // that may use them as textures.
  void Build(const json& doc) {
    location_ = source();
    if (TooDeep(doc))
      throw LoadError(source() + ": nested more than " + std::to_string(kMaxJsonDepth) + " levels deep");
    if (!doc.is_object())
      throw LoadError(source() + ": expected a JSON object of sections, got " + DescribeJson(doc));
    for (const auto& [key, value] : doc.items())
      if (key != "pictures" && key != "materials" && key != "meshes" && key != "prototypes" &&
          key != "objects")
        throw LoadError(source() + ": unknown section '" + key +
                        "' (sections: pictures, materials, meshes, prototypes, objects)");
    // Stands in for a section that is absent. The Load functions return on null, and a null
    // "objects" has size 0, so its loops do not run. It is static because the lambda returns a
    // reference to it.
    static const json kNone;
    auto section = [&](const char* name) -> const json& {
      auto it = doc.find(name);
      return it == doc.end() ? kNone : *it;
    };
    LoadPictures(section("pictures"));
    LoadMaterials(section("materials"));
    LoadMeshes(section("meshes"));

    const json& prototypes = section("prototypes");
    PrototypeExpander expander(prototypes, source());
    expander.CheckAll();
    const json& objects = section("objects");
    if (!objects.is_null() && !objects.is_array())
      throw LoadError(source() + ": \"objects\" must be an array of objects, got " + DescribeJson(objects));
    // Everything is expanded before anything is made.
    std::vector<json> expanded;
    // A fault in the last object's prototypes therefore shows before the first object enters the
    // scene.
    for (size_t i = 0; i < objects.size(); ++i)
      expanded.push_back(
          expander.Expand(objects[i], source() + ": " + ObjectLabel(objects[i], "objects", i)));
    for (size_t i = 0; i < expanded.size(); ++i)
      BuildObject(expanded[i], nullptr, "", ObjectLabel(objects[i], "objects", i));
  }

  // Null passes, so a section that is missing or written as null counts as empty.
  static void RequireMap(const json& section, const std::string& where, const char* what) {
    if (!section.is_null() && !section.is_object())
      throw LoadError(where + ": expected an object of " + what + " by name, got " + DescribeJson(section));
  }

  void LoadPictures(const json& pictures) {
    RequireMap(pictures, source() + ": pictures", "picture paths");
    if (pictures.is_null()) return;
    for (const auto& [name, value] : pictures.items()) {
      std::string where = source() + ": pictures/" + name;
      if (!value.is_string() || value.get<std::string>().empty())
        throw LoadError(where + ": expected a path under the assets folder, got " + DescribeJson(value));
      std::string path = value.get<std::string>();
      if (std::string why = ctx_.CheckPicturePath(path); !why.empty()) throw LoadError(where + ": " + why);
      ctx_.AddPicture(name, path);
    }
  }

  void LoadMaterials(const json& materials) {
    RequireMap(materials, source() + ": materials", "materials");
    if (materials.is_null()) return;
    for (const auto& [name, value] : materials.items()) {
      // Set before any field is read, so that an exception without a place of its own is reported
      // against this material.
      location_ = source() + ": materials/" + name;
      Fields f(value, location_, ctx_, nullptr);
      auto m = std::make_shared<Material>();
      m->name = name;
      f.Read("color", m->color);
      f.ReadEnum("shading", m->shading,
                 {{"Lit", Shading::Lit}, {"Unlit", Shading::Unlit}, {"Transparent", Shading::Transparent}});
      f.Read("useVertexColor", m->useVertexColor);
      f.Read("smoothness", m->smoothness);
      f.Read("vertexLighting", m->vertexLighting);
      f.ReadPicture("texture", m->texture);
      f.CheckAllRead();
      ctx_.AddMaterial(name, std::move(m));
    }
  }

  // A mesh's fields with its "lowDetail" ones in their place. "lowDetail"
  // may only give other values to fields the mesh already has.
  json LowDetailOf(const json& mesh) const {
    // The caller must have checked that "lowDetail" is there, since operator[] on a const object
    // needs the key to exist. For a mesh with radius 1, segments 48 and a "lowDetail" of segments
    // 12, the result has radius 1 and segments 12. The "lowDetail" entry itself stays in the copy,
    // and MakeMesh passes over it.
    const json& low = mesh["lowDetail"];
    const std::string at = location_ + ": field 'lowDetail'";
    if (!low.is_object())
      throw LoadError(at + ": expected an object of the fields to give other values, got " + DescribeJson(low));
    json out = mesh;
    for (const auto& [key, v] : low.items()) {
      if (key == "generator" || key == "lowDetail" || !mesh.contains(key))
        throw LoadError(at + ": \"" + key + "\" is not a field of the mesh it could stand in for");
      out[key] = v;
    }
    return out;
  }

  MeshPtr MakeMesh(const json& params) {
    // These two keys are dealt with outside the generator, so they are listed here to keep
    // CheckAllRead from reporting them as unread.
    Fields f(params, location_, ctx_, nullptr, {"generator", "lowDetail"});
    auto g = params.find("generator");
    if (g == params.end() || !g->is_string())
      f.Fail("generator", "expected the name of a mesh generator (generators: " + MeshRegistry::Names() + ")");
    const MeshGenerator* make = MeshRegistry::Find(g->get<std::string>());
    if (!make)
      f.Fail("generator", "unknown mesh generator \"" + g->get<std::string>() +
                              "\" (generators: " + MeshRegistry::Names() + ")");
    MeshPtr mesh = (*make)(f, ctx_);
    if (!mesh) f.Fail("the generator made no mesh");
    // Has to follow the generator, because which fields are known depends on what that generator
    // read.
    f.CheckAllRead();
    return mesh;
  }

  void LoadMeshes(const json& meshes) {
    RequireMap(meshes, source() + ": meshes", "meshes");
    if (meshes.is_null()) return;
    for (const auto& [name, value] : meshes.items()) {
      location_ = source() + ": meshes/" + name;
      MeshPtr mesh;
      if (value.is_object() && value.contains("lowDetail")) {
        // Both forms are made, so a fault in either shows wherever the
        // scene loads; the one the load asked for is kept.
        const json low = LowDetailOf(value);
        MeshPtr full = MakeMesh(value);
        // Marks errors from the second form, so the author can tell which set of values failed;
        // the plain place is restored afterwards.
        location_ += " (low detail)";
        MeshPtr coarse = MakeMesh(low);
        location_ = source() + ": meshes/" + name;
        mesh = ctx_.options().lowDetail ? std::move(coarse) : std::move(full);
      } else {
        mesh = MakeMesh(value);
      }
      mesh->name = name;  // the scene's name, whatever the generator called it
      ctx_.AddMesh(name, std::move(mesh));
    }
  }

  // Creates the object, sets its transform, adds its components and then recurses into its
  // children, so a component loader sees its own object placed but its children not yet made.
  // Anything it needs from them or from later siblings has to wait for a fix-up. An empty
  // parentPath means a root object.
  void BuildObject(const json& object, SceneObject* parent, const std::string& parentPath,
                   const std::string& label) {
    // Uses the label because the name has not been checked yet; once it has, messages use the
    // path, as in "scene: Canvas/Store".
    std::string at = source() + ": " + (parentPath.empty() ? "" : parentPath + "/") + label;
    auto n = object.find("name");
    if (n == object.end() || !n->is_string() || n->get<std::string>().empty())
      throw LoadError(at + ": field 'name': every object needs a name, got " +
                      (n == object.end() ? std::string("none") : DescribeJson(*n)));
    std::string name = n->get<std::string>();
    // Resolve splits paths at each '/', so such an object could not be reached by path.
    if (name.find('/') != std::string::npos)
      throw LoadError(at + ": field 'name': \"" + name +
                      "\" has a '/', which object paths use between names");

    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    std::string where = source() + ": " + path;
    if (auto p = object.find(PrototypeExpander::kFromPrototype); p != object.end())
      where += " (prototype '" + p->get<std::string>() + "')";
    location_ = where;

    SceneObject* o = scene_.CreateObject(name, parent);
    // Recorded before anything else can throw, so Run also destroys a root that was only partly
    // built.
    if (!parent) roots_.push_back(o);
    ReadTransform(*o, object, where);

    if (auto list = object.find("components"); list != object.end())
      for (const json& entry : *list) BuildComponent(*o, entry, where);
    if (auto children = object.find("children"); children != object.end())
      for (size_t i = 0; i < children->size(); ++i)
        BuildObject((*children)[i], o, path, ObjectLabel((*children)[i], "children", i));
  }

  void ReadTransform(SceneObject& o, const json& object, const std::string& where) {
    // The listed keys are handled by BuildObject or the expander; without the list CheckAllRead
    // would take them for unknown fields.
    Fields f(object, where, ctx_, &o, {"name", "components", "children", PrototypeExpander::kFromPrototype});
    bool active = true;
    if (f.Read("active", active)) o.SetActive(active);
    if (LayerField layer; f.Read("layer", layer)) o.SetLayer(layer.value);
    // Shared by position, rotation and scale. Each setter runs only when its own field was read,
    // so a value left from the field before is not applied.
    Vec3 v(0.0f);
    if (f.Read("position", v)) o.SetLocalPosition(v);
    if (f.Read("rotation", v)) o.SetLocalEulerAngles(v);
    float uniform = 1.0f;
    // A single number scales all axes alike: 2 becomes (2, 2, 2). It is still read through f, so
    // that CheckAllRead counts the field as used.
    if (auto s = object.find("scale"); s != object.end() && s->is_number()) {
      f.Read("scale", uniform);
      o.SetLocalScale(Vec3(uniform));
    } else if (s != object.end()) {
      if (!s->is_array())
        f.Fail("scale", "expected one number or an array of 3 numbers, got " + DescribeJson(*s));
      f.Read("scale", v);
      o.SetLocalScale(v);
    }
    f.CheckAllRead();
  }

  void BuildComponent(SceneObject& o, const json& entry, const std::string& where) {
    // The expansion has checked that the entry is an object with a "type".
    std::string type = entry["type"].get<std::string>();
    const ComponentFactory* make = ComponentRegistry::Find(type);
    if (!make)
      throw LoadError(where + ": unknown component type \"" + type +
                      "\" (registered: " + ComponentRegistry::Names() + ")");
    // Built from the object's place rather than the previous location_, so component types do not
    // pile up: "scene: Canvas/Store: Image", then "scene: Canvas/Store: Button".
    location_ = where + ": " + type;
    Fields f(entry, location_, ctx_, &o, {"type"});
    Component* c = (*make)(o, f, ctx_);
    if (!c) f.Fail("its loader made no component");
    // Runs after the factory has read what it wants, so a misspelt field fails the load instead of
    // being ignored.
    f.CheckAllRead();
  }

  Scene& scene_;
  LoadContext ctx_;
  // Top-level objects only, in file order; children are reached through them.
  std::vector<SceneObject*> roots_;
  std::string location_;  // what is being built, for errors thrown without a place
};

}  // namespace

SceneLoadResult LoadSceneFromJson(Scene& scene, const json& doc, LoadOptions options) {
  // Repeated in LoadSceneFromText because either function may be called directly, and each error
  // message starts with the source.
  if (options.source.empty()) options.source = "scene";
  return SceneBuilder(scene, std::move(options)).Run(doc);
}

SceneLoadResult LoadSceneFromText(Scene& scene, std::string_view text, LoadOptions options) {
  if (options.source.empty()) options.source = "scene";
  json doc;
  try {
    // The check throws LoadError from inside the parse, which ends it at the first duplicate key.
    // Comments in the text are allowed, and empty text is a syntax error like any other.
    doc = json::parse(text.begin(), text.end(), DuplicateKeyCheck(options.source), true,
                      /*ignore_comments=*/true);
  } catch (const LoadError& e) {
    return SceneLoadResult{e.what(), {}};
  } catch (const json::exception& e) {  // syntax, and numbers past a double (1e309)
    std::string what = e.what();
    if (size_t end = what.find("] "); what.starts_with("[json.exception") && end != std::string::npos)
      what = what.substr(end + 2);  // the library's error id says nothing to a scene author
    return SceneLoadResult{options.source + ": not valid JSON: " + what, {}};
  }
  return LoadSceneFromJson(scene, doc, std::move(options));
}

SceneLoadResult LoadScene(Scene& scene, const std::filesystem::path& file, LoadOptions options) {
  if (options.source.empty()) options.source = file.filename().string();
  // For "data/main.scene" the folder is "data". A bare "main.scene" has no parent path, and "." is
  // used because an empty assetsRoot would turn off the check that pictures exist.
  if (options.assetsRoot.empty()) options.assetsRoot = file.has_parent_path() ? file.parent_path() : ".";
  // Binary mode keeps line ends as they are in the file and leaves them to the JSON parser, which
  // treats them as white space.
  std::ifstream in(file, std::ios::binary);
  if (!in) return SceneLoadResult{options.source + ": cannot read the scene file " + file.string(), {}};
  std::string text(std::istreambuf_iterator<char>(in), {});
  return LoadSceneFromText(scene, text, std::move(options));
}

}  // namespace engine
