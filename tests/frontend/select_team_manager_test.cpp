// The team preview: stepping with the wrap and the friendly skip, the crest and the saved key,
// and the preview player painted from the roster's first colour list.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "support/test_world.h"

#include "frontend/select_team_manager.h"
#include "platform/mesh_renderer.h"
#include "platform/ui.h"

namespace fb::test {
namespace {

// Steps and paints a team preview, with saved preferences and mesh materials as the visible
// results. The first fixture loads this two-sided scene, where each manager names the other and
// only Home has a mesh and crests. It runs a frame so the opening teams are saved, then steps from
// a chosen index. The second fixture swaps the engine for one that reads its content from a
// temporary folder, so a test has to write a roster there before asking SetTeamColors for it. In
// both, colours are read back from the renderer's materials.
const char* kTwoManagers = R"({"objects": [
  {"name": "Home", "components": [{"type": "UIImage"}, {"type": "SelectTeamManager",
    "localOrVisiting_PlayerSetting": "Local", "otherManager": "Away", "meshPlayer": "Model/Body",
    "shields": ["Textures/Crests/France", "Textures/Crests/Germany", "Textures/Crests/Italy"]}]},
  {"name": "Away", "components": [{"type": "UIImage"}, {"type": "SelectTeamManager",
    "localOrVisiting_PlayerSetting": "Visit", "otherManager": "Home"}]},
  {"name": "Model", "children": [{"name": "Body", "components": [{"type": "MeshRenderer",
    "materials": [{}, {}, {}]}]}]}]})";

class SelectTeamManagerTest : public World {
 protected:
  SelectTeamManager& home() { return comp<SelectTeamManager>("Home"); }
  std::string pref(const char* key) { return engine->prefs().getString(key); }
};

TEST_F(SelectTeamManagerTest, StartShowsItalyAgainstEeuuAndPaintsTheModel) {
  load(kTwoManagers);
  frames(1);
  EXPECT_EQ(pref("Local"), "Italy");
  EXPECT_EQ(pref("Visit"), "EEUU");
  EXPECT_EQ(pref("CupTeam"), "Italy");
  EXPECT_EQ(home().index, 5);
  EXPECT_EQ(comp<SelectTeamManager>("Away").index, 6);
  // The crest is matched by name, not by position: Home's index is 5 while its shields list holds
  // three paths.
  EXPECT_EQ(comp<UIImage>("Home").sprite, "Textures/Crests/Italy");
  // Italy's first kit colour is on the shirt.
  Color shirt = obj("Model/Body").getComponent<MeshRenderer>()->materials[0].getColor("_Color");
  EXPECT_EQ(shirt, home().colorsTeam[0]);
  EXPECT_EQ(obj("Model/Body").getComponent<MeshRenderer>()->materials[0].getColor("_UnlitColor"), shirt);
  // Alpha 1 tells a painted shirt from an untouched one. The two equalities above would also hold
  // if all the colours were still transparent black.
  EXPECT_EQ(shirt.a, 1.0f);
}

// The skip is a second step in the same direction, and each step can wrap. In the fifth case, Down
// from 1 reaches 0, France, which the other side holds, so it steps again and wraps to 7, Germany.
TEST_F(SelectTeamManagerTest, StepsWrapAndAFriendlyNeverShowsBothSidesTheSameTeam) {
  struct Case {
    const char* kind;
    int from;
    const char* other;
    bool up;
    const char* shows;
  } cases[] = {
      {"", 0, "EEUU", false, "Germany"},             // Down from France wraps to the last name
      {"", 7, "EEUU", true, "France"},               // Up from Germany wraps to the first
      {"Friendly", 5, "EEUU", true, "Germany"},      // Up from Italy onto the other's EEUU skips it
      {"", 5, "EEUU", true, "EEUU"},                 // not a friendly: no skip
      {"Friendly", 1, "France", false, "Germany"},   // the skip wraps too
      {"Friendly", 3, "Spain", true, "Argentina"},   // no collision, one step
  };
  for (const Case& c : cases) {
    load(kTwoManagers);
    frames(1);
    // These go in after the first frame, because start-up saves EEUU as Visit and sets the index,
    // which would overwrite the case's values.
    engine->prefs().setString("KindCompetition", c.kind);
    engine->prefs().setString("Visit", c.other);
    home().index = c.from;
    if (c.up) {
      home().Up();
    } else {
      home().Down();
    }
    EXPECT_EQ(pref("Local"), c.shows) << c.kind << " from " << c.from << (c.up ? " up" : " down");
  }
}

