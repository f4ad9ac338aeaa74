// The headless runner as a program: the documented example gives the recorded output byte for
// byte on every run, and bad scenarios stop with exit code 2 and a message naming the step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "support/run_command.h"

namespace {

using SimRun = fb::test::CommandRun;

// The build's paths, read at run time: GCC 12 warns falsely (-Warray-bounds) about copying a
// string literal of some lengths into a std::string, and these lengths depend on the checkout.
const std::string& simPath() {
  static const std::string path = FB_SIM_PATH;
  return path;
}
const std::string& testDir() {
  static const std::string dir = FB_TEST_DIR;
  return dir;
}

// `redirect` says where standard error goes.
SimRun simRedirected(const std::string& args, const std::string& redirect) {
  return fb::test::runCommand(simPath() + " " + args + " " + redirect);
}

// Standard error joins the output unless `quiet`.
SimRun sim(const std::string& args, bool quiet = false) { return simRedirected(args, quiet ? "2>/dev/null" : "2>&1"); }

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Standard output in `out`, standard error in `err`.
SimRun simApart(const std::string& args, std::string& err) {
  const std::string errPath =
      (std::filesystem::temp_directory_path() / ("fb_sim_err_" + std::to_string(getpid()) + ".txt")).string();
  SimRun r = simRedirected(args, "2>" + errPath);
  err = slurp(errPath);
  std::filesystem::remove(errPath);
  return r;
}

std::string scenarioFile(const std::string& name, const std::string& text) {
  auto path = std::filesystem::temp_directory_path() / ("fb_scenario_" + name + ".json");
  std::ofstream(path) << text;
  return path.string();
}

TEST(FootballSim, TheExampleScenarioPrintsTheRecordedProbesEveryTime) {
  const std::string example = testDir() + "/../docs/examples/goal_phases.json";
  std::string expected = slurp(testDir() + "/scenarios/goal_phases.expected");
  ASSERT_FALSE(expected.empty());
  for (int i = 0; i < 2; ++i) {
    SimRun r = sim("scenario " + example, true);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, expected);
  }
}

// Every journey in tests/scenarios (a NAME.json with its NAME.expected) prints its recorded
// probes: the splash and privacy notice, the menu's gates, keys and pad, settings into a match.
TEST(FootballSim, EveryScenarioJourneyPrintsItsRecordedProbes) {
  const std::filesystem::path dir = std::filesystem::path(FB_TEST_DIR) / "scenarios";
  int journeys = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    ++journeys;
    std::filesystem::path expected = entry.path();
    expected.replace_extension(".expected");
    ASSERT_TRUE(std::filesystem::exists(expected)) << expected;
    SimRun r = sim("scenario " + entry.path().string(), true);
    EXPECT_EQ(r.code, 0) << entry.path();
    EXPECT_EQ(r.out, slurp(expected.string())) << entry.path().filename();
  }
  EXPECT_GE(journeys, 5);
}

TEST(FootballSim, BadScenariosStopWithTheStepNamed) {
  struct Case {
    const char* name;
    const char* text;
    const char* mentions;
  } cases[] = {
      {"json", "{ not json", "not valid JSON"},
      {"object", R"({"scene": "Football_Match", "steps": [{"frames": 1}, {"probe": "field", "object": "Nobody", "component": "CoreGame", "field": "state"}]})",
       "step 2"},
      {"component", R"({"scene": "Football_Match", "steps": [{"call": "InGame", "component": "Nope", "op": "Nothing"}]})", "no component Nope"},
      {"field", R"({"scene": "Football_Match", "steps": [{"set": "InGame", "component": "CoreGame", "field": "nofield", "value": 1}]})", "nofield"},
      {"op", R"({"scene": "Football_Match", "steps": [{"call": "InGame", "component": "CoreGame", "op": "Explode"}]})", "Explode"},
      {"value", R"({"scene": "Football_Match", "steps": [{"set": "InGame", "component": "CoreGame", "field": "state", "value": "DANCING"}]})",
       "expected one of"},
      {"ad", R"({"steps": [{"ad": "complete"}]})", "no rewarded ad"},
      {"scene", R"({"scene": "Nowhere"})", "Nowhere"},
      {"step", R"({"steps": [{"dance": 1}]})", "unknown step"},
      {"network", R"({"network": "maybe"})", "network"},
      {"noAds", R"({"adsLayer": false, "steps": [{"probe": "ads"}]})", "without an advertising layer"},
      {"seed", R"({"seed": "x"})", "\"seed\" must be a whole number"},
      {"negativeSeed", R"({"seed": -1})", "\"seed\" must be a whole number"},
      {"frameTime", R"({"frameTime": "fast"})", "\"frameTime\" must be above 0"},
      {"frames", R"({"steps": [{"frames": 100000000000}]})", "\"frames\" would run the scenario past its"},
      {"seconds", R"({"steps": [{"seconds": 1e300}]})", "step 1 {\"seconds\":1e+300}: \"seconds\" would run"},
  };
  for (const Case& c : cases) {
    SimRun r = sim("scenario " + scenarioFile(c.name, c.text));
    EXPECT_EQ(r.code, 2) << c.name << ": " << r.out;
    EXPECT_NE(r.out.find(c.mentions), std::string::npos) << c.name << ": " << r.out;
  }
  // 100 000 nested brackets: refused before anything walks the tree.
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  SimRun r = sim("scenario " + scenarioFile("deep", deep));
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_NE(r.out.find("nested deeper than"), std::string::npos) << r.out;
  EXPECT_EQ(sim("scenario /nonexistent/file.json").code, 2);
  EXPECT_EQ(sim("bogus").code, 2);
}

