// Team rosters and kits: the shipped rosters dress both sides, the roster rules (keeper entry,
// colour slots, unknown roles, short rosters) hold, and a broken roster leaves its side exactly
// as the scene built it with one log line.
#include "support/test_world.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "match/core_game.h"
#include "match/kit_contrast.h"
#include "match/player.h"
#include "platform/mesh_renderer.h"

namespace fb::test {
namespace {

// Loads small match scenes and checks what the saved team names and their roster files do to
// players, materials, kit colours and the log. One group of tests runs on the shipped content and
// its eight teams; the other writes XML rosters into a temporary content folder, so that it can
// feed in broken ones. The preferences "Local" and "Visit" and the files have to be in place
// before load(), because the sides are already dressed when it returns. Players are then looked up
// by scene path, and the expected values mirror the scene text built here.
const char* const kTeams[] = {"France", "England", "Spain", "Brazil", "Argentina", "Italy", "EEUU", "Germany"};
// Means "not seen yet" in the pairing test. The shipped home shirts have alpha 1, which the first
// test checks, so none of them equals it.
const Color kNoShirt{0, 0, 0, 0};

// Case-sensitive substring search. An empty list gives false, so a check that something is not
// mentioned also passes when nothing was logged.
bool mentions(const std::vector<std::string>& lines, const std::string& what) {
  for (const std::string& l : lines)
    if (l.find(what) != std::string::npos) return true;
  return false;
}

// Counts lines, not occurrences: the comparison yields 0 or 1, so a line that holds the text twice
// still adds one.
int countMentions(const std::vector<std::string>& lines, const std::string& what) {
  int n = 0;
  for (const std::string& l : lines) n += l.find(what) != std::string::npos;
  return n;
}

// Four outfield players a side, bare, in the shipped content folder.
std::string plainMatch() {
  // The two lists must name the same paths as the object trees: H0 under Home is listed as
  // "Home/H0". Building both in one loop keeps them in step.
  std::string home, away, homeList, awayList;
  for (int i = 0; i < 4; ++i) {
    std::string n = std::to_string(i);
    // The comma goes before an element from the second on (i = 0 adds none), since JSON allows no
    // trailing comma.
    home += std::string(i ? "," : "") + R"({"name": "H)" + n +
            R"(", "tag": "PlayerTeam1", "components": [{"type": "Player"}], "children": [{"name": "Body",
               "components": [{"type": "MeshRenderer", "materials": [{}, {}]}]}]})";
    away += std::string(i ? "," : "") + R"({"name": "A)" + n +
            R"(", "tag": "OponentTeam", "components": [{"type": "Player"}], "children": [{"name": "Body",
               "components": [{"type": "MeshRenderer", "materials": [{}, {}]}]}]})";
    homeList += std::string(i ? "," : "") + "\"Home/H" + n + "\"";
    awayList += std::string(i ? "," : "") + "\"Away/A" + n + "\"";
  }
  return R"({"objects": [
    {"name": "InGame", "tag": "MainCamera", "components": [{"type": "CoreGame", "playersLocal": [)" +
         homeList + R"(], "playersVisit": [)" + awayList + R"(]}]},
    {"name": "Home", "children": [)" +
         home + R"(]},
    {"name": "Away", "children": [)" +
         away + R"(]}]})";
}

// The accessors look a component up by path on each call. A reference taken before another load()
// belongs to the earlier scene, so the tests that load in a loop fetch theirs again.
class ShippedRosters : public World {
 protected:
  CoreGame& core() { return comp<CoreGame>("InGame"); }
  Player& home(int i) { return comp<Player>("Home/H" + std::to_string(i)); }
  Player& away(int i) { return comp<Player>("Away/A" + std::to_string(i)); }
};

TEST_F(ShippedRosters, EveryTeamDressesItsSideWithInventedNamesAndItsKit) {
  // Declared outside the loop, so a name has to be unique across the teams: 8 teams with 4 dressed
  // players give 32 different names.
  std::set<std::string> names;
  for (size_t t = 0; t < std::size(kTeams); ++t) {
    logs.clear();
    engine->prefs().setString("Local", kTeams[t]);
    // The next team in the list visits, and the modulo wraps the last one round: Germany at index
    // 7 hosts France at index 0. A team thus never meets itself.
    engine->prefs().setString("Visit", kTeams[(t + 1) % std::size(kTeams)]);
    load(plainMatch());
    EXPECT_FALSE(mentions(logs, "roster")) << kTeams[t] << ": " << (logs.empty() ? "" : logs[0]);
    const CoreGame& c = core();
    // Alpha tells a painted slot from an empty one, which is transparent black with alpha 0.
    EXPECT_EQ(c.colorsTeamLocal[0].a, 1.0f) << kTeams[t];
    for (int i = 0; i < 4; ++i) {
      const Player& p = home(i);
      EXPECT_FALSE(p.Name.empty()) << kTeams[t];
      // insert() returns false in second when the name is already in the set.
      EXPECT_TRUE(names.insert(p.Name).second) << p.Name << " appears twice";
      EXPECT_GT(p.Speed, 0.8f) << p.Name;
      EXPECT_LT(p.Speed, 1.3f) << p.Name;
      const auto& mats = p.gameObject().getComponentInChildren<MeshRenderer>()->materials;
      // Material slot j wears kit colour j. The plain scene gives its materials no colour, so a
      // match comes from the roster.
      for (size_t j = 0; j < mats.size(); ++j) EXPECT_EQ(mats[j].getColor("_Color"), c.colorsTeamLocal[j]);
    }
    // The scene's slots are two defenders, a midfielder and a striker.
    EXPECT_EQ(home(0).type, TypePlayer::DEFENDER) << kTeams[t];
    EXPECT_EQ(home(1).type, TypePlayer::DEFENDER) << kTeams[t];
    EXPECT_EQ(home(2).type, TypePlayer::MIDDLER) << kTeams[t];
    EXPECT_EQ(home(3).type, TypePlayer::ATTACKER) << kTeams[t];
  }
}

TEST_F(ShippedRosters, WithoutSavedTeamsItIsEeuuAtHomeAgainstGermany) {
  load(plainMatch());
  EXPECT_EQ(home(0).Name, "Dalton Ridgemoor");
  EXPECT_EQ(away(0).Name, "Jonas Brunnhofer");
  // gtest builds the message only after the check has failed, and then logs holds at least one
  // line, so logs[0] is in range.
  EXPECT_TRUE(logs.empty()) << logs[0];
}

TEST_F(ShippedRosters, ASavedNameOfNoTeamPlaysAsTheFirstTeamTheOtherSideIsNot) {
  // The replacement is France, or England when the opponent already is France. "Nope" against
  // Spain gives France, while "../Teams/Italy" against France gives England: a path that leads to
  // a real team's file is no team name either.
  struct Case {
    const char *local, *visit, *home, *away;
  } cases[] = {
      {"Nope", "Spain", "France", "Spain"},
      {"Spain", "", "Spain", "France"},
      {"France", "../Teams/Italy", "France", "England"},
      {"Nope", "France", "England", "France"},
  };
  for (const Case& c : cases) {
    logs.clear();
    engine->prefs().setString("Local", c.local);
    engine->prefs().setString("Visit", c.visit);
    load(plainMatch());
    EXPECT_EQ(core().homeTeamName, c.home) << c.local << " v " << c.visit;
    EXPECT_EQ(core().awayTeamName, c.away) << c.local << " v " << c.visit;
    EXPECT_FALSE(home(0).Name.empty());
    EXPECT_FALSE(away(0).Name.empty());
    // A replaced side logs one line, and each row replaces exactly one side.
    EXPECT_EQ(countMentions(logs, "roster"), 1) << c.local << " v " << c.visit;
  }
}

TEST_F(ShippedRosters, EveryPairingShowsTwoShirtsThatStandApartAndTheHomeKitNeverChanges) {
  // Lit turf as it shows in the window; a shirt close to it would melt into the pitch.
  const Color grass{0.30f, 0.63f, 0.24f, 1};
  // Keeps the shirt a team wore in its first home match, for comparison with its later ones.
  std::vector<Color> homeShirt(std::size(kTeams), kNoShirt);
  int changes = 0;
  for (size_t h = 0; h < std::size(kTeams); ++h)
    for (size_t a = 0; a < std::size(kTeams); ++a) {
      if (h == a) continue;
      engine->prefs().setString("Local", kTeams[h]);
      engine->prefs().setString("Visit", kTeams[a]);
      load(plainMatch());
      const CoreGame& c = core();
      std::string pair = std::string(kTeams[h]) + " v " + kTeams[a];
      // The first opponent fills the entry, which makes the next check trivially true; the six
      // opponents after it do the real comparing.
      if (homeShirt[h] == kNoShirt) homeShirt[h] = c.colorsTeamLocal[0];
      EXPECT_EQ(c.colorsTeamLocal[0], homeShirt[h]) << pair;
      EXPECT_GE(colourDifference(c.colorsTeamLocal[0], c.colorsTeamVisit[0]), kKitClash) << pair;
      for (const Color& shirt : {c.colorsTeamLocal[0], c.colorsTeamVisit[0]})
        EXPECT_GE(colourDifference(shirt, grass), kKitClash) << pair;
      // A kit chosen in CoreGame is not enough: the visitor's body has to wear that same colour.
      EXPECT_EQ(away(0).gameObject().getComponentInChildren<MeshRenderer>()->materials[0].getColor("_Color"),
                c.colorsTeamVisit[0])
          << pair;
      // Counts a visitor in a shirt other than its home one. That shirt is known only once the
      // team has hosted, so nothing is counted while France (index 0) is at home, and of the 56
      // pairings only the 28 with a below h can add to the sum.
      changes += c.colorsTeamVisit[0] != homeShirt[a] && homeShirt[a] != kNoShirt;
    }
  // Zero would mean that no counted pairing made a visitor change, and the checks above would say
  // nothing about second kits.
  EXPECT_GT(changes, 0) << "no pairing needed a second kit";
}

TEST_F(ShippedRosters, InTheDefaultPairingGermanyChangesOutOfWhite) {
  load(plainMatch());
  const CoreGame& c = core();
  EXPECT_EQ(c.homeTeamName, "EEUU");
  EXPECT_EQ(c.awayTeamName, "Germany");
  // The home kit clashes with near-white, so a visitor in white has to change; the next check
  // shows that the kit worn in the end does not clash.
  EXPECT_TRUE(kitsClash({Color{0.98f, 0.98f, 0.98f, 1}}, c.colorsTeamLocal));
  EXPECT_FALSE(kitsClash(c.colorsTeamLocal, c.colorsTeamVisit));
  // L is the Lab lightness, from 0 for black to 100 for white.
  EXPECT_LT(toLab(c.colorsTeamVisit[0]).L, 40.0f) << "a dark change shirt";
}

TEST_F(ShippedRosters, MaterialsAreSceneDataAndAMistypedKeyRefusesTheScene) {
  load(R"({"objects": [{"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "Models/body", "materials": [
    {"shader": "Kit", "colors": {"_Color": [1, 0, 0]}, "textures": {"_MainTex": "Textures/kit"},
     "offsets": {"_MainTex": [0.5, 0.25]}, "floats": {"_Shininess": 0.3}}]}]}]})");
  // at(0) throws when the scene produced no material, which fails the test instead of reading past
  // the end.
  const Material& m = comp<MeshRenderer>("Body").materials.at(0);
  EXPECT_EQ(m.shader, "Kit");
  // Three components in the scene text leave alpha at 1.
  EXPECT_EQ(m.getColor("_Color"), (Color{1, 0, 0, 1}));
  EXPECT_EQ(m.getTexture("_MainTex"), "Textures/kit");
  EXPECT_EQ(m.getTextureOffset("_MainTex"), Vec2(0.5f, 0.25f));
  // 0.3 has no exact binary form, unlike the offsets 0.5 and 0.25, so it is compared with a
  // tolerance.
  EXPECT_FLOAT_EQ(m.getFloat("_Shininess"), 0.3f);
  std::string error;
  Json bad = Json::parse(R"({"objects": [{"name": "Body", "components": [{"type": "MeshRenderer",
    "materials": [{"colours": {}}]}]}]})");
  // Called directly, because the refusal comes back as false plus an error text, and the text has
  // to name the mistyped key.
  EXPECT_FALSE(buildScene(*engine, "Bad", bad, error));
  EXPECT_NE(error.find("unknown material key \"colours\""), std::string::npos) << error;
}

