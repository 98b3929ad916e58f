/*
 * Drives the scene loader with a fixture file and with JSON written in the tests, then checks the
 * objects it builds or the exact message it gives. Two small components and a mesh generator,
 * registered before each test, stand in for real ones and record what the loader did to them. The
 * success cases follow hierarchy, prototypes, references and shared resources. The failure cases
 * check that a bad file yields a message with its place in the scene, makes no lasting object and
 * wakes nothing.
 */
#include "engine/assets/scene_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/assets/component_registry.h"
#include "engine/assets/engine_types.h"
#include "engine/assets/mesh_registry.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// The smallest component with a required field. It serves as a label to recognise objects by, as a
// target for component references, and as the case where a field is missing.
struct Marker : ComponentOf<Marker> {
  std::string label;
  void Load(const Fields& f) { label = f.Require<std::string>("label"); }
};

// Counts Awake calls over all Spinners in a test. It is a global because the loader creates the
// components itself, and SetUp has to reset it so that one test's count does not reach the next.
int g_awakes = 0;

// Has one field of each kind the loader reads: number, flag, list, colour, object reference,
// component reference and list of references. It is also the behaviour whose Awake shows when the
// loader wakes things.
struct Spinner : BehaviourOf<Spinner> {
  float speed = 60;
  bool on = false;
  std::vector<int> steps;
  Color tint{1.0f};
  Ref<SceneObject> target;
  Ref<Marker> marker;
  std::vector<Ref<SceneObject>> list;
  bool targetAtAwake = false;

  // The order of these reads is part of the tests: the message for a misspelt field lists the
  // known fields in this order, and one of the bad cases compares that list word for word. A new
  // field or a new order means changing that message too.
  void Load(const Fields& f, LoadContext&) {
    f.Read("speed", speed);
    f.Read("on", on);
    f.Read("steps", steps);
    f.Read("tint", tint);
    f.ReadRef("target", target);
    f.ReadRef("marker", marker);
    f.ReadRefs("list", list);
  }
  void Awake() override {
    ++g_awakes;
    // Remembers whether the reference was already set at this moment. Looking at target after the
    // load could not tell, since by then it is set either way.
    targetAtAwake = static_cast<bool>(target);
  }
};

class SceneLoaderTest : public ::testing::Test {
 protected:
  // Runs before each test. The registries are reached through static calls and not through the
  // scene, so the same names are registered again each time.
  void SetUp() override {
    RegisterEngineTypes();
    ComponentRegistry::RegisterType<Marker>("Marker");
    ComponentRegistry::RegisterType<Spinner>("Spinner");
    MeshRegistry::Register("test quad", [](const Fields& p, LoadContext&) {
      // Halved because the quad is centred on the origin: a size of 2 puts its corners at -1 and 1
      // and makes the bounds 2 by 2 by 0.
      float s = p.Get("size", 1.0f) / 2;
      auto mesh = std::make_shared<Mesh>();
      mesh->vertices = {{-s, -s, 0}, {s, -s, 0}, {s, s, 0}, {-s, s, 0}};
      mesh->SetTriangles({0, 1, 2, 0, 2, 3});
      mesh->RecalculateBounds();
      return mesh;
    });
    g_awakes = 0;
  }

  // The path starts at the source folder fixed at build time, so the tests do not depend on the
  // folder they are run from.
  static std::filesystem::path Fixture() {
    return std::filesystem::path(HOOPSORT_SOURCE_DIR) / "tests/engine/assets/fixture/store.scene";
  }

  // Looks an object up by its path from the roots, using the loader's own resolver. Unlike
  // scene.Find it also reaches objects under an inactive parent, which the tests need for the
  // closed store page. A path that leads nowhere gives null.
  SceneObject* At(const char* path) {
    LoadContext ctx(scene, {});
    return ctx.Resolve(path, nullptr);
  }

  // A new one for each test, as gtest builds the fixture object afresh.
  Scene scene;
};

