// Local, working stand-ins for the game's online services (analytics,
// leaderboards, ads), plus opening web links and the network check. Each part
// is an interface so tests and the headless runner can swap it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pref_store.h"

namespace fb {

class Analytics {
 public:
  virtual ~Analytics() = default;
  // One named event with one integer parameter.
  virtual void logEvent(const std::string& name, const std::string& param, int value) = 0;
  // One named event with one text parameter ("Mainmenu" = "Training_button").
  virtual void logEvent(const std::string& name, const std::string& param, const std::string& text) = 0;
  virtual void logEvent(const std::string& name) = 0;
};

// Appends one JSON line per event to a file:
// {"seq":n,"event":name,"param":p,"value":v} ("param" and "value" only when
// given). No timestamps, so runs are reproducible; seq is the line's number
// in the file, so it continues across sessions. Write failures are logged
// once and otherwise ignored.
class FileAnalytics : public Analytics {
 public:
  explicit FileAnalytics(std::string path = dataFolder() + "analytics.jsonl");
  void logEvent(const std::string& name, const std::string& param, int value) override;
  void logEvent(const std::string& name, const std::string& param, const std::string& text) override;
  void logEvent(const std::string& name) override;
  const std::string& path() const;

 private:
  void append(const std::string& line);
  // Takes the next seq and whether a torn last line (left by a crash or a
  // failed write) needs ending from what the file holds.
  void resync();

  std::string path_;
  long nextSeq_ = 1;
  bool needsNewline_ = false;
  bool failureLogged_ = false;
};

struct AnalyticsEvent {
  std::string name;
  bool hasParam = false;
  std::string param;
  int value = 0;
  std::string text;  // the parameter's value when it is text (then `value` is 0)
  bool operator==(const AnalyticsEvent&) const = default;
};

class MemoryAnalytics : public Analytics {
 public:
  void logEvent(const std::string& name, const std::string& param, int value) override;
  void logEvent(const std::string& name, const std::string& param, const std::string& text) override;
  void logEvent(const std::string& name) override;
  const std::vector<AnalyticsEvent>& events() const;

 private:
  std::vector<AnalyticsEvent> events_;
};

class Leaderboard {
 public:
  virtual ~Leaderboard() = default;
  virtual void reportScore(const std::string& boardId, int score) = 0;
  // The highest score reported to the board; 0 if none was.
  virtual int best(const std::string& boardId) const = 0;
};

class MemoryLeaderboard : public Leaderboard {
 public:
  // Logs "leaderboard: reported N to ID (best M)".
  void reportScore(const std::string& boardId, int score) override;
  int best(const std::string& boardId) const override;

 protected:
  // Runs after a report raised a board's best (or set its first score).
  virtual void onNewBest() {}

  std::map<std::string, int> best_;

 private:
  bool keepBest(const std::string& boardId, int score);
};

// Keeps the best score per board in a small JSON object {"board": score},
// rewritten atomically whenever a best improves. A corrupt file is moved
// aside with a log line and the boards start empty.
class FileLeaderboard : public MemoryLeaderboard {
 public:
  explicit FileLeaderboard(std::string path = dataFolder() + "leaderboard.json");
  const std::string& path() const;

 protected:
  void onNewBest() override;

 private:

  std::string path_;
};

enum class RewardedResult { Completed, Skipped };

// Our own house ads, offline: every request is counted so tests can check the game asked,
// and what is shown is a full-screen card of ours (AdCard draws it). A rewarded ad stays
// pending until completePending() or skipPending() decides it; with the countdown on (the
// default) it completes by itself after kRewardedSeconds of unscaled time, and the card's
// close button before then skips it. An interstitial shows only when kInterstitialGap seconds
// of play have passed since the last one (or since start) and the last one was not shown on
// the same screen; the card closes it at once. A network integration overrides the hooks.
class Ads {
 public:
  using RewardedCallback = std::function<void(RewardedResult)>;
  static constexpr float kRewardedSeconds = 5.0f;
  static constexpr double kInterstitialGap = 180.0;

  virtual ~Ads() = default;