// ---- rosters written by the tests, in a content folder of their own ----

std::string entry(const std::string& name, const std::string& skin, const std::string& speed, const std::string& type) {
  // Values go in as text and unescaped. That lets a test write the speed "fast" or "1,5", but a
  // quote or an ampersand in a name would break the XML.
  return "<p name=\"" + name + "\" skin=\"" + skin + "\" speed=\"" + speed + "\" type=\"" + type + "\"/>";
}

std::string colour(int r, int g, int b) {
  // There is no range check, so 300 reaches the file as it is and the roster reader has to refuse
  // it.
  return "<c red=\"" + std::to_string(r) + "\" green=\"" + std::to_string(g) + "\" blue=\"" + std::to_string(b) +
         "\"/>";
}

std::string roster(const std::string& players, const std::string& colours) {
  // The XML declaration is part of a valid roster: a file without it is refused with "no roster
  // element".
  return "<?xml version=\"1.0\"?>\n<team>\n<players>" + players + "</players>\n<colors>" + colours +
         "</colors>\n</team>\n";
}

std::string rosterWithSecondKit(const std::string& players, const std::string& colours, const std::string& second) {
  // The second kit has an element of its own after the first. Its text is passed on as it is, so a
  // test can put a malformed colour there.
  return "<?xml version=\"1.0\"?>\n<team>\n<players>" + players + "</players>\n<colors>" + colours +
         "</colors>\n<colors2>" + second + "</colors2>\n</team>\n";
}