TEST_F(SceneLoaderTest, BuildsHierarchyTransformsMeshesAndMaterials) {
  SceneLoadResult r = LoadScene(scene, Fixture());
  ASSERT_TRUE(r) << r.error;
  // A failed ASSERT leaves the test here, before the indexes below could run past the end.
  ASSERT_EQ(r.roots.size(), 3u);
  EXPECT_EQ(r.roots[0]->name, "Board");
  EXPECT_EQ(r.roots[1]->name, "Canvas");
  EXPECT_EQ(r.roots[2]->name, "Later");

  SceneObject* board = r.roots[0];
  EXPECT_EQ(board->localPosition(), Vec3(1, 2, 3));
  // The angle goes through floating point rotation maths, so it is compared with a tolerance,
  // while the position must come back exactly as written.
  EXPECT_NEAR(board->localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(board->layer(), 8);
  SceneObject* obj = At("Board/obj");
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->localScale(), Vec3(1, 2, 3));
  EXPECT_NE(At("Board/obj/vis"), nullptr);

  auto* filter = board->GetComponent<MeshFilter>();
  ASSERT_NE(filter, nullptr);
  ASSERT_NE(filter->sharedMesh, nullptr);
  EXPECT_EQ(filter->sharedMesh->name, "tile");
  EXPECT_EQ(filter->sharedMesh->bounds.Size(), Vec3(2, 2, 0));
  auto* renderer = board->GetComponent<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  // Materials keep the order of the file, which matters because they are told apart by index here.
  ASSERT_EQ(renderer->sharedMaterials.size(), 2u);
  EXPECT_EQ(renderer->sharedMaterials[0]->name, "red");
  EXPECT_EQ(renderer->sharedMaterials[0]->color, Color(1, 0, 0, 1));
  const Material& glass = *renderer->sharedMaterials[1];
  EXPECT_EQ(glass.shading, Shading::Transparent);
  EXPECT_EQ(glass.color, Color(1, 1, 1, 0.5f));
  EXPECT_EQ(glass.texture, "pictures/paper.png");

  EXPECT_FALSE(At("Canvas/store page")->activeSelf());
  EXPECT_EQ(scene.Find("grid"), nullptr);  // under an inactive page
}

// The fixture's grid holds three items made from prototypes: a plain copy, one with overrides, and
// one whose prototype is itself built on another. They sit under an inactive page, so they are
// fetched by path.
TEST_F(SceneLoaderTest, PrototypesKeepTheirChildrenAndTakeOverrides) {
  ASSERT_TRUE(LoadScene(scene, Fixture()));
  SceneObject* grid = At("Canvas/store page/grid");
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->childCount(), 3);

  // Plain copy: everything from the prototype.
  SceneObject* item0 = grid->GetChild(0);
  EXPECT_EQ(item0->name, "paperunlock (0)");
  EXPECT_EQ(item0->localScale(), Vec3(0.5f));
  EXPECT_EQ(item0->GetComponent<Marker>()->label, "locked");
  ASSERT_EQ(item0->childCount(), 2);
  EXPECT_EQ(item0->GetChild(0)->name, "outline");
  EXPECT_FALSE(item0->GetChild(0)->activeSelf());
  EXPECT_EQ(item0->GetChild(1)->GetComponent<Marker>()->label, "lock");
  // A relative reference points into each copy's own tree.
  EXPECT_EQ(item0->GetComponent<Spinner>()->target.Get(), item0->GetChild(1));

  // Moved, a component field changed, one child switched off, one renamed
  // and given a component.
  SceneObject* item1 = grid->GetChild(1);
  EXPECT_EQ(item1->localPosition(), Vec3(1, 0, 0));
  EXPECT_EQ(item1->localScale(), Vec3(0.5f));
  // Naming a component type the prototype already has changes the inherited component; it must not
  // add a second Marker beside it.
  EXPECT_EQ(item1->GetComponents<Marker>().size(), 1u);
  EXPECT_EQ(item1->GetComponent<Marker>()->label, "open");
  EXPECT_EQ(item1->GetComponent<Spinner>()->speed, 10.0f);
  EXPECT_EQ(item1->GetChild(0)->name, "frame");
  // This child was inactive in the prototype, and renaming it must not switch it on.
  EXPECT_FALSE(item1->GetChild(0)->activeSelf());
  EXPECT_EQ(item1->GetChild(0)->GetComponent<Marker>()->label, "frame");
  EXPECT_FALSE(item1->GetChild(1)->activeSelf());
  // The relative reference still leads to this item's own second child, although that child is
  // switched off and its sibling renamed.
  EXPECT_EQ(item1->GetComponent<Spinner>()->target.Get(), item1->GetChild(1));
  // The prototype itself is untouched by the overrides.
  EXPECT_EQ(item0->GetChild(0)->GetComponent<Marker>(), nullptr);

  // A prototype of a prototype, with a child added after the inherited ones.
  SceneObject* item2 = grid->GetChild(2);
  EXPECT_EQ(item2->GetComponent<Marker>()->label, "gold");
  ASSERT_EQ(item2->childCount(), 3);
  EXPECT_EQ(item2->GetChild(2)->name, "sparkle");
}

