/*
 * Backs a bundle of services with local implementations: events become numbered JSON lines in a
 * file, best scores live in a map that can be saved as JSON, and ads are a small state machine
 * driven by elapsed time. Public calls do the shared checks and bookkeeping, then pass to a
 * virtual hook, so the score map and the ad state are already updated when a hook runs. The
 * file-backed classes read their files when constructed, and write failures are logged rather than
 * thrown. The two factories at the end choose between file-backed and in-memory parts.
 */
#include "platform/services.h"

#include <SDL_error.h>
#include <SDL_misc.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "platform/log.h"

namespace fb {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Plain dump() throws on invalid UTF-8; an event with a replaced byte beats
// an exception out of logEvent.
std::string dumpLine(const ordered_json& j) {
  return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

struct LineScan {
  long lines = 0;
  bool endsMidLine = false;
};

// A missing or empty file gives zero lines, since `last` starts as a newline. An unterminated tail
// counts as a line: "a\nb" has one newline and ends in 'b', so the result is 2 lines with
// endsMidLine set.
LineScan scanLines(const std::string& path) {
  LineScan scan;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return scan;
  char buf[4096];
  std::size_t n;
  char last = '\n';
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    scan.lines += std::count(buf, buf + n, '\n');
    last = buf[n - 1];
  }
  std::fclose(f);
  scan.endsMidLine = last != '\n';
  if (scan.endsMidLine) ++scan.lines;
  return scan;
}

// Opened per event: events are rare, and nothing buffered is lost if the
// game dies.
bool appendText(const std::string& path, const std::string& text, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (!ok) error = std::strerror(errno);
  // stdio buffers the bytes, so a full disk may only show when closing flushes them. An earlier
  // write error keeps its message.
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  return ok;
}

// Checked before get<int>(), which would narrow silently: 3000000000 is refused, and so is 2.0,
// which is a float here. Unsigned values are tested first because the largest ones would not fit
// the signed 64-bit read below.
bool isInt32(const json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
  if (!v.is_number_integer()) return false;
  const auto s = v.get<std::int64_t>();
  return s >= INT_MIN && s <= INT_MAX;
}

// Control characters would break the one-line log.
std::string printable(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) c = '?';
  }
  return out;
}

std::size_t schemeLength(std::string_view url) {
  for (std::string_view scheme : {"https://", "http://"}) {
    if (url.starts_with(scheme)) return scheme.size();
  }
  return 0;
}

bool isLinkLocal(const sockaddr& addr) {
  if (addr.sa_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(addr);
    return (ntohl(v4.sin_addr.s_addr) >> 16) == 0xA9FE;  // 169.254.0.0/16
  }
  const auto& v6 = reinterpret_cast<const sockaddr_in6&>(addr);
  return IN6_IS_ADDR_LINKLOCAL(&v6.sin6_addr);
}

bool countsAsNetwork(const ifaddrs& ifa) {
  const unsigned flags = ifa.ifa_flags;
  if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) return false;
  // An interface without an address has a null ifa_addr, so this must come before the family is
  // read.
  if (!ifa.ifa_addr) return false;
  const int family = ifa.ifa_addr->sa_family;
  return (family == AF_INET || family == AF_INET6) && !isLinkLocal(*ifa.ifa_addr);
}

}  // namespace

// --- Analytics ---

FileAnalytics::FileAnalytics(std::string path) : path_(std::move(path)) { resync(); }

void FileAnalytics::logEvent(const std::string& name, const std::string& param, int value) {
  ordered_json j = {{"seq", nextSeq_}, {"event", name}, {"param", param}, {"value", value}};
  append(dumpLine(j));
}

void FileAnalytics::logEvent(const std::string& name, const std::string& param, const std::string& text) {
  ordered_json j = {{"seq", nextSeq_}, {"event", name}, {"param", param}, {"value", text}};
  append(dumpLine(j));
}

void FileAnalytics::logEvent(const std::string& name) {
  ordered_json j = {{"seq", nextSeq_}, {"event", name}};
  append(dumpLine(j));
}

const std::string& FileAnalytics::path() const { return path_; }

// The sequence number moves on only after a full write. If the file holds four whole lines and a
// torn fifth, the next event has seq 6 and starts with a newline that ends the torn line. A failed
// event is dropped, not retried, and the count is taken from the file again.
void FileAnalytics::append(const std::string& line) {
  std::string error;
  if (appendText(path_, (needsNewline_ ? "\n" : "") + line + "\n", error)) {
    ++nextSeq_;
    needsNewline_ = false;
    return;
  }
  // Part of the line may have been written.
  resync();
  if (!failureLogged_) {
    logLine("analytics: cannot write %s (%s); dropping events", path_.c_str(), error.c_str());
  }
  failureLogged_ = true;
}

