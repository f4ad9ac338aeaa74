/*
 * Drives the analytics, leaderboard, ad, link and network services through their public calls and
 * compares the files, log lines and callback results they leave. What must outlast an object is
 * checked by opening a second one on the same path inside a temporary folder. Ads take their time
 * from advance, so minutes of play pass without waiting, and their callbacks write into local
 * vectors that the test reads afterwards. Captured log lines are counted as well as read, because
 * several failures must be reported exactly once.
 */
#include "platform/services.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using fb::RewardedResult;

// Each test gets its own folder under this prefix.
class ServicesDir : public fb::test::TempDir {
 public:
  ServicesDir() : fb::test::TempDir("fb-services-test") {}
};
using fb::test::readFile;
using fb::test::writeFile;
using fb::test::LogCapture;

// Returns a last line that lacks its newline too, which is how a torn write shows up, and an empty
// list when the file cannot be opened. A closing newline adds no extra entry.
std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ServicesTest, FileAnalyticsWritesOneJsonLinePerEventInOrder) {
  ServicesDir dir;
  const std::string path = dir.file("analytics.jsonl");
  {
    // The inner block ends the writer's life before the file is read.
    fb::FileAnalytics analytics(path);
    analytics.logEvent("match_start");
    analytics.logEvent("goal", "minute", 12);
    // Quotes and a line break inside the name must be escaped, or this event would spread over two
    // lines and the count below would be 4.
    analytics.logEvent("team \"Ñandú\"\n", "delta", -1);
  }
  const std::vector<std::string> lines = readLines(path);
  ASSERT_EQ(lines.size(), 3u);
  // An event without a parameter leaves both keys out instead of writing empty ones.
  EXPECT_EQ(lines[0], R"({"seq":1,"event":"match_start"})");
  EXPECT_EQ(lines[1], R"({"seq":2,"event":"goal","param":"minute","value":12})");
  // Compared after parsing, since JSON allows the same characters to be escaped in more than one
  // way.
  const auto third = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(third, (nlohmann::json{
                       {"seq", 3}, {"event", "team \"Ñandú\"\n"}, {"param", "delta"}, {"value", -1}}));
}

TEST(ServicesTest, FileAnalyticsContinuesTheSequencePastATornLine) {
  ServicesDir dir;
  const std::string path = dir.file("analytics.jsonl");
  // The second line stops in the middle of a key and has no newline, as after a crash during a
  // write.
  writeFile(path, "{\"seq\":1,\"event\":\"a\"}\n{\"seq\":2,\"ev");
  // Each temporary is a session of its own, so the next number can only come from what is in the
  // file.
  fb::FileAnalytics(path).logEvent("after_crash");
  fb::FileAnalytics(path).logEvent("next_session");
  const std::vector<std::string> lines = readLines(path);
  // The torn piece stays as it was on a line of its own; gluing the new event to it would give 3
  // lines and lose that event.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "{\"seq\":2,\"ev");
  // The torn line still uses up number 2.
  EXPECT_EQ(lines[2], R"({"seq":3,"event":"after_crash"})");
  EXPECT_EQ(lines[3], R"({"seq":4,"event":"next_session"})");
}

TEST(ServicesTest, FileAnalyticsLogsAWriteFailureOnce) {
  ServicesDir dir;
  // Not created yet, so the first writes have nowhere to go.
  const std::string folder = dir.file("later");
  const std::string path = folder + "/analytics.jsonl";
  LogCapture log;
  fb::FileAnalytics analytics(path);
  for (int i = 0; i < 3; ++i) analytics.logEvent("lost", "i", i);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];

  // The same object must recover once the folder exists, without being built again.
  fs::create_directories(folder);
  analytics.logEvent("kept");
  // Lost events take no numbers: after three failures the first one written is still 1.
  EXPECT_EQ(readLines(path), (std::vector<std::string>{R"({"seq":1,"event":"kept"})"}));
  EXPECT_EQ(log.lines.size(), 1u);
}