// An object may refer to one written later in the file, so references can be filled in only once
// all objects exist, and Awake has to wait until after that. The hub covers both: its target comes
// later, and its Awake notes whether the target was set.
TEST_F(SceneLoaderTest, ReferencesAndValuesAreSetBeforeAnyAwake) {
  ASSERT_TRUE(LoadScene(scene, Fixture()));
  auto* hub = At("Canvas/hub")->GetComponent<Spinner>();
  EXPECT_TRUE(hub->on);
  EXPECT_EQ(hub->steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(hub->tint, Color(0, 0.5f, 1, 1));
  EXPECT_EQ(hub->target.Get(), At("Later"));  // written after the hub
  EXPECT_EQ(hub->marker.Get(), At("Canvas/store page/grid/paperunlock (1)")->GetComponent<Marker>());
  ASSERT_EQ(hub->list.size(), 4u);
  EXPECT_EQ(hub->list[0].Get(), At("Board"));
  EXPECT_EQ(hub->list[1].Get(), At("Board/obj/vis"));
  // An empty entry keeps its place, so the entries after it keep their indexes.
  EXPECT_FALSE(hub->list[2]);
  EXPECT_EQ(hub->list[3].Get(), At("Canvas"));
  // Only the hub is on an active object; the items wake when the page opens.
  EXPECT_EQ(g_awakes, 1);
  EXPECT_TRUE(hub->targetAtAwake);
}

// Builds a small tree by hand and resolves paths in it. A path starting with "." or ".." is taken
// from the given object, and other paths start at the roots even when an object is given. For
// example, "../../watch video" from the grid climbs to the page, then to the canvas, and goes down
// to the first child of that name.
TEST_F(SceneLoaderTest, PathsResolveFromTheRootsOrFromAnObject) {
  SceneObject* canvas = scene.CreateObject("Canvas");
  SceneObject* page = scene.CreateObject("store page", canvas);
  page->SetActive(false);
  SceneObject* grid = scene.CreateObject("grid", page);
  SceneObject* first = scene.CreateObject("watch video", canvas);
  scene.CreateObject("watch video", canvas);
  LoadContext ctx(scene, {});
  struct Case {
    const char* path;
    SceneObject* from;
    SceneObject* expected;
  } cases[] = {
      {"Canvas/store page/grid", nullptr, grid},  // inactive objects count
      {"Canvas/watch video", nullptr, first},     // the first of a name
      {".", grid, grid},
      {"..", grid, page},
      {"../..", grid, canvas},
      {"../../watch video", grid, first},
      {"./grid", page, grid},
      {"./../store page/./grid", page, grid},
      {"Canvas", grid, canvas},  // not relative: from the roots
      {"../../..", grid, nullptr},
      {"./grid", nullptr, nullptr},
      {"Canvas//grid", nullptr, nullptr},
      {"Canvas/", nullptr, nullptr},
      {"", grid, nullptr},
      {"canvas", nullptr, nullptr},
      {"Canvas/..", nullptr, nullptr},
  };
  // Null is expected for a climb past a root, a relative path without an object to start from, an
  // empty path or name, and a name in the wrong case.
  for (const Case& c : cases) EXPECT_EQ(ctx.Resolve(c.path, c.from), c.expected) << c.path;
}

TEST_F(SceneLoaderTest, MaterialsAndMeshesAreSharedByName) {
  const char* text = R"({
    "materials": { "red": { "color": [1, 0, 0] } },
    "meshes": { "tile": { "generator": "test quad" } },
    "objects": [
      { "name": "a", "components": [ { "type": "MeshFilter", "mesh": "tile" }, { "type": "MeshRenderer", "material": "red" } ] },
      { "name": "b", "components": [ { "type": "MeshFilter", "mesh": "tile" }, { "type": "MeshRenderer", "material": "red" } ] }
    ]})";
  SceneLoadResult r = LoadSceneFromText(scene, text);
  ASSERT_TRUE(r) << r.error;
  // Compares the pointers: both objects must hold the very same mesh, not two equal ones.
  EXPECT_EQ(r.roots[0]->GetComponent<MeshFilter>()->sharedMesh,
            r.roots[1]->GetComponent<MeshFilter>()->sharedMesh);
  auto* ra = r.roots[0]->GetComponent<MeshRenderer>();
  auto* rb = r.roots[1]->GetComponent<MeshRenderer>();
  EXPECT_EQ(ra->sharedMaterials, rb->sharedMaterials);
  // Asking for material() gives this renderer its own copy, so the green stays here and the other
  // object's shared red does not change.
  ra->material()->color = Color(0, 1, 0, 1);  // an instance of its own
  EXPECT_EQ(rb->sharedMaterials[0]->color, Color(1, 0, 0, 1));
}