// A keeper entry and three outfield entries, red / green / blue kit.
std::string goodRoster(const std::string& prefix) {
  // The keeper has to come first, because the first entry is skipped whatever role it names.
  return roster(entry(prefix + " Keeper", "k1", "1.0", "GoalKeeper") + entry(prefix + " One", "n2", "1.1", "Defender") +
                    entry(prefix + " Two", "n5", "1.2", "Middler") + entry(prefix + " Three", "n9", "1.3", "Striker"),
                colour(255, 0, 0) + colour(0, 255, 0) + colour(0, 0, 255));
}

// The constructor fills a content folder and replaces the engine with one that reads from it. A
// test then passes its rosters to start(), which writes them and loads the scene, and uses the
// helpers to compare the players with what the prefab and start() gave them.
class RosterFiles : public World {
 protected:
  RosterFiles() {
    // Test name and process id make the folder unique, so tests running in parallel processes do
    // not delete each other's files.
    dir_ =
        std::filesystem::temp_directory_path() / "fb_roster_tests" /
        (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(getpid()));
    // Clears what an aborted run with the same process id may have left; a stale roster would
    // otherwise be read as this test's own.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "Teams");
    std::filesystem::create_directories(dir_ / "prefabs");
    std::filesystem::create_directories(dir_ / "Textures/Numbers");
    // Zero-byte files are enough, as the tests look only at the texture name a player ends up
    // with. A number without a file has its slot cleared instead.
    for (const char* number : {"k1", "n2", "n5", "n9"}) write("Textures/Numbers/" + std::string(number) + ".png", "");
    // Every player starts as a grey midfielder named after its slot, four materials on its body.
    write("prefabs/Kit.json", R"({"name": "Kit", "components": [{"type": "Player"}], "children": [
      {"name": "Body", "components": [{"type": "MeshRenderer", "materials": [
        {"colors": {"_Color": [0.5, 0.5, 0.5, 1]}, "textures": {"_DetailMaskTex": "Textures/Numbers/scene"}},
        {"colors": {"_Color": [0.5, 0.5, 0.5, 1]}}, {"colors": {"_Color": [0.5, 0.5, 0.5, 1]}},
        {"colors": {"_Color": [0.5, 0.5, 0.5, 1]}}]}]}]})");
    // Without the reset both engines would exist for a moment, because the assignment destroys the
    // old one after the new one is built.
    engine.reset();
    EngineConfig config;
    config.contentDir = dir_.string();
    engine = std::make_unique<Engine>(std::move(config));
    // The saved names select Teams/Home.xml and Teams/Away.xml, the files that start() writes.
    engine->prefs().setString("Local", "Home");
    engine->prefs().setString("Visit", "Away");
  }
  ~RosterFiles() override {
    // The engine goes before the folder it reads from. This form of remove_all puts a failed
    // removal into ec, where an exception leaving a destructor would end the program.
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Replaces an existing file. The temporary stream closes at the end of the statement, so the
  // text is written out before the next load; the parent folder must already exist.
  void write(const std::string& relative, const std::string& text) { std::ofstream(dir_ / relative) << text; }

  // Writes the rosters, then loads a scene with three players a side, player i being "Scene i", a
  // MIDDLER with speed 0.75. An empty roster string writes nothing and leaves a file from an
  // earlier call in place, so a test that needs the file missing has to remove it itself.
  void start(const std::string& homeRoster, const std::string& awayRoster = goodRoster("Away")) {
    if (!homeRoster.empty()) write("Teams/Home.xml", homeRoster);
    if (!awayRoster.empty()) write("Teams/Away.xml", awayRoster);
    std::string objects;
    for (const char* side : {"Home", "Away"}) {
      std::string players;
      for (int i = 0; i < 3; ++i)
        players += std::string(i ? "," : "") + R"({"prefab": "Kit", "name": "P)" + std::to_string(i) +
                   R"(", "tag": ")" + (side[0] == 'H' ? "PlayerTeam1" : "OponentTeam") +
                   R"(", "set": {"": {"Player": {"Name": "Scene )" + std::to_string(i) +
                   R"(", "type": "MIDDLER", "Speed": 0.75}}}})";
      // The leading comma is right for both sides, because InGame comes before them in the list.
      objects += R"(,{"name": ")" + std::string(side) + R"(", "children": [)" + players + "]}";
    }
    load(R"({"objects": [{"name": "InGame", "tag": "MainCamera", "components": [{"type": "CoreGame",
      "playersLocal": ["Home/P0", "Home/P1", "Home/P2"], "playersVisit": ["Away/P0", "Away/P1", "Away/P2"]}]})" +
         objects + "]}");
  }

  CoreGame& core() { return comp<CoreGame>("InGame"); }
  Player& player(const std::string& side, int i) { return comp<Player>(side + "/P" + std::to_string(i)); }
  // Gives the live material, not a copy. The index is unchecked, so j has to stay below the
  // prefab's four materials.
  Material& material(const std::string& side, int i, int j) {
    return obj(side + "/P" + std::to_string(i) + "/Body")
        .getComponent<MeshRenderer>()
        ->materials[static_cast<size_t>(j)];
  }
  // The values repeat those in Kit.json and start(), so a change there is needed here too.
  // Painting adds _UnlitColor, which the prefab lacks; its absence shows that the material was
  // left alone.
  void expectAsBuilt(const std::string& side, int i, const std::string& what) {
    Player& p = player(side, i);
    EXPECT_EQ(p.Name, "Scene " + std::to_string(i)) << what;
    EXPECT_EQ(p.type, TypePlayer::MIDDLER) << what;
    EXPECT_EQ(p.Speed, 0.75f) << what;
    EXPECT_EQ(material(side, i, 0).getColor("_Color"), (Color{0.5f, 0.5f, 0.5f, 1})) << what;
    EXPECT_FALSE(material(side, i, 0).hasColor("_UnlitColor")) << what;
    EXPECT_EQ(material(side, i, 0).getTexture("_DetailMaskTex"), "Textures/Numbers/scene") << what;
  }

  std::filesystem::path dir_;
};