class PreviewRosters : public World {
 protected:
  PreviewRosters() {
    // The test name and process id keep tests that run at the same time out of each other's
    // folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("fb_preview_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    std::filesystem::create_directories(dir_ / "Teams");
    // The engine from the base fixture is destroyed first. Assigning straight over it would build
    // the new engine while the old one was still alive.
    engine.reset();
    EngineConfig config;
    config.contentDir = dir_.string();
    engine = std::make_unique<Engine>(std::move(config));
    load(R"({"objects": [{"name": "Preview", "components": [{"type": "SelectTeamManager",
      "localOrVisiting_PlayerSetting": "Preview", "meshPlayer": "Body"}]},
      {"name": "Body", "components": [{"type": "MeshRenderer", "materials": [{}, {}, {}, {}, {}]}]}]})");
  }
  ~PreviewRosters() override {
    // The engine goes before its content folder does. The error_code overload then reports a
    // failed removal without throwing, since an exception leaving a destructor would end the whole
    // run.
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // The temporary stream closes at the end of the statement, so the roster is complete on disk
  // before the next call reads it.
  void write(const std::string& team, const std::string& text) { std::ofstream(dir_ / "Teams" / (team + ".xml")) << text; }
  SelectTeamManager& manager() { return comp<SelectTeamManager>("Preview"); }
  Color paint(int j) {
    return obj("Body").getComponent<MeshRenderer>()->materials[static_cast<size_t>(j)].getColor("_Color");
  }
  std::filesystem::path dir_;
};

// The red value identifies each entry: colours(5, 10) gives reds 10 to 14, so a material showing
// 14/255 was painted from the fifth colour.
std::string colours(int n, int base) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "<c red=\"" + std::to_string(base + i) + "\" green=\"0\" blue=\"255\"/>";
  return s;
}

// The extra text lands after the first closed colour list, which lets a test add further lists
// behind it. With players at 0 the players element is still there but empty.
std::string kit(const std::string& colorNodes, const std::string& extra = "", int players = 2) {
  std::string p;
  for (int i = 0; i < players; ++i) p += "<p name=\"x\" skin=\"s\" speed=\"1\" type=\"Defender\"/>";
  return "<?xml version=\"1.0\"?>\n<team><players>" + p + "</players><colors>" + colorNodes + "</colors>" + extra +
         "</team>";
}

TEST_F(PreviewRosters, FourColoursFillFourEntriesAndTheFifthMaterialKeepsWhatWasThere) {
  write("Five", kit(colours(5, 10)));
  write("Four", kit(colours(4, 100)));
  manager().SetTeamColors("Four");
  EXPECT_EQ(paint(0), (Color{100 / 255.0f, 0, 1, 1}));
  EXPECT_EQ(paint(3), (Color{103 / 255.0f, 0, 1, 1}));
  EXPECT_EQ(paint(4), (Color{0, 0, 0, 0}));  // nothing previewed before: transparent black
  manager().SetTeamColors("Five");
  manager().SetTeamColors("Four");
  EXPECT_EQ(paint(3), (Color{103 / 255.0f, 0, 1, 1}));
  EXPECT_EQ(paint(4), (Color{14 / 255.0f, 0, 1, 1}));  // left there by the five-colour team
}

TEST_F(PreviewRosters, OnlyTheFirstColourListCountsAndNoPlayersMeansNoPaint) {
  write("Second", kit(colours(1, 50), "<colors2>" + colours(1, 200) + "</colors2><colors>" + colours(1, 90) + "</colors>"));
  write("Nobody", kit(colours(1, 70), "", 0));
  manager().SetTeamColors("Second");
  EXPECT_EQ(paint(0), (Color{50 / 255.0f, 0, 1, 1}));
  // Reading and painting are separate steps: a roster without players still replaces colorsTeam
  // with red 70, while the mesh keeps the 50 painted before.
  manager().SetTeamColors("Nobody");
  EXPECT_EQ(manager().colorsTeam[0], (Color{70 / 255.0f, 0, 1, 1}));
  EXPECT_EQ(paint(0), (Color{50 / 255.0f, 0, 1, 1}));
}

// The bad rosters are, in order: no file, a file cut off inside a tag, a colour that is a word, a
// channel above 255, and nine colours. Each is refused as a whole, so both the mesh and colorsTeam
// keep Good's reds 30 and 31.
TEST_F(PreviewRosters, AMissingOrBrokenRosterKeepsThePreviewAndSaysSoOnce) {
  write("Good", kit(colours(2, 30)));
  write("Broken", "<?xml version=\"1.0\"?>\n<team><colors><c red=\"1\"");
  write("Words", kit("<c red=\"red\" green=\"0\" blue=\"0\"/>"));
  write("Bright", kit("<c red=\"300\" green=\"0\" blue=\"0\"/>"));
  write("Many", kit(colours(9, 1)));
  manager().SetTeamColors("Good");
  for (const char* team : {"Missing", "Broken", "Words", "Bright", "Many"}) {
    logs.clear();
    manager().SetTeamColors(team);
    EXPECT_EQ(logs.size(), 1u) << team;
    EXPECT_EQ(paint(0), (Color{30 / 255.0f, 0, 1, 1})) << team;
    EXPECT_EQ(manager().colorsTeam[1], (Color{31 / 255.0f, 0, 1, 1})) << team;
  }
}

}  // namespace
}  // namespace fb::test