// The source name is what error messages start with, so a load with "t" gives messages that begin
// "t: " and can be compared in full.
LoadOptions Named(const char* source) {
  LoadOptions o;
  o.source = source;
  return o;
}

// Mesh entries are usable under their own names, whichever generator made them. Those no object
// uses, such as the tube and the pill, must still load without an error.
TEST_F(SceneLoaderTest, TheEngineShapesAreMeshGenerators) {
  const char* text = R"({"meshes": {
    "crate": { "generator": "box", "size": [2, 1, 1] },
    "ring": { "generator": "torus", "majorRadius": 1, "minorRadius": 0.25 },
    "tube": { "generator": "cylinder", "caps": false },
    "ball": { "generator": "sphere" }, "pill": { "generator": "capsule" }, "hoop": { "generator": "rounded torus" }
  }, "objects": [{"name": "a", "components": [{"type": "MeshFilter", "mesh": "ring"}]},
                 {"name": "b", "components": [{"type": "MeshFilter", "mesh": "crate"}]}]})";
  SceneLoadResult r = LoadSceneFromText(scene, text);
  ASSERT_TRUE(r) << r.error;
  const Mesh& ring = *r.roots[0]->GetComponent<MeshFilter>()->sharedMesh;
  EXPECT_EQ(ring.name, "ring");
  // The ring reaches out by the major plus the minor radius, so it is 2 * (1 + 0.25) = 2.5 wide,
  // and 2 * 0.25 = 0.5 high as it lies flat.
  EXPECT_NEAR(ring.bounds.Size().x, 2.5f, 1e-3f);
  EXPECT_NEAR(ring.bounds.Size().y, 0.5f, 1e-3f);
  EXPECT_EQ(r.roots[1]->GetComponent<MeshFilter>()->sharedMesh->bounds.Size(), Vec3(2, 1, 1));
}

TEST_F(SceneLoaderTest, ALowDetailLoadTakesTheMeshesLowDetailFields) {
  const char* text = R"({"meshes": {
    "hoop": { "generator": "rounded torus", "majorSegments": 40, "cornerSegments": 4,
              "lowDetail": {"majorSegments": 20, "cornerSegments": 1} },
    "ball": { "generator": "sphere", "segments": 16 }
  }, "objects": [{"name": "a", "components": [{"type": "MeshFilter", "mesh": "hoop"}]},
                 {"name": "b", "components": [{"type": "MeshFilter", "mesh": "ball"}]}]})";
  // Three indices make one triangle.
  auto triangles = [](SceneObject* o) { return o->GetComponent<MeshFilter>()->sharedMesh->IndexCount() / 3; };
  SceneLoadResult full = LoadSceneFromText(scene, text);
  ASSERT_TRUE(full) << full.error;
  LoadOptions low;
  low.lowDetail = true;
  // Both loads go into the same scene, so the names "a" and "b" occur twice there. The checks
  // therefore use the roots of each result and do not search by name.
  SceneLoadResult coarse = LoadSceneFromText(scene, text, low);
  ASSERT_TRUE(coarse) << coarse.error;
  // 40 segments around, 4 corners of 4 steps each (20 quads round the
  // section); at low detail 20 around and corners of 1 step (8 quads).
  EXPECT_EQ(triangles(full.roots[0]), 40u * 20 * 2);
  // That is 320 triangles against the 1600 of the full mesh. The section has the four corners'
  // steps plus the four sides between them, so 4 * 1 + 4 = 8 quads.
  EXPECT_EQ(triangles(coarse.roots[0]), 20u * 8 * 2);
  EXPECT_EQ(coarse.roots[0]->GetComponent<MeshFilter>()->sharedMesh->name, "hoop");
  // A mesh without a low-detail form is the same either way.
  EXPECT_EQ(triangles(full.roots[1]), triangles(coarse.roots[1]));
}