// kClear is what a colour slot holds when no roster colour filled it.
const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kClear{0, 0, 0, 0};

TEST_F(RosterFiles, EntriesAfterTheKeeperDressThePlayersInOrder) {
  start(goodRoster("Home"));
  const char* names[] = {"Home One", "Home Two", "Home Three"};
  // The file's words Defender, Middler and Striker become DEFENDER, MIDDLER and ATTACKER.
  TypePlayer roles[] = {TypePlayer::DEFENDER, TypePlayer::MIDDLER, TypePlayer::ATTACKER};
  const char* numbers[] = {"Textures/Numbers/n2", "Textures/Numbers/n5", "Textures/Numbers/n9"};
  for (int i = 0; i < 3; ++i) {
    Player& p = player("Home", i);
    EXPECT_EQ(p.Name, names[i]);
    EXPECT_EQ(p.type, roles[i]);
    // The parsed 1.2 and the sum 1.1 + 0.1 may differ in the last bit, hence the tolerance.
    EXPECT_FLOAT_EQ(p.Speed, 1.1f + 0.1f * static_cast<float>(i));
    EXPECT_EQ(material("Home", i, 0).getTexture("_DetailMaskTex"), numbers[i]);
  }
  EXPECT_TRUE(logs.empty()) << logs[0];
}

