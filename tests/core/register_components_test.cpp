/*
 * Loads small scenes from JSON text and reads the component fields back, which tests the path from
 * type registration through the loader to the components. RegisterSceneTypes has to run before a
 * load, because the loader finds a component by its type name. One case loads a full scene and
 * checks the values that arrive. The other gives one bad field at a time and expects the load to
 * fail, name that field and leave no object behind.
 */
#include <gtest/gtest.h>

#include "core/game.h"
#include "core/rounded_cube.h"
#include "app/scene_types.h"
#include "engine/assets/scene_loader.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "fx/confetti_burst.h"
#include "fx/pulsar.h"
#include "fx/rotato.h"

namespace hoopsort {
namespace {

TEST(GameComponents, SceneFilesSetTheirFields) {
  RegisterSceneTypes();
  engine::Scene scene;
  const auto result = engine::LoadSceneFromText(scene, R"({
    "objects": [
      { "name": "Game", "components": [ { "type": "Game",
          "hoopColorValues": ["#ff0000", "#ff8000", "#ffff00", "#0000ff", "#6495ed", "#006400",
                              "#00ff00", "#ffc0cb", "#ff00ff", "#800080", "#d3d3d3", "#404040"],
          "brown": [0.4, 0.2, 0.1] } ] },
      { "name": "tube", "components": [ { "type": "MeshFilter" },
          { "type": "RoundedCube", "xSize": 4, "ySize": 3, "zSize": 5, "roundness": 1, "autoRenderer": true },
          { "type": "InverseCollider" } ] },
      { "name": "spin", "components": [ { "type": "Rotato", "on": true },
          { "type": "Pulsar", "speed": 2, "max": 0.3, "min": 0.9 }, { "type": "HideIfAndroid" },
          { "type": "Animato" }, { "type": "Slider" } ] },
      { "name": "c0", "components": [ { "type": "MeshFilter" }, { "type": "ConfettiBurst", "count": 12 } ] },
      { "name": "Main Camera", "components": [ { "type": "Camera", "fieldOfView": 30, "backgroundColor": "#ff0000" } ] }
    ] })");
  ASSERT_TRUE(result.ok()) << result.error;
  const Game* game = scene.Find("Game")->GetComponent<Game>();
  ASSERT_EQ(game->hoopColorValues.size(), 12u);
  // Index 3 is "#0000ff"; six digits carry no alpha, so the colour comes out opaque.
  EXPECT_EQ(game->hoopColorValues[3], engine::Color(0, 0, 1, 1));
  EXPECT_FLOAT_EQ(game->brown.g, 0.2f);
  const RoundedCube* cube = scene.Find("tube")->GetComponent<RoundedCube>();
  EXPECT_TRUE(cube->generated) << "autoRenderer builds at creation";
  EXPECT_EQ(cube->zSize, 5);
  EXPECT_TRUE(scene.Find("spin")->GetComponent<Rotato>()->on);
  // The scene gives a min of 0.9 above its max of 0.3, and the value must arrive as written,
  // neither swapped nor clamped.
  EXPECT_FLOAT_EQ(scene.Find("spin")->GetComponent<Pulsar>()->min, 0.9f);
  EXPECT_EQ(scene.Find("c0")->GetComponent<ConfettiBurst>()->count, 12);
  const auto* camera = scene.Find("Main Camera")->GetComponent<engine::Camera>();
  // The scene's one camera must become the main camera through loading alone, with no further
  // call.
  EXPECT_EQ(engine::Camera::main(), camera);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 30.0f);
  EXPECT_EQ(camera->backgroundColor, engine::Color(1, 0, 0, 1));
}

TEST(GameComponents, BadFieldsFailTheLoadWithTheirName) {
  RegisterSceneTypes();
  const struct {
    const char* component;
    const char* message;
  } cases[] = {
      {R"({ "type": "Game", "hoopColorValues": ["#ff0000"] })", "hoopColorValues"},
      {R"({ "type": "RoundedCube", "xSize": 1 })", "xSize"},
      {R"({ "type": "RoundedCube", "ySize": 100000 })", "ySize"},
      {R"({ "type": "RoundedCube", "roundness": -2 })", "roundness"},
      {R"({ "type": "Rotato", "speed": "fast" })", "speed"},
      {R"({ "type": "ConfettiBurst", "count": 100000000 })", "count"},
      {R"({ "type": "Camera", "fieldOfView": 0 })", "fieldOfView"},
  };
  // Each case gets a scene of its own, so an object found afterwards can only come from the load
  // just made.
  for (const auto& c : cases) {
    engine::Scene scene;
    const std::string text =
        std::string(R"({ "objects": [ { "name": "x", "components": [ )") + c.component + " ] } ] }";
    const auto result = engine::LoadSceneFromText(scene, text);
    EXPECT_FALSE(result.ok()) << c.component;
    // The message only has to contain the field's name, so its wording may change without breaking
    // this test.
    EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
    EXPECT_EQ(scene.Find("x"), nullptr);
  }
}

}  // namespace
}  // namespace hoopsort
