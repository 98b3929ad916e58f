/*
 * Covers two components that work on meshes: Grid, which builds a flat mesh from its sizes, and
 * Water, which takes the mesh of its MeshFilter, splits it into separate triangles and rewrites
 * the vertex heights as game time passes. The Grid tests and the last Water test load their
 * objects from scene text, so they call RegisterSceneTypes first. The other Water tests build a
 * WaterFixture, add the component, set its fields and then step frames through the application.
 * The results are read back from the filter's shared mesh. With a fixed time per frame the wave
 * heights can be compared with worked numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "app/scene_types.h"
#include "engine/app/application.h"
#include "engine/assets/scene_loader.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_preferences.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "fx/grid.h"
#include "fx/water.h"
#include "services/preference_keys.h"

namespace hoopsort {
namespace {

using engine::Vec3;

TEST(Grid, TwoByOneHasSixVerticesInRowsAndTwoTrianglesPerCell) {
  RegisterSceneTypes();
  engine::Scene scene;
  auto loaded = engine::LoadSceneFromText(scene, R"({ "objects": [ { "name": "grid", "components": [
      { "type": "MeshFilter" }, { "type": "Grid", "xSize": 2, "ySize": 1 } ] } ] })");
  ASSERT_TRUE(loaded) << loaded.error;
  engine::SceneObject* o = loaded.roots.at(0);
  auto* grid = o->GetComponent<Grid>();
  // Built at creation, before any frame ran.
  ASSERT_TRUE(grid->mesh);
  // Compares pointers: the filter must hold the very mesh Grid built, not an equal copy.
  EXPECT_EQ(o->GetComponent<engine::MeshFilter>()->sharedMesh, grid->mesh);
  const engine::Mesh& m = *grid->mesh;
  EXPECT_EQ(m.name, "Procedural Grid");

  // Rows go along x first and then up y, so the vertex at (x, y) has index y * 3 + x, where 3 is
  // xSize + 1.
  const std::vector<Vec3> positions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
  // Each uv is the position divided by the grid's size: x = 1 of 2 gives 0.5, and y = 1 of 1 gives
  // 1.
  const std::vector<engine::Vec2> uv = {{0, 0}, {0.5f, 0}, {1, 0}, {0, 1}, {0.5f, 1}, {1, 1}};
  EXPECT_EQ(m.vertices, positions);
  EXPECT_EQ(grid->vertices, positions);
  EXPECT_EQ(m.uv, uv);
  EXPECT_EQ(m.tangents, std::vector<engine::Vec4>(6, engine::Vec4(1, 0, 0, -1)));
  EXPECT_EQ(m.subMeshCount(), 1);
  // A cell gives lower left, upper left, lower right, then lower right, upper left, upper right.
  // For the first cell that is 0, 3, 1 and 1, 3, 4; the second cell is the same pattern moved on
  // by one.
  EXPECT_EQ(m.GetTriangles(0), (std::vector<uint32_t>{0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5}));
  // Recomputed normals face the camera, which looks along +z.
  ASSERT_EQ(m.normals.size(), 6u);
  // The winding decides the sign. For triangle 0, 3, 1 the edges are (0, 1, 0) and (1, 0, 0), and
  // their cross product is (0, 0, -1). Swapping two indices would turn the face away.
  for (const Vec3& n : m.normals) EXPECT_EQ(n, Vec3(0, 0, -1));
  EXPECT_EQ(m.bounds.Max(), Vec3(2, 1, 0));
}

TEST(Grid, SizesOutsideTheBoundsFailTheLoad) {
  RegisterSceneTypes();
  // One size below the range, one above it, and one text that leaves ySize out, which has to fail
  // too.
  for (const char* grid : {R"("xSize": 0, "ySize": 1)", R"("xSize": 2, "ySize": 513)", R"("xSize": 2)"}) {
    engine::Scene scene;
    std::string text =
        std::string(R"({ "objects": [ { "name": "g", "components": [ { "type": "Grid", )") + grid + " } ] } ] }";
    auto loaded = engine::LoadSceneFromText(scene, text);
    EXPECT_FALSE(loaded) << grid;
    // The error has to name the component type, so that whoever edits the scene can find the
    // entry.
    EXPECT_NE(loaded.error.find("Grid"), std::string::npos) << loaded.error;
  }
}

// A water object on a mesh of its own, with its defaults unless set.
struct WaterFixture {
  // The scene is declared before the application because the application is constructed with it;
  // members are built in this order and destroyed in reverse.
  engine::Scene scene;
  engine::Application app;
  engine::SceneObject* camera;
  engine::SceneObject* object;
  engine::MeshFilter* filter;
  Water* water = nullptr;

  // The frame time is the game time one frame adds: at the default 0.25, two frames reach 0.5 s.
  explicit WaterFixture(engine::MeshPtr mesh, float frameTime = 0.25f) : app(scene, engine::AppOptions{frameTime}) {
    camera = scene.CreateObject("Main Camera");
    // Starts with a flag that Water does not ask for, so a test can tell adding the depth flag
    // from overwriting the mode.
    camera->AddComponent<engine::Camera>()->depthTextureMode = engine::DepthTextureDepthNormals;
    object = scene.CreateObject("water");
    filter = object->AddComponent<engine::MeshFilter>();
    filter->sharedMesh = std::move(mesh);
  }
  // Adding is a separate step: the filter already has its mesh by then, and a test can still
  // change the wave fields before the first frame.
  Water* Add() { return water = object->AddComponent<Water>(); }
};

// Two triangles sharing an edge: 4 vertices, 6 indices.
engine::MeshPtr TwoTriangles() {
  auto m = std::make_shared<engine::Mesh>();
  m->vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}};
  m->uv = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  // Vertices 1 and 2 lie on the shared edge and are used by both triangles, which is what
  // unwelding has to split.
  m->SetTriangles({0, 1, 2, 2, 1, 3});
  return m;
}

// A flat (n+1) x (n+1) sheet in the x-z plane with shared vertices.
engine::MeshPtr Sheet(int n, float cell) {
  auto m = std::make_shared<engine::Mesh>();
  // The offsets put the sheet on both sides of zero: with n = 6 and cell 0.37, x runs from -1 to
  // 1.22 and z from -1.5 to 0.72. Waves are thus sampled at negative coordinates too.
  for (int z = 0; z <= n; z++)
    for (int x = 0; x <= n; x++) m->vertices.push_back({x * cell - 1.0f, 0, z * cell - 1.5f});
  std::vector<uint32_t> t;
  for (int z = 0; z < n; z++)
    for (int x = 0; x < n; x++) {
      // Index of the cell's corner with the lowest x and z; the next row starts n + 1 further on.
      // With n = 6, cell x = 1, z = 1 has v = 8 and the corners 8, 9, 15 and 16.
      uint32_t v = z * (n + 1) + x;
      t.insert(t.end(), {v, v + n + 1, v + 1, v + 1, v + n + 1, v + n + 2});
    }
  m->SetTriangles(std::move(t));
  return m;
}

TEST(Water, StartUnweldsEveryTriangleAndAsksForTheDepthTexture) {
  {
    WaterFixture f(TwoTriangles());
    engine::MeshPtr shared = f.filter->sharedMesh;
    Water* w = f.Add();
    EXPECT_EQ(w->waveSource1, Vec3(2, 0, 2));
    EXPECT_EQ(w->waveHeight, 0.48f);
    EXPECT_EQ(w->linear2WaveLength, 0.71f);
    EXPECT_TRUE(w->edgeBlend && w->forceFlatShading);
    // Unweld directly, before any wave moved the heights.
    w->makeMeshLowPoly(f.filter);
    const engine::Mesh& m = *shared;
    // Water changes the filter's mesh in place, so the pointer taken before it was added sees the
    // new vertices.
    EXPECT_EQ(w->mesh, shared);
    // One vertex per index, in index order: 0, 1, 2, 2, 1, 3 copies old vertices 2 and 1 a second
    // time. The new index list then simply counts from 0 to 5.
    EXPECT_EQ(m.vertices, (std::vector<Vec3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}));
    EXPECT_EQ(m.AllTriangles(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(m.uv, (std::vector<engine::Vec2>{{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(m.normals.size(), 6u);
    // The mesh has to be marked as changing, since its heights are rewritten while the game runs.
    EXPECT_TRUE(m.dynamic());
    EXPECT_EQ(w->verts, m.vertices);
  }

  // Start through the frame loop: the camera keeps its flag and gains depth.
  WaterFixture g(TwoTriangles());
  g.Add();
  // The first frame is what runs the component's start, so one frame is enough to see both the
  // camera's mode and the split mesh.
  g.app.Frame();
  const int mode = g.camera->GetComponent<engine::Camera>()->depthTextureMode;
  EXPECT_EQ(mode, engine::DepthTextureDepth | engine::DepthTextureDepthNormals);
  EXPECT_EQ(g.filter->sharedMesh->vertices.size(), 6u);
}

TEST(Water, AMeshThatPointsPastItsVerticesIsLeftAlone) {
  auto bad = TwoTriangles();
  // Index 9 with 4 vertices: unwelding this mesh would read past the end of the vertex list.
  bad->SetTriangles({0, 1, 9});
  WaterFixture f(bad);
  // The capture has to be open before the component is added and run, or the message would be
  // missed.
  engine::LogCapture log;
  engine::SetLogEcho(false);
  f.Add();
  // More than one frame, so the later wave updates are also shown to leave the mesh untouched.
  f.app.RunFrames(3);
  // The echo is a global switch, so it goes back on before the checks and later tests keep their
  // output.
  engine::SetLogEcho(true);
  EXPECT_TRUE(log.Contains("index 9 past its 4 vertices")) << (log.Lines().empty() ? "" : log.Lines()[0]);
  EXPECT_EQ(bad->vertices.size(), 4u);
  EXPECT_EQ(bad->AllTriangles(), (std::vector<uint32_t>{0, 1, 9}));
}

TEST(Water, VerticesAtTheSameXAndZAlwaysShareTheirHeight) {
  WaterFixture f(Sheet(6, 0.37f), 1.0f / 60.0f);
  f.Add();
  for (int frame = 0; frame < 40; frame++) {
    f.app.Frame();
    const auto& v = f.filter->sharedMesh->vertices;
    // 6 x 6 cells, two triangles each, three vertices each: 216.
    ASSERT_EQ(v.size(), 6u * 6u * 6u);
    // Exact floats work as keys because the copies made by unwelding carry the same x and z as the
    // corner they came from.
    std::map<std::pair<float, float>, float> heights;
    for (const Vec3& p : v) {
      auto [it, fresh] = heights.emplace(std::pair{p.x, p.z}, p.y);
      if (!fresh) {
        // Compared exactly: copies of one corner that differed even slightly would open a crack
        // between neighbouring triangles.
        ASSERT_EQ(it->second, p.y) << p.x << " " << p.z << " frame " << frame;
      }
    }
    // The 216 vertices must still fall on the sheet's 49 corners, so x and z have not drifted.
    ASSERT_EQ(heights.size(), 7u * 7u);
  }
  // The surface really moves: not every corner has the same height.
  const auto& v = f.filter->sharedMesh->vertices;
  float lo = v[0].y, hi = v[0].y;
  for (const Vec3& p : v) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
  EXPECT_GT(hi - lo, 0.1f);
}

TEST(Water, CalcWaveSumsTheThreeWavesOfGameTime) {
  auto m = std::make_shared<engine::Mesh>();
  // The starting height 7 shows that a wave replaces the old height instead of adding to it. The
  // negative z makes the remainders of the two linear waves negative.
  m->vertices = {{3, 7, -1.17f}, {0, 0, 0}, {1, 0, 0}};
  m->SetTriangles({0, 1, 2});
  WaterFixture f(m, 0.25f);
  Water* w = f.Add();
  w->waveFrequency = 0.25f, w->waveHeight = 0.5f, w->waveLength = 0.9f;
  w->linearWaveFrequency = 0.5f, w->linearWaveHeight = 0.3f, w->linearWaveLength = 0.4f;
  w->linear2WaveFrequency = 1.0f, w->linear2WaveHeight = 0.2f, w->linear2WaveLength = 0.3f;
  f.app.RunFrames(2);  // game time 0.5 s
  ASSERT_FLOAT_EQ(engine::Time::time(), 0.5f);
  // Worked by hand for (3, ., -1.17) at t = 0.5 around the default source (2, 0, 2):
  //   d = sqrt(1 + 3.17²) = 3.32399, a = fmod(d, 0.9) / 0.9 = 0.69332
  //   b = fmod(-1.17, 0.4) / 0.4 = -0.925, c = fmod(-1.17, 0.3) / 0.3 = -0.9 (negative, as the dividend)
  //   h = 0.5 sin(2π·0.25·0.5 + 2πa) + 0.3 sin(2π·0.5·0.5 + 2πb) + 0.2 sin(2π·1·0.5 + 2πc)
  //     = -0.454635 + 0.267302 - 0.117557 = -0.304890
  const Vec3 p = f.filter->sharedMesh->vertices.at(0);
  EXPECT_NEAR(p.y, -0.3048898f, 2e-5f);
  EXPECT_EQ(p.x, 3.0f);
  EXPECT_EQ(p.z, -1.17f);
  EXPECT_EQ(w->verts.at(0), p);
  // The normals follow the new heights.
  const auto& v = f.filter->sharedMesh->vertices;
  // The mesh has a single triangle, so the normal at vertex 0 is simply the face normal of the
  // moved corners.
  const Vec3 n = glm::normalize(glm::cross(v[1] - v[0], v[2] - v[0]));
  EXPECT_NEAR(glm::distance(f.filter->sharedMesh->normals.at(0), n), 0.0f, 1e-5f);
}

// With less motion the same waves run at half their pace and a third of
// their height: at 1 s a point stands where it stood at 0.5 s, lower.
TEST(Water, LessMotionMakesTheWavesSlowerAndLower) {
  engine::MemoryPreferences prefs;
  // Set before any Water exists, so both runs below read this store.
  engine::Preferences::SetCurrent(&prefs);
  // Each call builds its own scene and application, so the two heights do not depend on each
  // other.
  auto heightAt = [](int frames) {
    auto m = std::make_shared<engine::Mesh>();
    m->vertices = {{3, 7, -1.17f}, {0, 0, 0}, {1, 0, 0}};
    m->SetTriangles({0, 1, 2});
    WaterFixture f(m, 0.25f);
    f.Add();
    f.app.RunFrames(frames);
    return f.filter->sharedMesh->vertices.at(0).y;
  };
  const float normal = heightAt(2);
  // Guards the comparison below: near a zero crossing, any scale factor would seem to fit.
  EXPECT_GT(std::fabs(normal), 0.1f);
  prefs.SetInt(Keys::reduceMotion.name, 1);
  // Four frames make 1 s, which at half pace is the phase of 0.5 s, so the two heights differ just
  // by the factor.
  EXPECT_NEAR(heightAt(4), normal * Water::kCalmHeight, 1e-5f);
  // The store is a local variable, so the global pointer to it has to be cleared before it goes
  // out of scope.
  engine::Preferences::SetCurrent(nullptr);
}

TEST(Water, SceneFileGivesItAPlaneAndItsWaves) {
  RegisterSceneTypes();
  engine::Scene scene;
  auto loaded = engine::LoadSceneFromText(scene, R"({
    "meshes": { "pond": { "generator": "plane", "size": [4, 2], "xCells": 4, "zCells": 2 } },
    "objects": [ { "name": "water", "components": [ { "type": "MeshFilter", "mesh": "pond" },
      { "type": "Water", "waveSource1": [0, 0, 1], "waveHeight": 0.05, "linearWaveLength": 2.5,
        "edgeBlend": false } ] } ] })");
  ASSERT_TRUE(loaded) << loaded.error;
  engine::SceneObject* o = loaded.roots.at(0);
  const engine::Mesh& pond = *o->GetComponent<engine::MeshFilter>()->sharedMesh;
  // No frame has run, so the plane still has its shared vertices: 4 + 1 by 2 + 1.
  EXPECT_EQ(pond.vertices.size(), 5u * 3u);
  EXPECT_EQ(pond.IndexCount(), 4u * 2u * 6u);
  // The plane is centred on the origin: a size of 4 by 2 starts at -2 and -1.
  EXPECT_EQ(pond.bounds.Min(), Vec3(-2, 0, -1));
  for (const Vec3& n : pond.normals) EXPECT_EQ(n, Vec3(0, 1, 0));
  auto* w = o->GetComponent<Water>();
  EXPECT_EQ(w->waveSource1, Vec3(0, 0, 1));
  EXPECT_EQ(w->waveHeight, 0.05f);
  EXPECT_EQ(w->linearWaveLength, 2.5f);
  // A field that the text leaves out keeps its default.
  EXPECT_EQ(w->waveLength, 0.71f);
  EXPECT_FALSE(w->edgeBlend);

  // The wave lengths are divisors in the wave formula, so zero must be stopped at load; a negative
  // length is refused as well.
  for (const char* bad : {R"("waveLength": 0)", R"("linear2WaveLength": -1)"}) {
    engine::Scene other;
    auto failed = engine::LoadSceneFromText(
        other, std::string(R"({ "objects": [ { "name": "w", "components": [ { "type": "Water", )") + bad +
                   " } ] } ] }");
    EXPECT_FALSE(failed) << bad;
  }
}

}  // namespace
}  // namespace hoopsort