// One broken scene: a label for the trace, a JSON array of objects, and the message expected. The
// text must start with its opening bracket, since the test drops that character to join the array
// to a valid object.
struct BadCase {
  const char* what;
  const char* text;
  const char* message;  // the whole message, or its start when it ends in "..."
};

// `expected` is the whole message, or its start when it ends in "...".
void ExpectMessage(const std::string& error, std::string_view expected) {
  // The open form serves messages whose tail belongs to something else, such as the list of
  // registered types or the JSON parser's own wording. The three dots are cut off before
  // comparing. An error shorter than the expected start simply compares unequal, because substr
  // stops at the end of the string.
  if (expected.ends_with("..."))
    EXPECT_EQ(error.substr(0, expected.size() - 3), expected.substr(0, expected.size() - 3)) << error;
  else
    EXPECT_EQ(error, expected);
}

// Every case starts with a valid object carrying a behaviour, to show that a
// failed load makes nothing and wakes nothing.
const BadCase kBadCases[] = {
    {"unknown component type",
     R"([{"name": "a", "children": [{"name": "b", "components": [{"type": "Spinnr"}]}]}])",
     "t: a/b: unknown component type \"Spinnr\" (registered: ..."},
    {"field of the wrong type", R"([{"name": "a", "components": [{"type": "Spinner", "speed": "fast"}]}])",
     "t: a: Spinner: field 'speed': expected a number, got a string \"fast\""},
    {"element of the wrong type",
     R"([{"name": "a", "components": [{"type": "Spinner", "steps": [1, 2.5]}]}])",
     "t: a: Spinner: field 'steps': [1]: expected a whole number, got a number 2.5"},
    {"misspelt field", R"([{"name": "a", "components": [{"type": "Spinner", "sped": 1}]}])",
     "t: a: Spinner: field 'sped': unknown field (known fields: speed, on, steps, tint, target, marker, "
     "list)"},
    {"missing required field", R"([{"name": "a", "components": [{"type": "Marker"}]}])",
     "t: a: Marker: field 'label': required field is missing"},
    {"dangling reference",
     R"([{"name": "a", "components": [{"type": "Spinner", "target": "Canvas/nothing"}]}])",
     "t: a: Spinner: field 'target': no object at \"Canvas/nothing\""},
    {"reference to a missing component",
     R"([{"name": "a", "components": [{"type": "Spinner", "marker": "ok"}]}])",
     "t: a: Spinner: field 'marker': object 'ok' has no Marker"},
    {"dangling element of a reference list",
     R"([{"name": "a", "components": [{"type": "Spinner", "list": ["ok", "../up"]}]}])",
     "t: a: Spinner: field 'list'[1]: no object at \"../up\""},
    {"misspelt object key", R"([{"name": "a", "postion": [1, 2, 3]}])",
     "t: a: unknown key 'postion' (object keys: name, active, layer, position, rotation, scale, components, "
     "children, prototype, overrides)"},
    {"transform of the wrong shape", R"([{"name": "a", "position": [1, 2]}])",
     "t: a: field 'position': expected an array of 3 numbers, got an array [1,2]"},
    {"layer out of range", R"([{"name": "a", "layer": 32}])", "t: a: field 'layer': must be 0 to 31, got 32"},
    {"object without a name", R"([{"name": "a", "children": [{"active": false}]}])",
     "t: a/children[0]: field 'name': every object needs a name, got none"},
    {"unknown material",
     R"([{"name": "a", "components": [{"type": "MeshRenderer", "materials": ["blue"]}]}])",
     "t: a: MeshRenderer: field 'materials': [0]: unknown material \"blue\" (materials: none)"},
    {"unknown mesh", R"([{"name": "a", "components": [{"type": "MeshFilter", "mesh": "ring"}]}])",
     "t: a: MeshFilter: field 'mesh': unknown mesh \"ring\" (meshes: none)"},
    {"unknown prototype", R"([{"name": "a", "prototype": "itme"}])",
     "t: a: unknown prototype \"itme\" (prototypes: none)"},
    {"override of a missing child",
     R"([{"name": "a", "children": [{"name": "outline"}, {"name": "lock"}], "overrides": {"lok": {"active": false}}}])",
     "t: a: overrides \"lok\": no child \"lok\" (children: \"outline\", \"lock\")"},
};