void FileAnalytics::resync() {
  const LineScan scan = scanLines(path_);
  nextSeq_ = scan.lines + 1;
  needsNewline_ = scan.endsMidLine;
}

void MemoryAnalytics::logEvent(const std::string& name, const std::string& param, int value) {
  events_.push_back({name, true, param, value, ""});
}

void MemoryAnalytics::logEvent(const std::string& name, const std::string& param, const std::string& text) {
  events_.push_back({name, true, param, 0, text});
}

// hasParam stays false, which tells this event apart from one logged with an empty parameter.
void MemoryAnalytics::logEvent(const std::string& name) { events_.push_back({name, false, "", 0, ""}); }

const std::vector<AnalyticsEvent>& MemoryAnalytics::events() const { return events_; }

// --- Leaderboards ---

void MemoryLeaderboard::reportScore(const std::string& boardId, int score) {
  // Stored before logging, so the line shows the new best, and before the hook, which saves the
  // whole map.
  const bool improved = keepBest(boardId, score);
  logLine("leaderboard: reported %d to %s (best %d)", score, boardId.c_str(), best(boardId));
  if (improved) onNewBest();
}

int MemoryLeaderboard::best(const std::string& boardId) const {
  auto it = best_.find(boardId);
  return it == best_.end() ? 0 : it->second;
}

// A board's first score counts as an improvement even when it is 0 or negative. Repeating the best
// returns false, so nothing is rewritten.
bool MemoryLeaderboard::keepBest(const std::string& boardId, int score) {
  auto [it, inserted] = best_.try_emplace(boardId, score);
  if (inserted) return true;
  if (score <= it->second) return false;
  it->second = score;
  return true;
}

FileLeaderboard::FileLeaderboard(std::string path) : path_(std::move(path)) {
  // Filled apart from best_ because decoding can fail midway: in {"a": 5, "b": "x"}, "a" is
  // already stored when "b" is refused. Only a complete load is moved over.
  std::map<std::string, int> loaded;
  auto decode = [&loaded](const json& doc) {
    if (!doc.is_object()) return false;
    for (const auto& [id, score] : doc.items()) {
      if (!isInt32(score)) return false;
      loaded.emplace(id, score.get<int>());
    }
    return true;
  };
  if (loadJsonFile(path_, "leaderboard", decode) == JsonLoad::Loaded) best_ = std::move(loaded);
}

const std::string& FileLeaderboard::path() const { return path_; }

