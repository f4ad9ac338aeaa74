// Scene files: fields and references set through the registry, prefabs with overrides and
// relative paths, and bad files refused with a message that says where.
#include "support/test_world.h"

#include "platform/animation.h"
#include "platform/physics_scene.h"
#include "platform/ui.h"

namespace fb::test {
namespace {

// Rows and scenes are written inline, so each test shows the whole file its checks depend on. Bad
// files go through buildError; the good ones go through load, after which obj and comp find things
// by path.
class SceneLoaderTest : public World {
 protected:
  // Calls buildScene directly so the refusal text can be handed back to the test. The text passes
  // through Json::parse first, so a row must be well-formed JSON that is wrong only as a scene.
  std::string buildError(const std::string& json) {
    std::string error;
    auto s = buildScene(*engine, "Bad", Json::parse(json), error);
    // A plain EXPECT, so the message is still returned and the caller's check on it runs as well.
    EXPECT_FALSE(s) << json;
    return error;
  }
};

TEST_F(SceneLoaderTest, FieldsReferencesAndTransformsComeFromTheFile) {
  load(R"({"objects": [
    {"name": "Root", "tag": "Scenary", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
     "children": [{"name": "Kid", "position": [0, 0, 1]}]},
    {"name": "Btn", "components": [
      {"type": "UIButton", "interactable": false,
       "onClick": [{"target": "Root/Kid", "component": "Recorder", "op": "Mark"}]}]},
    {"name": "Clock", "components": [{"type": "UIText", "text": "00:00", "color": [1, 0, 0]}]}
  ]})");
  GameObject& kid = obj("Root/Kid");
  // Kid's local (0, 0, 1) becomes (0, 0, 2) by the scale, (2, 0, 0) by the quarter turn about y,
  // and (3, 2, 3) once Root's position is added. Without the turn it would be (1, 2, 5).
  Vec3 p = kid.transform.position();
  EXPECT_NEAR(p.x, 3, 1e-5);  // 1 forward, turned right and scaled by 2
  EXPECT_NEAR(p.z, 3, 1e-5);
  EXPECT_EQ(obj("Root").tag, "Scenary");
  UIButton& b = comp<UIButton>("Btn");
  EXPECT_FALSE(b.interactable);
  // Stops the test here on a wrong size, because the next line indexes the first binding.
  ASSERT_EQ(b.onClick.size(), 1u);
  // The path has become a reference to the very object. Kid carries no Recorder, yet the binding
  // is kept, so loading does not demand the named component on the target.
  EXPECT_EQ(b.onClick[0].target.get(), &kid);
  // The file gives three numbers; the alpha that is left out comes out as 1.
  EXPECT_EQ(comp<UIText>("Clock").color, (Color{1, 0, 0, 1}));
}

TEST_F(SceneLoaderTest, PrefabInstancesTakeOverridesAndKeepTheirOwnPaths) {
  Scene& s = load(R"({"objects": [
    {"prefab": "Player", "name": "P1", "tag": "OponentTeam", "position": [4, 0, 0],
     "set": {"": {"Player": {"type": "MIDDLER", "Speed": 1.5}}}},
    {"prefab": "Player", "name": "P2"}
  ]})");
  GameObject& p1 = obj("P1");
  EXPECT_EQ(p1.tag, "OponentTeam");
  // P2 has no overrides and still shows the prefab's own tag, so P1's changes must stay with P1
  // and not leak into the shared prefab.
  EXPECT_EQ(obj("P2").tag, "PlayerTeam1");
  EXPECT_NE(p1.transform.findDeep("Bip001 Head"), nullptr);
  // Reads the field back as text through the registry, the same way the file names it, so the test
  // needs no knowledge of how Player stores it.
  const FieldInfo* type = Registry::instance().find("Player")->field("type");
  // Relies on Player being the prefab's first component; get is handed that component as the
  // object to read from.
  EXPECT_EQ(type->get(*p1.components()[0]), "MIDDLER");
  EXPECT_TRUE(p1.getComponent<Animation>()->IsPlaying("rest"));
  std::vector<GameObject*> opp;
  s.findAllWithTag("OponentTeam", opp);
  // Only P1 took the override, so a second hit would mean it had spread to P2.
  EXPECT_EQ(opp.size(), 1u);
}