// Runs the same reports against any leaderboard and checks best and log.
void reportAndCheck(fb::Leaderboard& board) {
  struct Report {
    const char* board;
    int score;
    int bestAfter;
  };
  // Order matters, as each row builds on the ones before. The 5 leaves goals at 10 and the 12
  // raises it. The -3 becomes the best of wins, so a first score must not be compared with the 0
  // of an unused board. Names differ by case.
  const Report reports[] = {
      {"goals", 10, 10}, {"goals", 5, 10}, {"goals", 12, 12}, {"wins", -3, -3}, {"Goals", 1, 1},
  };
  for (const Report& r : reports) {
    // A fresh capture for each row, so the comparison below sees this report's line and no other.
    LogCapture log;
    board.reportScore(r.board, r.score);
    EXPECT_EQ(board.best(r.board), r.bestAfter) << r.board << " " << r.score;
    const std::string expected = "leaderboard: reported " + std::to_string(r.score) + " to " +
                                 r.board + " (best " + std::to_string(r.bestAfter) + ")";
    EXPECT_EQ(log.lines, std::vector<std::string>{expected});
  }
  // A board without scores reads as 0, the same as one whose best is 0.
  EXPECT_EQ(board.best("never"), 0);
}

TEST(ServicesTest, LeaderboardsKeepTheBestScorePerBoard) {
  fb::MemoryLeaderboard memory;
  reportAndCheck(memory);

  ServicesDir dir;
  const std::string path = dir.file("leaderboard.json");
  {
    fb::FileLeaderboard file(path);
    reportAndCheck(file);
  }
  // A new object on the same path has only the file to go by, so these values prove the scores
  // were saved.
  fb::FileLeaderboard reopened(path);
  EXPECT_EQ(reopened.best("goals"), 12);
  EXPECT_EQ(reopened.best("wins"), -3);
  EXPECT_EQ(reopened.best("Goals"), 1);
  // No temporary file may be left beside the real one after saving.
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(ServicesTest, CorruptLeaderboardFileIsSetAsideAndStartsEmpty) {
  ServicesDir dir;
  const std::string path = dir.file("leaderboard.json");
  // Valid JSON with a string where a score belongs, so parsing alone would not catch it.
  const std::string bytes = R"({"goals": "lots"})";
  writeFile(path, bytes);
  LogCapture log;
  fb::FileLeaderboard board(path);
  EXPECT_EQ(board.best("goals"), 0);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(path + ".corrupt-1"), std::string::npos) << log.lines[0];
  // The bad file is kept byte for byte under the new name, so its content can still be looked at.
  EXPECT_EQ(readLines(path + ".corrupt-1"), std::vector<std::string>{bytes});

  board.reportScore("goals", 3);
  // After the bad file has been moved away, saving to the usual path works again.
  EXPECT_EQ(fb::FileLeaderboard(path).best("goals"), 3);
}

TEST(ServicesTest, LeaderboardSaveFailureIsLoggedAndTheBestKept) {
  ServicesDir dir;
  // The parent folder is missing, so the save has to fail.
  const std::string path = dir.file("missing/leaderboard.json");
  LogCapture log;
  fb::FileLeaderboard board(path);
  board.reportScore("goals", 7);
  EXPECT_EQ(board.best("goals"), 7);
  // The report logs its usual line first and the failed save adds the second.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[1].find("could not save " + path), std::string::npos) << log.lines[1];
}