// Checks the message and also that a failed load leaves nothing behind. One scene serves all the
// cases, so an object left by an earlier case would show up in a later one.
TEST_F(SceneLoaderTest, BadFilesFailWithAMessageAndLeaveNothing) {
  for (const BadCase& c : kBadCases) {
    SCOPED_TRACE(c.what);
    // Skipping the first character drops the case's "[", so its objects continue the array that
    // "ok" began. The case's own "]" then closes that array and the added brace closes the
    // document.
    std::string text = std::string(R"({"objects": [{"name": "ok", "components": [{"type": "Spinner"}]}, )") +
                       (c.text + 1) + "}";  // the case's objects go after "ok"
    SceneLoadResult r = LoadSceneFromText(scene, text, Named("t"));
    ASSERT_FALSE(r);
    ExpectMessage(r.error, c.message);
    EXPECT_TRUE(r.roots.empty());
    // The object "ok" is valid and comes first in the file, so finding it would mean the loader
    // had kept the part before the error.
    EXPECT_EQ(scene.Find("ok"), nullptr);
    EXPECT_EQ(scene.Find("a"), nullptr);
    // Its Spinner would wake if Awake ran as objects are made, so a count of 0 shows that waking
    // waits for the whole file.
    EXPECT_EQ(g_awakes, 0);
  }
}