TEST_F(RosterFiles, TheKeeperEntryChangesNothingEvenAsAStriker) {
  // The keeper has a valid outfield role and a speed far off the scene's 0.75, which would show if
  // the entry dressed a player. One entry is left for three players, so the other two keep their
  // scene look, colours included.
  start(roster(entry("Keeper", "k1", "9", "Striker") + entry("Only", "n2", "1.1", "Defender"), colour(255, 0, 0)));
  EXPECT_EQ(player("Home", 0).Name, "Only");
  EXPECT_EQ(player("Home", 0).type, TypePlayer::DEFENDER);
  for (int i : {1, 2}) expectAsBuilt("Home", i, "no entry for this player");
}

TEST_F(RosterFiles, ThreeColoursOnFourMaterialsPaintTheFourthTransparentBlack) {
  start(goodRoster("Home"));
  for (int i = 0; i < 3; ++i) {
    // The file fills slots 0 to 2. Material 3 takes the empty slot 3, which is painted over the
    // prefab's grey rather than skipped.
    Color expected[] = {kRed, kGreen, kBlue, kClear};
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(material("Home", i, j).getColor("_Color"), expected[j]) << i << "/" << j;
      EXPECT_EQ(material("Home", i, j).getColor("_UnlitColor"), expected[j]) << i << "/" << j;
    }
  }
  // The kit has eight slots however few colours the file gives.
  EXPECT_EQ(core().colorsTeamLocal.size(), 8u);
  for (size_t j = 3; j < 8; ++j) EXPECT_EQ(core().colorsTeamLocal[j], kClear);
}

TEST_F(RosterFiles, AnUnknownRoleKeepsTheSceneRoleButSetsNameSpeedAndNumber) {
  // GoalKeeper is no outfield role, so the fourth entry leaves player 2 a MIDDLER while the rest
  // of the entry still applies.
  start(roster(entry("K", "k1", "1", "GoalKeeper") + entry("A", "n2", "1", "Defender") +
                   entry("B", "n5", "1", "Defender") + entry("Odd", "n9", "1.25", "GoalKeeper"),
               colour(1, 2, 3)));
  Player& p = player("Home", 2);
  EXPECT_EQ(p.type, TypePlayer::MIDDLER);
  EXPECT_EQ(p.Name, "Odd");
  EXPECT_EQ(p.Speed, 1.25f);
  EXPECT_EQ(material("Home", 2, 0).getTexture("_DetailMaskTex"), "Textures/Numbers/n9");
}

TEST_F(RosterFiles, AMissingNumberTextureOnlyClearsTheNumberSlot) {
  start(roster(entry("K", "k1", "1", "GoalKeeper") + entry("Blank", "no_such_number", "1", "Striker"),
               colour(255, 0, 0)));
  // The scene's number does not stay as a fallback: the slot is emptied, while colour and role
  // still come from the entry.
  EXPECT_EQ(material("Home", 0, 0).getTexture("_DetailMaskTex"), "");
  EXPECT_EQ(material("Home", 0, 0).getColor("_Color"), kRed);
  EXPECT_EQ(player("Home", 0).type, TypePlayer::ATTACKER);
  EXPECT_TRUE(logs.empty()) << logs[0];
}