TEST(ServicesTest, RewardedAdCallbackRunsOnceWithTheDecision) {
  struct Case {
    const char* name;
    // A member pointer lets both decisions share one body.
    void (fb::Ads::*decide)();
    RewardedResult expected;
  };
  const Case cases[] = {
      {"complete", &fb::Ads::completePending, RewardedResult::Completed},
      {"skip", &fb::Ads::skipPending, RewardedResult::Skipped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fb::Ads ads;
    std::vector<RewardedResult> results;
    EXPECT_TRUE(ads.showRewarded("double_coins", [&](RewardedResult r) { results.push_back(r); }));
    EXPECT_TRUE(ads.rewardedPending());
    EXPECT_EQ(ads.pendingPlacement(), "double_coins");
    EXPECT_TRUE(results.empty());

    (ads.*c.decide)();
    // The decision is already made, so these calls must find nothing pending; otherwise the skip
    // row would also collect a Completed.
    ads.completePending();
    ads.skipPending();
    EXPECT_EQ(results, std::vector<RewardedResult>{c.expected});
    EXPECT_FALSE(ads.rewardedPending());
    EXPECT_EQ(ads.pendingPlacement(), "");
  }
}

TEST(ServicesTest, SecondRewardedAdIsRefusedWhileOneIsPending) {
  fb::Ads ads;
  std::vector<std::string> calls;
  EXPECT_TRUE(ads.showRewarded("first", [&](RewardedResult) { calls.push_back("first"); }));
  EXPECT_FALSE(ads.showRewarded("second", [&](RewardedResult) { calls.push_back("second"); }));
  EXPECT_EQ(ads.pendingPlacement(), "first");
  ads.completePending();
  ads.completePending();
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  // The refused request counts too: the number tells how often an ad was asked for, not how often
  // one was shown.
  EXPECT_EQ(ads.rewardedRequests(), 2);
}

TEST(ServicesTest, RewardedCallbackMayRequestAnotherAd) {
  fb::Ads ads;
  std::vector<RewardedResult> second;
  bool accepted = false;
  // The request is made from inside the first ad's callback, so that ad must have stopped being
  // pending before its callback runs, or this one would be refused.
  ads.showRewarded("first", [&](RewardedResult) {
    accepted = ads.showRewarded("second", [&](RewardedResult r) { second.push_back(r); });
  });
  ads.completePending();
  EXPECT_TRUE(accepted);
  // Clearing the pending ad after the callback would wipe the second one here.
  EXPECT_EQ(ads.pendingPlacement(), "second");
  ads.skipPending();
  EXPECT_EQ(second, std::vector<RewardedResult>{RewardedResult::Skipped});
}

TEST(ServicesTest, AdRequestsAreCounted) {
  fb::Ads ads;
  ads.showBanner();
  EXPECT_TRUE(ads.bannerShown());
  ads.showBanner();
  ads.removeBanner();
  ads.showInterstitial();
  ads.showAppOpen();
  ads.showAppOpen();
  EXPECT_FALSE(ads.bannerShown());
  // Removing the banner hides it but does not lower the count.
  EXPECT_EQ(ads.bannerRequests(), 2);
  EXPECT_EQ(ads.interstitialRequests(), 1);
  EXPECT_EQ(ads.appOpenRequests(), 2);
  EXPECT_EQ(ads.rewardedRequests(), 0);
}

TEST(ServicesTest, TheRewardedCardCompletesAfterItsCountdownOrIsSkippedByClosing) {
  struct Case {
    const char* name;
    bool countdown;
    float waited;
    bool close;
    std::vector<RewardedResult> results;
    float left;
  } cases[] = {
      {"waited out", true, 5.0f, false, {RewardedResult::Completed}, 0},
      {"not yet", true, 4.5f, false, {}, 0.5f},
      {"closed early", true, 3.0f, true, {RewardedResult::Skipped}, 0},
      {"countdown off: waits for an answer", false, 60.0f, false, {}, 5.0f},
  };
  for (const Case& c : cases) {
    fb::Ads ads;
    ads.setCountdown(c.countdown);
    std::vector<RewardedResult> results;
    ads.showRewarded("coins", [&](RewardedResult r) { results.push_back(r); });
    // Half-second steps add up exactly in a float, and the small margin guards the loop's end. A
    // wait of 4.5 takes nine steps and leaves 0.5 of the 5 seconds.
    for (float t = 0; t < c.waited - 1e-4f; t += 0.5f) ads.advance(0.5f);
    // Closing before the countdown ends counts as skipping, here with 2 seconds still to go.
    if (c.close) ads.closeCard();
    EXPECT_EQ(results, c.results) << c.name;
    EXPECT_NEAR(ads.rewardedSecondsLeft(), c.left, 1e-4f) << c.name;
  }
}

TEST(ServicesTest, LeavingTheScreenClosesTheCardAndARewardedAdGrantsNothing) {
  fb::Ads ads;
  std::vector<RewardedResult> results;
  ads.showRewarded("coins", [&](RewardedResult r) { results.push_back(r); });
  // One second short of the reward, so leaving the screen is what decides.
  ads.advance(4.0f);
  ads.setScreen("MainMenu");
  EXPECT_EQ(results, std::vector<RewardedResult>{RewardedResult::Skipped});
  EXPECT_FALSE(ads.rewardedPending());
  // This would bring the total to 6 seconds, past the countdown, so a card still alive would
  // report a second result.
  ads.advance(2.0f);
  EXPECT_EQ(results.size(), 1u);
}

TEST(ServicesTest, InterstitialsComeAtMostEveryThreeMinutesOfPlayAndNeverTwiceOnOneScreen) {
  struct Request {
    double atSeconds;
    const char* screen;
    bool shown;
  };
  // Both rules must hold: 180 seconds since the last one shown, and another screen. At 365 the
  // wait is 184 seconds but the screen repeats; at 370 the screen differs and 189 seconds have
  // passed. Refusals do not restart the wait.
  const Request requests[] = {
      {10, "MainMenu", false},         // the first three minutes are free of them
      {181, "Football_Match", true},
      {200, "MainMenu", false},        // too soon after the last
      {365, "Football_Match", false},  // the same screen as the last one
      {370, "MainMenu", true},
      {560, "Football_Match", true},
  };
  fb::Ads ads;
  double now = 0;
  for (const Request& r : requests) {
    // The table holds times since the start while advance takes a step, so the second row advances
    // 171 seconds.
    ads.advance(static_cast<float>(r.atSeconds - now));
    now = r.atSeconds;
    // Set before the request, because the screen is part of the decision.
    ads.setScreen(r.screen);
    EXPECT_EQ(ads.showInterstitial(), r.shown) << r.atSeconds;
    EXPECT_EQ(ads.interstitialShowing(), r.shown) << r.atSeconds;
    ads.closeCard();
    EXPECT_FALSE(ads.interstitialShowing());
  }
  EXPECT_EQ(ads.interstitialRequests(), 6);
  EXPECT_EQ(ads.interstitialsShown(), 3);
}

TEST(ServicesTest, OpenUrlRefusesAnythingButPlainWebLinks) {
  struct Case {
    std::string url;
    bool accepted;
  };
  // An accepted link starts with http or https and names a host; letters outside ASCII are fine.
  // Spaces and control characters refuse it wherever they stand. The last row gives its length, 20
  // characters plus a zero byte and an x, because the string would otherwise end at the zero.
  const Case cases[] = {
      {"https://example.org/rules?lang=es#top", true},
      {"http://localhost:8080", true},
      {"https://例え.jp/チーム", true},
      {"", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"file:///etc/passwd", false},
      {"ftp://example.org", false},
      {"javascript:alert(1)", false},
      {" https://example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--flag", false},
      {"https://example.org/\ttab", false},
      {"https://example.org/\x7f", false},
      {std::string("https://example.org/\0x", 22), false},
  };
  fb::RecordingUrlOpener opener;
  std::vector<std::string> expected;
  LogCapture log;
  for (const Case& c : cases) {
    const std::size_t logged = log.lines.size();
    EXPECT_EQ(opener.openUrl(c.url), c.accepted) << c.url;
    // A refusal adds exactly one log line and an accepted link adds none.
    EXPECT_EQ(log.lines.size(), logged + (c.accepted ? 0 : 1)) << c.url;
    if (c.accepted) expected.push_back(c.url);
  }
  EXPECT_EQ(opener.opened(), expected);
  // The refused link with a line break must not be able to split its log line in two.
  for (const std::string& line : log.lines) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

TEST(ServicesTest, HeadlessServicesStayInMemoryAndNetworkCanBeOverridden) {
  fb::Services services = fb::Services::makeHeadless();
  ASSERT_NE(dynamic_cast<fb::MemoryLeaderboard*>(services.leaderboard.get()), nullptr);
  ASSERT_NE(dynamic_cast<fb::RecordingUrlOpener*>(services.urls.get()), nullptr);
  ASSERT_NE(services.ads, nullptr);
  auto* analytics = dynamic_cast<fb::MemoryAnalytics*>(services.analytics.get());
  ASSERT_NE(analytics, nullptr);
  services.analytics->logEvent("goal", "minute", 12);
  services.analytics->logEvent("match_end");
  // The flag tells an event with a parameter from one without, which the value alone could not, as
  // 0 may be a real value.
  EXPECT_EQ(analytics->events(), (std::vector<fb::AnalyticsEvent>{{"goal", true, "minute", 12, ""},
                                                                  {"match_end", false, "", 0, ""}}));

  // The override has three states: true and false answer directly, and unset asks the system.
  services.networkOverride = true;
  EXPECT_TRUE(services.networkAvailable());
  services.networkOverride = false;
  EXPECT_FALSE(services.networkAvailable());
  services.networkOverride.reset();
  // Compared with the system's own answer, since the result depends on the machine running the
  // test.
  EXPECT_EQ(services.networkAvailable(), fb::systemNetworkAvailable());
}

}  // namespace