// Covers faults outside the object list: broken JSON, repeated keys, unknown sections, prototype
// cycles and bad mesh or material entries. The texts are whole documents, so nothing is wrapped
// around them.
TEST_F(SceneLoaderTest, BadDocumentsFailWithAMessage) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"{\"objects\": [\n  {\"name\": \"a\",, }\n]}",
       "t: not valid JSON: parse error at line 2, column 16: ..."},
      {"", "t: not valid JSON: parse error at line 1, column 1: ..."},
      {R"({"objects": [{"name": "a", "position": [1e309, 0, 0]}]})", "t: not valid JSON: number overflow parsing '1e309'"},
      {R"({"objects": [{"name": "a", "children": [{"name": "b", "components": [{"type": "Spinner", "speed": 1,
          "speed": 2}]}]}]})",
       "t: a/b: Spinner: key \"speed\" appears twice in one object"},
      {R"({"prototypes": {"item": {"children": [{"name": "lock", "active": false, "active": true}]}}})",
       "t: prototypes/item/lock: key \"active\" appears twice in one object"},
      {R"({"materials": {"red": {"color": [1, 0, 0]}}, "materials": {}})",
       "t: key \"materials\" appears twice in one object"},
      {R"({"object": []})",
       "t: unknown section 'object' (sections: pictures, materials, meshes, prototypes, objects)"},
      {R"({"objects": {"name": "a"}})",
       "t: \"objects\" must be an array of objects, got an object {\"name\":\"a\"}"},
      {R"({"prototypes": {"a": {"prototype": "b"}, "b": {"prototype": "a"}}})",
       "t: prototypes/a (prototype 'a') (prototype 'b'): prototype cycle: a -> b -> a"},
      {R"({"prototypes": {"p": {"scale": "big"}}, "objects": [{"prototype": "p"}]})",
       "t: p (prototype 'p'): field 'scale': expected one number or an array of 3 numbers, got a string "
       "\"big\""},
      {R"({"meshes": {"m": {"generator": "cube"}}})",
       "t: meshes/m: field 'generator': unknown mesh generator \"cube\" ..."},
      {R"({"meshes": {"m": {"generator": "torus", "majorSegments": 100000}}})",
       "t: meshes/m: field 'majorSegments': must be 3 to 1024, got 100000"},
      {R"({"meshes": {"m": {"generator": "box", "size": [1, 0, 1]}}})",
       "t: meshes/m: field 'size': every side must be greater than 0"},
      {R"({"meshes": {"m": {"generator": "test quad", "sise": 2}}})",
       "t: meshes/m: field 'sise': unknown field (known fields: size)"},
      // A low-detail form is checked on every load, not only where it is used.
      {R"({"meshes": {"m": {"generator": "torus", "majorSegments": 40, "lowDetail": {"majorSegments": 2}}}})",
       "t: meshes/m (low detail): field 'majorSegments': must be 3 to 1024, got 2"},
      {R"({"meshes": {"m": {"generator": "torus", "lowDetail": {"majorSegments": 20}}}})",
       "t: meshes/m: field 'lowDetail': \"majorSegments\" is not a field of the mesh it could stand in for"},
      {R"({"meshes": {"m": {"generator": "torus", "majorSegments": 40, "lowDetail": {"generator": "box"}}}})",
       "t: meshes/m: field 'lowDetail': \"generator\" is not a field of the mesh it could stand in for"},
      {R"({"meshes": {"m": {"generator": "torus", "lowDetail": 20}}})",
       "t: meshes/m: field 'lowDetail': expected an object of the fields to give other values, got a number 20"},
      {R"({"materials": {"m": {"shading": "lit"}}})",
       "t: materials/m: field 'shading': unknown value \"lit\" (one of: Lit, Unlit, Transparent)"},
      {R"({"materials": {"m": {"color": "#ff00"}}})",
       "t: materials/m: field 'color': expected an array of 3 or 4 numbers or a \"#rrggbb[aa]\" colour, got "
       "a "
       "string \"#ff00\""},
      {R"({"materials": {"m": {"texture": "paper"}}})",
       "t: materials/m: field 'texture': unknown picture \"paper\" (not in \"pictures\" and not a .png or "
       ".jpg path)"},
      {R"j({"prototypes": {"item": {"components": [{"type": "Spinner"}]}},
          "objects": [{"name": "grid", "children": [
            {"prototype": "item", "name": "paperunlock (1)", "components": [{"type": "Spinner", "on": 1}]}]}]})j",
       "t: grid/paperunlock (1) (prototype 'item'): Spinner: field 'on': expected true or false, got a "
       "number 1"},
      {R"({"objects": [{"name": "a/b"}]})",
       "t: a/b: field 'name': \"a/b\" has a '/', which object paths use between names"},
  };
  // Builds 5000 objects, each the only child of the one before. The brackets are closed in
  // matching number, so the text is valid JSON and the depth alone makes it fail.
  std::string deep = R"({"objects": [)";
  for (int i = 0; i < 5000; ++i) deep += R"({"name": "a", "children": [)";
  for (int i = 0; i < 5000; ++i) deep += "]}";
  deep += "]}";
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // The case keeps only a pointer into the string, so deep must not change or go out of scope
  // while the loop runs.
  all.push_back({deep.c_str(), "t: nested more than 200 levels deep"});
  for (const Case& c : all) {
    // Cut to 200 characters because the nested text is well over 100,000 long.
    SCOPED_TRACE(std::string(c.text).substr(0, 200));
    SceneLoadResult r = LoadSceneFromText(scene, c.text, Named("t"));
    ASSERT_FALSE(r);
    // Comparing the text pins the place as well as the fault. In "t: a/b: Spinner: ..." the source
    // comes first, then the object's path, then the component.
    ExpectMessage(r.error, c.message);
  }
  scene.FreeDestroyed();  // what a failed load made goes at the end of the frame
  EXPECT_EQ(scene.roots().size(), 0u);
}

// Picture paths have to be relative, stay inside the assets folder and, where that folder is
// given, name a file that exists there. The message differs for each of these.
TEST_F(SceneLoaderTest, PicturesMustExistUnderTheAssetsFolder) {
  auto root = Fixture().parent_path();
  const char* text = R"({"pictures": {"paper": "pictures/paper.png", "gone": "pictures/gone.png"}})";
  SceneLoadResult r = LoadSceneFromText(scene, text, {.source = "t", .assetsRoot = root});
  EXPECT_EQ(r.error, "t: pictures/gone: picture file \"pictures/gone.png\" not found in " + root.string());
  EXPECT_TRUE(LoadSceneFromText(scene, R"({"pictures": {"paper": "pictures/paper.png"}})",
                                {.source = "t", .assetsRoot = root}));
  // The path is refused for how it is written: the folder it climbs out of is itself called
  // "fixture", so it would lead straight back to a picture that exists.
  EXPECT_EQ(
      LoadSceneFromText(scene, R"({"pictures": {"up": "../fixture/pictures/paper.png"}})", Named("t")).error,
      "t: pictures/up: picture path \"../fixture/pictures/paper.png\" leaves the assets folder");
  EXPECT_EQ(
      LoadSceneFromText(scene, R"({"materials": {"m": {"texture": "/tmp/paper.png"}}})", Named("t")).error,
      "t: materials/m: field 'texture': picture path \"/tmp/paper.png\" must be relative to the assets "
      "folder");
  SceneLoadResult missing = LoadScene(scene, root / "none.scene");
  // LoadScene was given no source name here and uses the file's own name at the start of the
  // message.
  EXPECT_EQ(missing.error, "none.scene: cannot read the scene file " + (root / "none.scene").string());
}