void FileLeaderboard::onNewBest() {
  std::string error;
  bool ok = false;
  // An exception leaves `ok` false and is logged like a failed write. The score stays in memory,
  // and the next improvement writes every board again.
  try {
    const std::string text = json(best_).dump(2, ' ', false, json::error_handler_t::replace);
    ok = writeFileAtomically(path_, text + "\n", error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!ok) logLine("leaderboard: could not save %s (%s)", path_.c_str(), error.c_str());
}

// --- Ads ---

void Ads::showBanner() {
  ++bannerRequests_;
  bannerShown_ = true;
  onBanner(true);
}

void Ads::removeBanner() {
  bannerShown_ = false;
  onBanner(false);
}

bool Ads::showInterstitial() {
  ++interstitialRequests_;
  if (interstitialShowing_ || pendingPlacement_) return false;
  // The last showing starts at 0, so the first card also waits 180 seconds. After one at 200,
  // requests are refused until 380.
  if (playSeconds_ - lastInterstitialAt_ < kInterstitialGap) return false;
  // Both screen names start empty, so without the count the first card would be refused before any
  // setScreen().
  if (interstitialsShown_ > 0 && screen_ == lastInterstitialScreen_) return false;
  interstitialShowing_ = true;
  ++interstitialsShown_;
  lastInterstitialAt_ = playSeconds_;
  lastInterstitialScreen_ = screen_;
  onInterstitial();
  return true;
}

// Play time grows even while a card is up or the countdown is off. Completing the ad runs its
// callback inside this call.
void Ads::advance(float unscaledSeconds) {
  if (unscaledSeconds <= 0) return;
  playSeconds_ += unscaledSeconds;
  if (!pendingPlacement_ || !countdown_) return;
  rewardedLeft_ -= unscaledSeconds;
  if (rewardedLeft_ <= 0) completePending();
}

void Ads::setScreen(const std::string& name) {
  screen_ = name;
  // The card belongs to the screen that asked for it: leaving the screen closes it, and a
  // rewarded ad not yet run out grants nothing (its reward was for that screen).
  interstitialShowing_ = false;
  // Last, because the callback may ask for an interstitial: it is then judged against the new
  // screen, and its card is not closed by the line above.
  skipPending();
}

// Switching it off freezes the remaining time, and switching it on again resumes from there.
void Ads::setCountdown(bool on) { countdown_ = on; }

float Ads::rewardedSecondsLeft() const { return pendingPlacement_ ? std::max(rewardedLeft_, 0.0f) : 0.0f; }

void Ads::closeCard() {
  if (pendingPlacement_) {
    skipPending();
    return;
  }
  interstitialShowing_ = false;
}

int Ads::interstitialsShown() const { return interstitialsShown_; }

void Ads::loadAppOpen() {
  ++appOpenLoads_;
  appOpenReady_ = onLoadAppOpen();
}

bool Ads::appOpenReady() const { return appOpenReady_; }

// Does not test appOpenReady_ itself: the hook runs either way. The flag is cleared first, so a
// hook that loads the next ad keeps its result.
void Ads::showAppOpen() {
  ++appOpenRequests_;
  appOpenReady_ = false;
  onAppOpen();
}

bool Ads::showRewarded(const std::string& placement, RewardedCallback onDone) {
  ++rewardedRequests_;
  if (pendingPlacement_) return false;
  pendingPlacement_ = placement;
  pendingCallback_ = std::move(onDone);
  rewardedLeft_ = kRewardedSeconds;
  // Together with the pending check in showInterstitial(), this keeps the two kinds of card from
  // being up at once.
  interstitialShowing_ = false;
  onRewarded(placement);
  return true;
}

// When an ad is pending, the reference points into the slot, so copy the text if it must outlive
// the decision.
const std::string& Ads::pendingPlacement() const {
  static const std::string kNone;
  return pendingPlacement_ ? *pendingPlacement_ : kNone;
}

void Ads::completePending() { finishPending(RewardedResult::Completed); }

void Ads::skipPending() { finishPending(RewardedResult::Skipped); }

void Ads::finishPending(RewardedResult result) {
  if (!pendingPlacement_) return;
  // Moved to a local first: if the callback calls showRewarded(), the new ad finds a free slot and
  // its own callback is not overwritten.
  RewardedCallback callback = std::move(pendingCallback_);
  pendingCallback_ = nullptr;
  pendingPlacement_.reset();
  if (callback) callback(result);
}

bool Ads::bannerShown() const { return bannerShown_; }

int Ads::bannerRequests() const { return bannerRequests_; }

int Ads::interstitialRequests() const { return interstitialRequests_; }

int Ads::appOpenLoads() const { return appOpenLoads_; }

int Ads::appOpenRequests() const { return appOpenRequests_; }

int Ads::rewardedRequests() const { return rewardedRequests_; }

// --- Links ---

bool isOpenableUrl(const std::string& url) {
  const std::size_t scheme = schemeLength(url);
  if (scheme == 0 || url.size() == scheme || url[scheme] == '/') return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the test below
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

bool UrlOpener::openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) {
    logLine("links: refused to open \"%s\"", printable(url).c_str());
    return false;
  }
  return launch(url);
}

bool SystemUrlOpener::launch(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  logLine("links: could not open %s (%s)", url.c_str(), SDL_GetError());
  return false;
}

const std::vector<std::string>& RecordingUrlOpener::opened() const { return opened_; }

bool RecordingUrlOpener::launch(const std::string& url) {
  opened_.push_back(url);
  return true;
}

// --- Network ---

bool systemNetworkAvailable() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  // Stops at the first match. `list` keeps the head, which freeifaddrs() needs.
  for (const ifaddrs* it = list; it && !found; it = it->ifa_next) found = countsAsNetwork(*it);
  freeifaddrs(list);
  return found;
}

bool Services::networkAvailable() const {
  // Tests whether a value is set, not the value itself, so an override of false also wins.
  if (networkOverride) return *networkOverride;
  return systemNetworkAvailable();
}

Services Services::makeLocal() {
  const std::string folder = dataFolder();
  Services s;
  s.analytics = std::make_unique<FileAnalytics>(folder + "analytics.jsonl");
  s.leaderboard = std::make_unique<FileLeaderboard>(folder + "leaderboard.json");
  s.ads = std::make_unique<Ads>();
  s.urls = std::make_unique<SystemUrlOpener>();
  return s;
}

// networkOverride stays unset, so networkAvailable() still asks the system unless the caller sets
// it.
Services Services::makeHeadless() {
  Services s;
  s.analytics = std::make_unique<MemoryAnalytics>();
  s.leaderboard = std::make_unique<MemoryLeaderboard>();
  s.ads = std::make_unique<Ads>();
  s.urls = std::make_unique<RecordingUrlOpener>();
  return s;
}

}  // namespace fb