TEST(FootballSim, BadMatchOptionsStopWithExitCodeTwoAndSayWhy) {
  struct Case {
    const char* args;
    const char* mentions;
  } cases[] = {
      {"match --time-match 0", "--time-match needs whole minutes"},
      {"match --time-match -3", "--time-match needs whole minutes"},
      {"match --time-match 100000000", "--time-match needs whole minutes"},
      {"match --time-match 2x", "--time-match needs whole minutes"},
      {"match --seed -1", "--seed needs a whole number"},
      {"match --seed 99999999999999999999999", "--seed is too large"},
      {"match --bogus", "unknown option --bogus"},
      {"match --home", "missing value after --home"},
      {"batch --matches 0", "--matches needs a whole number"},
      {"batch --jobs 0", "--jobs needs a whole number"},
      {"batch --jobs 2x", "--jobs needs a whole number"},
  };
  for (const Case& c : cases) {
    SimRun r = sim(c.args);
    EXPECT_EQ(r.code, 2) << c.args << ": " << r.out;
    EXPECT_NE(r.out.find(c.mentions), std::string::npos) << c.args << ": " << r.out;
  }
}

// Each job plays its matches on its own thread with its own engine; the totals are summed in match
// order, so standard output is the same byte for byte for any number of jobs. An unknown home
// team makes every match log one line: each is printed once, under its seed, in seed order.
TEST(FootballSim, ABatchPrintsTheSameTotalsForAnyNumberOfJobs) {
  const std::string args = "batch --matches 6 --time-match 1 --seed 6 --home Atlantis --json --jobs ";
  std::string err1, err3;
  SimRun one = simApart(args + "1", err1);
  SimRun three = simApart(args + "3", err3);
  EXPECT_EQ(one.code, 0) << err1;
  EXPECT_EQ(three.code, 0) << err3;
  ASSERT_NE(one.out.find("\"matches\":6"), std::string::npos) << one.out;
  EXPECT_EQ(one.out.find("\"goals\":[0,0]"), std::string::npos) << "goals were scored, so scores were reported";
  EXPECT_EQ(three.out, one.out);
  EXPECT_NE(err1.find("6/6 matches on 1 thread, wall time"), std::string::npos) << err1;
  EXPECT_NE(err3.find("6/6 matches on 3 threads, wall time"), std::string::npos) << err3;
  for (const std::string* err : {&err1, &err3}) {
    EXPECT_NE(err->find("x real time\n"), std::string::npos) << *err;
    EXPECT_EQ(err->find("leaderboard"), std::string::npos) << *err;
    size_t at = 0;
    for (int seed = 6; seed <= 11; ++seed) {
      size_t found = err->find("\nseed " + std::to_string(seed) + ": roster", at);
      ASSERT_NE(found, std::string::npos) << "seed " << seed << " in order in\n" << *err;
      at = found + 1;
    }
    EXPECT_EQ(err->find("seed 12"), std::string::npos) << *err;
  }
}

TEST(FootballSim, ClicksCallsAndProbesReachTheScene) {
  std::string path = scenarioFile("drive", R"({
    "prefs": {"Goals": 4, "Music": {"float": 1}},
    "run": {"is_Training_Mode": true},
    "scene": "Football_Match",
    "steps": [
      {"frames": 2},
      {"probe": "pref", "key": "Goals"},
      {"probe": "run", "name": "is_Training_Mode"},
      {"probe": "active", "object": "Canvas/ScoreBar"},
      {"set": "InGame", "component": "CoreGame", "field": "score_local", "value": 3},
      {"probe": "field", "object": "InGame", "component": "CoreGame", "field": "score_local"},
      {"call": "InGame", "component": "CoreGame", "op": "LoadScene", "arg": "Football_Match"},
      {"frames": 10},
      {"probe": "field", "object": "InGame", "component": "CoreGame", "field": "score_local"},
      {"probe": "timeScale"}
    ]})");
  SimRun r = sim("scenario " + path, true);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out,
            "{\"key\":\"Goals\",\"probe\":\"pref\",\"value\":4}\n"
            "{\"name\":\"is_Training_Mode\",\"probe\":\"run\",\"value\":true}\n"
            "{\"object\":\"Canvas/ScoreBar\",\"probe\":\"active\",\"value\":false}\n"
            "{\"component\":\"CoreGame\",\"field\":\"score_local\",\"object\":\"InGame\",\"probe\":\"field\",\"value\":3}\n"
            "{\"component\":\"CoreGame\",\"field\":\"score_local\",\"object\":\"InGame\",\"probe\":\"field\",\"value\":0}\n"
            "{\"probe\":\"timeScale\",\"value\":1.0}\n");
}

}  // namespace

namespace {

// The autopilot wins every training task well inside the minute a person is given, through the
// controls the task opens; a level outside the ladder is refused.
TEST(FootballSim, TheAutopilotWinsEveryTrainingTask) {
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    SimRun r = sim("training --level " + std::to_string(level), true);
    EXPECT_EQ(r.code, 0) << r.out;
    std::string head = "training level " + std::to_string(level) + ": won in ";
    ASSERT_EQ(r.out.rfind(head, 0), 0u) << r.out;
    double seconds = std::stod(r.out.substr(head.size()));
    EXPECT_GT(seconds, 0.5);
    EXPECT_LT(seconds, 30.0);
  }
  for (const char* bad : {"training --level 0", "training --level 6", "training --level x", "training --speed 2"})
    EXPECT_EQ(sim(bad, true).code, 2) << bad;
}

}  // namespace