  void showBanner();
  void removeBanner();
  // Returns whether the card shows (see the class comment for the rules).
  bool showInterstitial();
  // An app-open ad is asked for ahead (loadAppOpen) and shown later if one came (appOpenReady).
  // Without an ad network none ever comes.
  void loadAppOpen();
  bool appOpenReady() const;
  void showAppOpen();
  // Returns false and drops `onDone` unrun if a rewarded ad is already
  // pending; otherwise `onDone` runs exactly once when the ad is decided
  // (a callback still pending when Ads is destroyed never runs). Refused
  // requests are counted too.
  bool showRewarded(const std::string& placement, RewardedCallback onDone);

  // Inline, with interstitialShowing: the ad card asks both every frame.
  bool rewardedPending() const { return pendingPlacement_.has_value(); }
  // Empty when nothing is pending.
  const std::string& pendingPlacement() const;
  // Both clear the slot before running the callback, so it may ask for
  // another ad. Without a pending ad they do nothing.
  void completePending();
  void skipPending();

  // Unscaled seconds of the app's run, given every frame by the engine: they count the
  // rewarded countdown down and the play time between interstitials.
  void advance(float unscaledSeconds);
  // The screen (scene name) now shown; the engine sets it on each scene load, which closes the
  // card (a pending rewarded ad is skipped).
  void setScreen(const std::string& name);
  // Off: a rewarded ad waits for an explicit decision (the scenario runner's `ad` step).
  void setCountdown(bool on);
  // Seconds until the rewarded ad completes; 0 when none is pending.
  float rewardedSecondsLeft() const;
  bool interstitialShowing() const { return interstitialShowing_; }
  // The card's close button: skips a pending rewarded ad, closes an interstitial.
  void closeCard();

  bool bannerShown() const;
  int bannerRequests() const;
  int interstitialRequests() const;
  int interstitialsShown() const;
  int appOpenLoads() const;
  int appOpenRequests() const;
  int rewardedRequests() const;

 protected:
  virtual void onBanner(bool /*visible*/) {}
  virtual void onInterstitial() {}
  virtual void onAppOpen() {}
  // Returns whether an app-open ad is now ready to show.
  virtual bool onLoadAppOpen() { return false; }
  virtual void onRewarded(const std::string& /*placement*/) {}

 private:
  void finishPending(RewardedResult result);

  bool bannerShown_ = false;
  int bannerRequests_ = 0;
  int interstitialRequests_ = 0;
  int interstitialsShown_ = 0;
  bool interstitialShowing_ = false;
  double playSeconds_ = 0;
  double lastInterstitialAt_ = 0;
  std::string screen_, lastInterstitialScreen_;
  bool countdown_ = true;
  float rewardedLeft_ = 0;
  int appOpenLoads_ = 0;
  bool appOpenReady_ = false;
  int appOpenRequests_ = 0;
  int rewardedRequests_ = 0;
  std::optional<std::string> pendingPlacement_;
  RewardedCallback pendingCallback_;
};

// True for "http://" or "https://" followed by something, with no spaces or
// control characters (which could smuggle arguments or headers along).
bool isOpenableUrl(const std::string& url);

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Refuses (with a log line) urls that are not openable; returns whether the
  // url was handed on.
  bool openUrl(const std::string& url);

 protected:
  virtual bool launch(const std::string& url) = 0;
};

// Opens links in the system's browser.
class SystemUrlOpener : public UrlOpener {
 protected:
  bool launch(const std::string& url) override;
};

// Remembers the accepted urls instead of opening them.
class RecordingUrlOpener : public UrlOpener {
 public:
  const std::vector<std::string>& opened() const;

 protected:
  bool launch(const std::string& url) override;

 private:
  std::vector<std::string> opened_;
};

// Looks for an interface that is up and running, not loopback, with an IPv4
// or IPv6 address that is not link-local (those are self-assigned when no
// network answered). It cannot tell whether the internet is reachable beyond.
bool systemNetworkAvailable();

struct Services {
  std::unique_ptr<Analytics> analytics;
  std::unique_ptr<Leaderboard> leaderboard;
  std::unique_ptr<Ads> ads;
  std::unique_ptr<UrlOpener> urls;
  // Set to pretend the network is there or not, whatever the system says.
  std::optional<bool> networkOverride;

  bool networkAvailable() const;

  // File-backed analytics and leaderboard in dataFolder(); real links.
  static Services makeLocal();
  // Everything in memory; links are recorded, not opened.
  static Services makeHeadless();
};

}  // namespace fb