TEST_F(RosterFiles, EachSideIsPaintedApartEvenFromTheSameModel) {
  start(goodRoster("Home"), roster(entry("K", "k1", "1", "GoalKeeper") + entry("A", "n2", "1", "Defender"),
                                   colour(0, 0, 255) + colour(0, 0, 255)));
  // Both sides come from one prefab, so a material shared between its instances would show one
  // side's colours on the other.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(material("Home", i, 1).getColor("_Color"), kGreen);
  EXPECT_EQ(material("Away", 0, 0).getColor("_Color"), kBlue);
  EXPECT_EQ(material("Away", 0, 1).getColor("_Color"), kBlue);
  expectAsBuilt("Away", 1, "away roster is one entry short");
  EXPECT_EQ(core().colorsTeamVisit[0], kBlue);
  EXPECT_EQ(core().colorsTeamLocal[0], kRed);
}

TEST_F(RosterFiles, TheAwaySideChangesKitOnlyWhenItsShirtClashesWithTheHomeShirt) {
  const std::string players = entry("K", "k1", "1", "GoalKeeper") + entry("A", "n2", "1", "Defender");
  // White and off-white are close enough to clash, navy and white are not. Slot 0 is the shirt and
  // slot 1 the shorts; the second kit is navy alone, so red in slot 1 after a change would be a
  // leftover of the first kit.
  const std::string white = colour(250, 250, 250), offWhite = colour(240, 238, 228), navy = colour(10, 30, 90),
                    red = colour(255, 0, 0);
  const Color kWhite{250 / 255.0f, 250 / 255.0f, 250 / 255.0f, 1},
      kOffWhite{240 / 255.0f, 238 / 255.0f, 228 / 255.0f, 1}, kNavy{10 / 255.0f, 30 / 255.0f, 90 / 255.0f, 1};
  struct Case {
    const char* what;
    std::string home, away;
    Color homeShirt, awayShirt, awayShorts;
    int logLines;
  } cases[] = {
      {"clash: the second kit", roster(players, white), rosterWithSecondKit(players, offWhite + red, navy), kWhite,
       kNavy, kClear, 0},
      {"no clash: the first kit", roster(players, navy), rosterWithSecondKit(players, offWhite + red, navy), kNavy,
       kOffWhite, kRed, 0},
      {"clash without a second kit", roster(players, white), roster(players, offWhite), kWhite, kOffWhite, kClear, 0},
      {"the home side never changes", rosterWithSecondKit(players, white, navy), roster(players, navy), kWhite, kNavy,
       kClear, 0},
      {"a broken second kit is left out", roster(players, white),
       rosterWithSecondKit(players, offWhite, "<c red=\"1\" green=\"2\"/>"), kWhite, kOffWhite, kClear, 1},
      // Two lines: the broken roster, then the first team that this content lacks too.
      {"a broken home roster: nothing to clash with", "<team/>", rosterWithSecondKit(players, offWhite, navy), kClear,
       kOffWhite, kClear, 2},
  };
  for (const Case& c : cases) {
    logs.clear();
    // Both rosters are non-empty in each row, so start() overwrites the files of the row before.
    start(c.home, c.away);
    EXPECT_EQ(core().colorsTeamLocal[0], c.homeShirt) << c.what;
    EXPECT_EQ(core().colorsTeamVisit[0], c.awayShirt) << c.what;
    // Slots the worn kit leaves empty stay transparent black: nothing of the other kit leaks in.
    EXPECT_EQ(core().colorsTeamVisit[1], c.awayShorts) << c.what;
    EXPECT_EQ(material("Away", 0, 0).getColor("_Color"), c.awayShirt) << c.what;
    EXPECT_EQ(player("Away", 0).Name, "A") << c.what;
    EXPECT_EQ(countMentions(logs, "roster"), c.logLines) << c.what << (logs.empty() ? "" : ": " + logs[0]);
  }
  // After the loop logs still holds the lines of the last row, the one with the bare team element.
  EXPECT_TRUE(mentions(logs, "no roster element")) << logs[0];
}

TEST_F(RosterFiles, ABrokenSecondKitSaysWhatIsWrongAndKeepsThePlayers) {
  const std::string players = entry("K", "k1", "1", "GoalKeeper") + entry("A", "n2", "1", "Defender");
  start(goodRoster("Home"), rosterWithSecondKit(players, colour(0, 0, 255), colour(300, 0, 0)));
  // ASSERT ends the test unless there is exactly one line, which keeps logs[0] below in range.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_TRUE(mentions(logs, "Teams/Away")) << logs[0];
  EXPECT_TRUE(mentions(logs, "second kit")) << logs[0];
  EXPECT_TRUE(mentions(logs, "\"300\"")) << logs[0];
  EXPECT_EQ(player("Away", 0).Name, "A");
  EXPECT_EQ(core().colorsTeamVisit[0], kBlue);
}

