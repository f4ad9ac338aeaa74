// The menu's kit showcase and the scrolling background, driven frame by frame.
#include "support/test_world.h"

#include "frontend/menu_player_fade_control.h"
#include "frontend/scroll.h"
#include "frontend/sprite_cycle.h"
#include "platform/ui.h"
#include "platform/mesh_renderer.h"

namespace fb::test {
namespace {

// Runs three timed menu effects by counting frames of 0.02 s: a kit cross-fade between two models,
// a sliding texture and a sprite spinner. Each test loads a small scene, advances it to a chosen
// moment and reads the materials, positions or sprites. Setting timeScale to 0 shows that the
// strip and the spinner follow the engine's clock and not the frame count.
const char* kShowcase = R"({"objects": [
  {"name": "Front", "position": [0, 0, 0], "components": [{"type": "MenuPlayerFadeControl", "backGuy": "Back"}],
   "children": [{"name": "Body", "components": [{"type": "MeshRenderer", "materials": [{}, {}]}]}]},
  {"name": "Back", "children": [{"name": "Body", "components": [{"type": "MeshRenderer", "materials": [{}, {}]}]}]},
  {"name": "Strip", "components": [{"type": "MeshRenderer", "materials": [{}]}, {"type": "Scroll", "_mat": "Strip", "speed": 0.5}]}]})";

class ShowcaseTest : public World {
 protected:
  Material& mat(const char* model, int j) {
    return obj(std::string(model) + "/Body").getComponent<MeshRenderer>()->materials[static_cast<size_t>(j)];
  }
};

// The frame counts add up to points in one five-second cycle: 175 frames are 3.5 s, 225 are 4.5 s
// and 252 are 5.04 s, just past the reset.
TEST_F(ShowcaseTest, EveryFiveSecondsTheFrontPlayerChangesIntoTheNextKitThroughACrossFade) {
  load(kShowcase);
  frames(1);
  EXPECT_EQ(obj("Back").transform.position(), Vec3(0, 0, -1));  // one unit behind, out of sight
  EXPECT_EQ(mat("Back", 0).getColor("_Color").a, 0.0f);
  frames(174);  // 3.5 s: half way through the fade
  EXPECT_EQ(mat("Back", 0).getTexture("_MainTex"), "Textures/player_EEUU_texture");
  EXPECT_EQ(mat("Front", 0).shader, "Transparent/Diffuse");
  EXPECT_NEAR(mat("Front", 1).getColor("_Color").a, 0.5f, 0.03f);
  EXPECT_NEAR(mat("Back", 0).getColor("_Color").a, 0.5f, 0.03f);
  // The back model comes forward as it appears: hidden at z -1, it is half a unit behind the front
  // one at half alpha.
  EXPECT_NEAR(obj("Back").transform.position().z, -0.5f, 0.03f);
  frames(50);  // 4.5 s: the front wears the new kit and fades back in
  EXPECT_EQ(mat("Front", 0).getTexture("_MainTex"), "Textures/player_EEUU_texture");
  frames(27);  // past 5 s: reset for the next team
  auto& fade = comp<MenuPlayerFadeControl>("Front");
  EXPECT_EQ(fade.indexTeam, 2);
  EXPECT_EQ(fade.alpha, 1.0f);
  EXPECT_EQ(mat("Front", 0).shader, "Mobile/Diffuse");
  EXPECT_EQ(obj("Back").transform.position(), Vec3(0, 0, -1));
  // The last name wraps to the first.
  fade.indexTeam = 7;
  // 251 frames are 5.02 s, one more full cycle. Index 7 is worn during it, and 0 is already set
  // for the next. This list has its own order, with Brazil last.
  frames(251);
  EXPECT_EQ(mat("Front", 0).getTexture("_MainTex"), "Textures/player_Brazil_texture");
  EXPECT_EQ(fade.indexTeam, 0);
}

TEST_F(ShowcaseTest, TheStripSlidesByItsSpeedAndStopsWithTheClock) {
  load(kShowcase);
  frames(51);  // the offset shown lags one frame behind the scroll value
  // Each frame moves the strip by 0.02 * 0.5 = 0.01. After 51 frames scroll is -0.51, while the
  // material still shows the -0.50 of the frame before.
  EXPECT_NEAR(comp<MeshRenderer>("Strip").materials[0].getTextureOffset("_MainTex").x, -0.5f, 1e-4f);
  engine->time.timeScale = 0;
  frames(10);
  EXPECT_NEAR(comp<Scroll>("Strip").scroll, -0.51f, 1e-4f);
}

TEST_F(ShowcaseTest, AModelWithoutTwoMaterialsKeepsStillAndSaysWhy) {
  load(R"({"objects": [{"name": "Front", "components": [{"type": "MenuPlayerFadeControl", "backGuy": "Front"}],
    "children": [{"name": "Body", "components": [{"type": "MeshRenderer", "materials": [{}]}]}]}]})");
  // 300 frames are 6 s, longer than a whole cycle, so a single log line also proves that the
  // complaint is not repeated each frame.
  frames(300);
  EXPECT_EQ(logs.size(), 1u);
  EXPECT_TRUE(obj("Front/Body").getComponent<MeshRenderer>()->materials[0].getTexture("_MainTex").empty());
}

TEST_F(ShowcaseTest, TheSpinnerStepsThroughItsSpritesAndHoldsWhileTimeIsFrozen) {
  load(R"({"objects": [{"name": "Spin", "components": [{"type": "UIImage", "sprite": "a"},
    {"type": "SpriteCycle", "sprites": ["a", "b", "c"], "interval": 0.09}]}]})");
  const char* expected[] = {"a", "b", "c", "a"};
  // The 0.09 s interval falls between four frames (0.08 s) and five (0.10 s), so each group of
  // five gives one step with no rounding at the boundary.
  for (const char* sprite : expected) {
    EXPECT_EQ(comp<UIImage>("Spin").sprite, sprite);
    frames(5);
  }
  engine->time.timeScale = 0;
  frames(20);
  // The loop ran five more frames after its last check, so the spinner had already gone from a to
  // b before time stopped.
  EXPECT_EQ(comp<UIImage>("Spin").sprite, "b");
}

}  // namespace
}  // namespace fb::test