// A component's loader may throw something other than the engine's own field error. The load must
// still fail with a message and not let the exception out, and a later load of the same type must
// work.
TEST_F(SceneLoaderTest, ALoaderThatThrowsSomethingElseFailsTheLoadToo) {
  ComponentRegistry::Register("Raw", [](SceneObject& o, const Fields& f, LoadContext&) -> Component* {
    // Goes to the JSON value directly, without Require, so the exception comes from the JSON
    // library.
    int n = f.Raw().at("count").get<int>();  // throws a JSON error when absent
    auto* m = o.AddComponent<Marker>();
    m->label = std::to_string(n);
    return m;
  });
  SceneLoadResult r = LoadSceneFromText(
      scene, R"({"objects": [{"name": "a", "components": [{"type": "Raw"}]}]})", Named("t"));
  ASSERT_FALSE(r);
  // Only the start is compared, as the rest is the JSON library's wording. The object and the
  // component type must be added although the exception knows neither.
  EXPECT_TRUE(r.error.starts_with("t: a: Raw: ")) << r.error;
  EXPECT_TRUE(LoadSceneFromText(
      scene, R"({"objects": [{"name": "b", "components": [{"type": "Raw", "count": 3}]}]})"));
  EXPECT_EQ(scene.Find("b")->GetComponent<Marker>()->label, "3");
}

// Takes a valid scene, replaces one value at a time with a value of another shape and loads the
// result. A load may succeed or fail, but a failure must give a message and leave no living
// object.
TEST_F(SceneLoaderTest, EveryValueOfTheWrongShapeIsAnErrorNotACrash) {
  std::ifstream in(Fixture());
  // The fixture may contain comments, which the parser refuses unless told to ignore them.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
  std::vector<nlohmann::json::json_pointer> nodes;
  // A lambda cannot call itself by name, so it is handed itself as the first argument.
  auto collect = [&nodes](auto& self, const nlohmann::json& j,
                          const nlohmann::json::json_pointer& at) -> void {
    // Containers are recorded as well as the values inside them, beginning with the document
    // itself, so whole sections and the root get replaced too.
    nodes.push_back(at);
    if (j.is_object())
      for (const auto& [key, value] : j.items()) self(self, value, at / key);
    if (j.is_array())
      for (size_t i = 0; i < j.size(); ++i) self(self, j[i], at / i);
  };
  collect(collect, doc, nlohmann::json::json_pointer());
  const nlohmann::json shapes[] = {
      nullptr, -1, 40, 2.5, "", "x", true, nlohmann::json::array(), nlohmann::json::object(), {1, 2, 3}};
  LoadOptions options;
  options.source = "t";
  options.assetsRoot = Fixture().parent_path();
  int failed = 0;
  for (const auto& at : nodes) {
    for (const auto& shape : shapes) {
      // Starts from an untouched copy each time, so exactly one value differs from the valid file.
      nlohmann::json changed = doc;
      changed[at] = shape;
      Scene s;
      SceneLoadResult r = LoadSceneFromJson(s, changed, options);
      // Some replacements are still valid, such as "x" for an object's name, so success is not an
      // error here.
      if (r) continue;
      ++failed;
      SCOPED_TRACE(at.to_string() + " = " + shape.dump());
      EXPECT_TRUE(r.error.starts_with("t: ")) << r.error;
      EXPECT_TRUE(r.roots.empty());
      // Objects of a failed load may still be listed as roots until they are freed at the end of a
      // frame, so the test asks whether they are alive, not whether the list is empty.
      for (SceneObject* root : s.roots()) EXPECT_FALSE(root->Alive()) << root->name;
    }
  }
  // Ten shapes are tried at each place, so this asks for more than one failure in ten. Without it,
  // a loader that accepted everything would pass the test.
  EXPECT_GT(failed, static_cast<int>(nodes.size()));  // most changes break the file
}

}  // namespace
}  // namespace engine