TEST_F(RosterFiles, EntriesBeyondTheScenePlayersAreLeftOut) {
  std::string seven;
  // E0 takes the keeper's place, E1 to E3 dress the three players, and E4 to E6 find no player.
  // Spare entries are no fault, so nothing is logged.
  for (int k = 0; k < 7; ++k) seven += entry("E" + std::to_string(k), "n2", "1", "Defender");
  start(roster(seven, colour(255, 0, 0)));
  EXPECT_EQ(player("Home", 2).Name, "E3");
  EXPECT_TRUE(logs.empty()) << logs[0];
}

TEST_F(RosterFiles, ABrokenRosterLeavesItsSideAsBuiltAndSaysWhyOnce) {
  const std::string keeper = entry("K", "k1", "1", "GoalKeeper");
  const std::string red = colour(255, 0, 0);
  // fault is text the log has to contain, often the offending value in its quotes. A value that
  // cannot be read breaks the whole file, and so does 1e999, which exceeds even a double; a
  // readable speed out of range such as 1e30 is mended instead.
  struct Case {
    const char* what;
    std::string xml;  // empty: no file at all
    const char* fault;
  } cases[] = {
      {"no file", "", "no such resource"},
      {"empty file", " ", "XML"},
      {"not XML", "players: none", "XML"},
      {"unclosed element", "<?xml version=\"1.0\"?><team><players>", "XML"},
      {"no declaration", "<team><players/><colors/></team>", "no roster element"},
      {"no players", "<?xml version=\"1.0\"?><team><colors/></team>", "<players>"},
      {"no colours", "<?xml version=\"1.0\"?><team><players/></team>", "<colors>"},
      {"missing speed", roster(keeper + "<p name=\"A\" skin=\"n2\" type=\"Striker\"/>", red), "\"speed\""},
      {"speed is a word", roster(keeper + entry("A", "n2", "fast", "Striker"), red), "\"fast\""},
      {"decimal comma", roster(keeper + entry("A", "n2", "1,5", "Striker"), red), "\"1,5\""},
      {"speed with a unit", roster(keeper + entry("A", "n2", "1.2m/s", "Striker"), red), "\"1.2m/s\""},
      {"speed past a float", roster(keeper + entry("A", "n2", "1e999", "Striker"), red), "\"1e999\""},
      {"colour above 255", roster(keeper, colour(300, 0, 0)), "\"300\""},
      {"missing blue", roster(keeper, "<c red=\"1\" green=\"2\"/>"), "\"blue\""},
      {"nine colours", roster(keeper, red + red + red + red + red + red + red + red + red), "9 colours"},
      {"text among players", roster(keeper + "oops", red), "text"},
  };
  for (const Case& c : cases) {
    logs.clear();
    // start() writes nothing for an empty xml, so the file of an earlier row has to go first.
    // remove() just returns false when there is none.
    std::filesystem::remove(dir_ / "Teams/Home.xml");
    start(c.xml);
    for (int i = 0; i < 3; ++i) expectAsBuilt("Home", i, c.what);
    for (const Color& k : core().colorsTeamLocal) EXPECT_EQ(k, kClear) << c.what;
    EXPECT_EQ(player("Away", 0).Name, "Away One") << c.what;
    // The side then tries the first team, which this content does not hold either.
    ASSERT_EQ(countMentions(logs, "roster"), 2) << c.what;
    EXPECT_TRUE(mentions(logs, "Teams/Home")) << c.what << ": " << logs[0];
    EXPECT_TRUE(mentions(logs, c.fault)) << c.what << ": " << logs[0];
    EXPECT_TRUE(mentions(logs, "plays as France")) << c.what << ": " << logs[0];
  }
}