TEST_F(SceneLoaderTest, BadFilesAreRefusedWithTheObjectAndFieldNamed) {
  // Each row breaks one thing, and its second string is the part of the message that must lead a
  // reader to it. Right kind but wrong size counts as a wrong type: 10000000000 is past the
  // 2147483647 of a 32-bit int, and 1e300 is past a float's roughly 3.4e38.
  struct Case {
    const char* json;
    const char* mentions;
  } cases[] = {
      {R"({"things": []})", "\"objects\""},
      {R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})", "Nope"},
      {R"({"objects": [{"name": "X", "components": [{"type": "Recorder", "nofield": 1}]}]})", "nofield"},
      {R"({"objects": [{"name": "X", "components": [{"type": "UIText", "text": 5}]}]})", "X: UIText.text"},
      {R"({"objects": [{"name": "X", "components": [{"type": "Goal", "ingame": "Missing"}]}]})", "'Missing'"},
      {R"({"objects": [{"name": "X", "position": [1, 2]}]})", "position"},
      {R"({"objects": [{"name": "X", "colour": 1}]})", "colour"},
      {R"({"objects": [{"name": [0, 0, -19]}]})", "\"name\" must be a string"},
      {R"({"objects": [{"name": "X", "components": [{"type": "BoxCollider", "isTrigger": 2}]}]})", "X: BoxCollider.isTrigger: expected bool"},
      {R"({"objects": [{"name": "X", "components": [{"type": "Recorder", "marks": 10000000000}]}]})", "expected int"},
      {R"({"objects": [{"name": "X", "components": [{"type": "CapsuleCollider", "radius": 1e300}]}]})", "expected float"},
      {R"({"objects": [{"prefab": "NoPrefab"}]})", "NoPrefab"},
      {R"({"objects": [{"prefab": "Player", "set": {"Arm": {}}}]})", "Arm"},
      {R"({"objects": [{"name": "X", "components": [{"type": "UIButton", "onClick": [{"target": "X", "component": "UIButton", "op": "Explode"}]}]}]})", "Explode"},
      // Only a type this build lacks may be left out; an optional known type still checks its fields.
      {R"({"objects": [{"name": "X", "components": [{"type": "Recorder", "optional": true, "nofield": 1}]}]})", "nofield"},
      {R"({"objects": [{"name": "X", "components": [{"type": "UIButton", "onClick": [{"target": "X", "component": "Nope", "op": "Go", "optional": 1}]}]}]})", "Nope"},
  };
  // Looks for a fragment, so the wording around it may change freely; an empty message fails every
  // row.
  for (const Case& c : cases) EXPECT_NE(buildError(c.json).find(c.mentions), std::string::npos) << c.json;
}

TEST_F(SceneLoaderTest, ButtonsRunTheirBindingsOnlyWhenInteractiveAndShown) {
  load(R"({"objects": [
    {"name": "T", "components": [{"type": "Recorder"}]},
    {"name": "B", "components": [{"type": "UIButton",
       "onClick": [{"target": "T", "component": "Recorder", "op": "Named", "arg": "hello"},
                   {"target": "T", "component": "Recorder", "op": "Mark"}]}]}
  ]})");
  UIButton& b = comp<UIButton>("B");
  Recorder& t = comp<Recorder>("T");
  // One click runs both bindings: the first passes its arg on, the second adds the single mark.
  EXPECT_TRUE(b.click());
  EXPECT_EQ(t.lastArg, "hello");
  EXPECT_EQ(t.marks, 1);
  b.interactable = false;
  EXPECT_FALSE(b.click());
  // Switched back on so that the hidden object is the only reason left for the next refusal.
  b.interactable = true;
  obj("B").setActive(false);
  EXPECT_FALSE(b.click());
  // Still the one mark from the first click, so a refused click must leave the bindings alone as
  // well as return false.
  EXPECT_EQ(t.marks, 1);
}

TEST_F(SceneLoaderTest, OptionalPartsThisBuildLacksAreLeftOutWithOneLogLine) {
  // Drops whatever was logged before, so the count below belongs to this load.
  logs.clear();
  load(R"({"objects": [
    {"name": "T", "components": [{"type": "Recorder"}, {"type": "NotBuiltYet", "optional": true, "anyField": 1}]},
    {"name": "B", "components": [{"type": "UIButton",
       "onClick": [{"target": "T", "component": "NotBuiltYet", "op": "Go", "optional": true},
                   {"target": "T", "component": "Recorder", "op": "Mark"}]}]}
  ]})");
  // The missing type is named twice, by a component on T and by a binding on B, but is reported
  // once.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("NotBuiltYet"), std::string::npos);
  // Only the Recorder is left; no empty place is kept for the component that was skipped.
  EXPECT_EQ(obj("T").components().size(), 1u);
  EXPECT_TRUE(comp<UIButton>("B").click());  // the missing part does nothing, the rest runs
  EXPECT_EQ(comp<Recorder>("T").marks, 1);
}

TEST_F(SceneLoaderTest, PrefabsInstantiatedAtRunTimeGetFieldsBeforeCreation) {
  load(R"({"objects": []})");
  std::string error;
  GameObject* p = instantiatePrefab(*engine->scene(), "GoalKeeper", nullptr, error);
  ASSERT_NE(p, nullptr) << error;
  // The clip is already playing when the call returns, with no frame stepped in between, so it has
  // to be started inside instantiatePrefab.
  EXPECT_TRUE(p->getComponent<Animation>()->IsPlaying("gk_guard_rest"));
  // An unknown name gives null and a message in the caller's string, which is how run-time callers
  // learn of the failure.
  EXPECT_EQ(instantiatePrefab(*engine->scene(), "Nothing", nullptr, error), nullptr);
  EXPECT_NE(error.find("Nothing"), std::string::npos);
}

TEST_F(SceneLoaderTest, TheMatchSceneLoads) {
  // The first log line is printed as the likely reason for a failure; the empty check keeps the
  // index valid when nothing was logged.
  ASSERT_TRUE(engine->loadSceneNow("Football_Match")) << (logs.empty() ? "" : logs[0]);
  std::vector<GameObject*> home, away;
  engine->scene()->findAllWithTag("PlayerTeam1", home);
  engine->scene()->findAllWithTag("OponentTeam", away);
  // An object has one tag and the keepers have tags of their own, so they are not among the four
  // on either side.
  EXPECT_EQ(home.size(), 4u);
  EXPECT_EQ(away.size(), 4u);
  EXPECT_NE(engine->scene()->findWithTag("GoalKeeper"), nullptr);
  EXPECT_NE(engine->scene()->findWithTag("GoalKeeper_Opponent"), nullptr);
}

}  // namespace
}  // namespace fb::test