TEST_F(RosterFiles, ValuesNoMatchShouldGetAreMendedInOneLine) {
  const std::string keeper = entry("K", "k1", "1", "GoalKeeper");
  const std::string red = colour(255, 0, 0);
  std::string fifty;
  // Fifty entries exceed the limit of 12. E0 counts as the keeper, so the first player becomes E1.
  for (int k = 0; k < 50; ++k) fifty += entry("E" + std::to_string(k), "n2", "1.5", "Striker");
  // Speeds are held between 0.5 and 2: 1e30 and inf become 2, while 0 and -1 become 0.5. nan
  // compares with nothing and cannot be clamped, so the scene's 0.75 stays. Role words are
  // case-sensitive, so "striker" leaves the scene's MIDDLER.
  struct Case {
    const char* what;
    std::string players;
    const char* name;  // of the first outfield player afterwards
    float speed;
    TypePlayer type;
    const char* note;  // empty: no line at all
  } cases[] = {
      {"a sane entry", keeper + entry("A", "n2", "1.25", "Striker"), "A", 1.25f, TypePlayer::ATTACKER, ""},
      {"no entries", "", "Scene 0", 0.75f, TypePlayer::MIDDLER, "no player entry after the keeper's"},
      {"the keeper alone", keeper, "Scene 0", 0.75f, TypePlayer::MIDDLER, "no player entry after the keeper's"},
      {"fifty entries", fifty, "E1", 1.5f, TypePlayer::ATTACKER, "50 player entries, at most 12"},
      {"speed 1e30", keeper + entry("A", "n2", "1e30", "Striker"), "A", 2.0f, TypePlayer::ATTACKER, "clamped to 2"},
      {"speed inf", keeper + entry("A", "n2", "inf", "Striker"), "A", 2.0f, TypePlayer::ATTACKER, "clamped to 2"},
      {"speed 0", keeper + entry("A", "n2", "0", "Striker"), "A", 0.5f, TypePlayer::ATTACKER, "clamped to 0.5"},
      {"negative speed", keeper + entry("A", "n2", "-1", "Striker"), "A", 0.5f, TypePlayer::ATTACKER, "clamped to 0.5"},
      {"speed nan", keeper + entry("A", "n2", "nan", "Striker"), "A", 0.75f, TypePlayer::ATTACKER,
       "speed \"nan\" is no usable number, the scene's speed stays"},
      {"an unknown role", keeper + entry("A", "n2", "1", "Goalie"), "A", 1.0f, TypePlayer::MIDDLER,
       "type \"Goalie\" is none of Defender, Middler, Striker"},
      {"a role in lower case", keeper + entry("A", "n2", "1", "striker"), "A", 1.0f, TypePlayer::MIDDLER,
       "type \"striker\""},
  };
  for (const Case& c : cases) {
    logs.clear();
    start(roster(c.players, red));
    Player& p = player("Home", 0);
    EXPECT_EQ(p.Name, c.name) << c.what;
    EXPECT_EQ(p.Speed, c.speed) << c.what;
    EXPECT_EQ(p.type, c.type) << c.what;
    // The team and its kit stay whatever was mended.
    EXPECT_EQ(core().homeTeamName, "Home") << c.what;
    EXPECT_EQ(core().colorsTeamLocal[0], kRed) << c.what;
    // An empty note marks a row that must log nothing, so the checks of the line's text are
    // skipped.
    if (*c.note == 0) {
      EXPECT_TRUE(logs.empty()) << c.what << ": " << logs[0];
      continue;
    }
    ASSERT_EQ(logs.size(), 1u) << c.what;
    EXPECT_TRUE(mentions(logs, "roster Teams/Home (the home side) mended")) << c.what << ": " << logs[0];
    EXPECT_TRUE(mentions(logs, c.note)) << c.what << ": " << logs[0];
  }
}

TEST_F(RosterFiles, AFileWrongEverywhereShowsItsFirstMendsAndCountsTheRest) {
  std::string players = entry("K", "k1", "1", "GoalKeeper");
  // Speed 9 and the role Winger are two values to mend per entry, eight over the four entries. The
  // one log line gives five of them as a number only.
  for (int k = 1; k <= 4; ++k) players += entry("E" + std::to_string(k), "n2", "9", "Winger");
  start(roster(players, colour(255, 0, 0)));
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_TRUE(mentions(logs, "; and 5 more")) << logs[0];
  EXPECT_EQ(player("Home", 2).Speed, 2.0f);
}

TEST_F(RosterFiles, AnEmptySavedTeamNameFindsNoRoster) {
  engine->prefs().setString("Local", "");
  start("");
  for (int i = 0; i < 3; ++i) expectAsBuilt("Home", i, "empty team name");
  // The blank after the slash matches a path with no team name; a line about Teams/France does not
  // count.
  EXPECT_EQ(countMentions(logs, "roster Teams/ "), 1) << (logs.empty() ? "" : logs[0]);
}

TEST_F(RosterFiles, ThePlainLookCoversTheFirstTwoMaterials) {
  start(goodRoster("Home"));
  // The call reaches the body below the given object and changes materials 0 and 1, leaving 2 and
  // the neighbouring player alone.
  core().ChangeMaterialMacOX(&obj("Home/P1"));
  for (int j = 0; j < 2; ++j) {
    Material& m = material("Home", 1, j);
    EXPECT_EQ(m.shader, "Specular");
    EXPECT_EQ(m.getColor("_Color"), (Color{0.8f, 0.8f, 0.8f, 1}));
    EXPECT_EQ(m.getColor("_SpecColor"), (Color{1, 1, 1, 1}));
    EXPECT_EQ(m.getFloat("_Shininess"), 0.0f);
  }
  EXPECT_EQ(material("Home", 1, 2).shader, "");
  // Has to be checked before the next call, which changes P0.
  EXPECT_EQ(material("Home", 0, 0).shader, "");
  core().ChangeMaterialMacOX(&obj("Home"));  // the first body below is P0's
  EXPECT_EQ(material("Home", 0, 0).shader, "Specular");
  core().ChangeMaterialMacOX(&obj("InGame"));  // no body at all
  core().ChangeMaterialMacOX(nullptr);
}

}  // namespace
}  // namespace fb::test
