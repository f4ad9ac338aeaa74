/*
 * Drives an animation player by hand and compares the clip times, weights and fired events it ends
 * up with. Most tests add clips, hang events on them, start one with play or crossFade, and then
 * call step, which runs a single update and hands back the fired events as text. Clips have to be
 * added first, because starts and events that name an unknown clip are refused. Later tests let
 * handlers change the player in the middle of an update, and the last ones play one script on a
 * small and a large player and require equal results.
 */
#include "platform/animation_player.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace fb {
namespace {

// Steps are sums of powers of two throughout, so clip times and weights are exact floats
// and the expectations can be too.

using Starter = std::function<bool(AnimationPlayer&, const std::string&)>;

// Lets a test put play and crossFade through the same checks, with the label saying which of them
// failed.
struct NamedStarter {
  const char* label;
  Starter start;
};

const std::vector<NamedStarter>& starters() {
  // Built on first use and kept until the program ends, so the returned reference stays valid in
  // the loops that use it.
  static const std::vector<NamedStarter> kStarters = {
      {"play", [](AnimationPlayer& p, const std::string& n) { return p.play(n); }},
      {"crossFade", [](AnimationPlayer& p, const std::string& n) { return p.crossFade(n, 0.5f); }},
  };
  return kStarters;
}

// Runs one update and returns the events it fired as "handler@clip", space-separated.
std::string step(AnimationPlayer& player, float dt) {
  std::string fired;
  player.update(dt, [&](const std::string& handler, const std::string& clip) {
    // The space goes in only between events, so an update that fires nothing returns an empty
    // string, which the tests below compare against as "no events".
    if (!fired.empty()) fired += ' ';
    fired += handler + "@" + clip;
  });
  return fired;
}

// One row of the timing table: the events go onto a one-second clip, the steps run in order from
// time 0, and firedPerStep needs exactly one entry for each step, empty where nothing fires.
struct EventTimingCase {
  const char* label;
  WrapMode wrap;
  float speed;
  std::vector<std::pair<float, std::string>> events;  // added in this order
  std::vector<float> steps;
  std::vector<std::string> firedPerStep;  // handlers of the one-second clip "c"
  bool playingAfter;
  // A Once clip that has run out reports 0 here, because stopping puts its time back, while a
  // ClampForever clip stays at its length.
  float timeAfter;
};

TEST(AnimationPlayerTest, EventsFireWhenPlaybackReachesTheirTime) {
  // Take the row with several loops: 2.75 from 0 covers two whole passes and three quarters of a
  // third, so "zero half" fires three times and the time is 0.75. The next 0.25 lands exactly on
  // the end, which counts as a wrap: the time becomes 0 and "zero" fires in that same update, not
  // in the one after.
  const std::vector<EventTimingCase> cases = {
      {"exact hit fires once; dt 0 moves nothing", WrapMode::Once, 1, {{0.5f, "half"}},
       {0.25f, 0, 0.25f, 0, 0.25f}, {"", "", "half", "", ""}, true, 0.75f},
      {"one large step fires every passed event in time order", WrapMode::Once, 1,
       {{0.75f, "c"}, {0.25f, "a"}, {0.875f, "d"}, {0.5f, "b"}}, {0.75f}, {"a b c"}, true, 0.75f},
      {"equal times fire in insertion order", WrapMode::Once, 1,
       {{0.5f, "first"}, {0.5f, "second"}, {0.25f, "early"}}, {0.5f}, {"early first second"},
       true, 0.5f},
      {"event at 0 waits for the first update with dt > 0", WrapMode::Once, 1, {{0, "start"}},
       {0, 0.125f, 0.125f}, {"", "start", ""}, true, 0.25f},
      {"event at the end of a Once clip fires, then the clip stops", WrapMode::Once, 1,
       {{1, "end"}, {0.5f, "half"}}, {0.75f, 0.5f, 0.5f}, {"half", "end", ""}, false, 0},
      {"event past the end is clamped onto it", WrapMode::Once, 1, {{5, "late"}}, {2}, {"late"},
       false, 0},
      {"ClampForever fires its end once and holds it", WrapMode::ClampForever, 1, {{1, "end"}},
       {0.75f, 0.5f, 0.5f}, {"", "end", ""}, true, 1},
      {"loop wrap fires up to the end, then from 0", WrapMode::Loop, 1,
       {{0, "zero"}, {0.5f, "half"}}, {0.75f, 0.5f}, {"zero half", "zero"}, true, 0.25f},
      {"several loops in one step, then landing exactly on the end", WrapMode::Loop, 1,
       {{0, "zero"}, {0.5f, "half"}}, {2.75f, 0.25f},
       {"zero half zero half zero half", "zero"}, true, 0},
      {"loop event at the end fires at every wrap", WrapMode::Loop, 1, {{1, "end"}},
       {1, 0.5f, 0.5f}, {"end", "", "end"}, true, 0},
      {"speed scales clip time", WrapMode::Once, 2, {{0.5f, "half"}}, {0.125f, 0.125f},
       {"", "half"}, true, 0.5f},
      {"speed 0 freezes, even the event at 0", WrapMode::Once, 0, {{0, "start"}}, {1}, {""},
       true, 0},
  };
  for (const EventTimingCase& c : cases) {
    SCOPED_TRACE(c.label);
    AnimationPlayer player;
    ASSERT_TRUE(player.addClip("c", 1, c.wrap));
    // Events go in as the row lists them, not sorted by time: the row with one large step needs
    // the player to order them, and the row with equal times needs it to keep insertion order
    // among ties.
    for (const auto& [time, handler] : c.events) ASSERT_TRUE(player.addEvent("c", time, handler));
    ASSERT_TRUE(player.play("c"));
    // Clip time moves by dt times speed. At speed 2 a step of 0.125 moves the clip 0.25, so the
    // event at 0.5 fires in the second step.
    player.clip("c")->setSpeed(c.speed);
    std::vector<std::string> fired;
    for (float dt : c.steps) {
      std::string handlers = step(player, dt);
      // Strips the clip name from each event so the table can list bare handlers: "a@c b@c c@c"
      // becomes "a b c". The search needs the "@", so a handler that is itself called "c"
      // survives.
      for (std::size_t at; (at = handlers.find("@c")) != std::string::npos;) handlers.erase(at, 2);
      fired.push_back(handlers);
    }
    EXPECT_EQ(fired, c.firedPerStep);
    EXPECT_EQ(player.isPlaying("c"), c.playingAfter);
    EXPECT_EQ(player.clip("c")->time(), c.timeAfter);
  }
}

// The start request is repeated before each of three steps. If it reset the clip, the event at 0
// would fire three times and the time would end at 0.25 instead of 0.75.
TEST(AnimationPlayerTest, StartingTheClipAlreadyPlayingKeepsItsTime) {
  for (const NamedStarter& starter : starters()) {
    SCOPED_TRACE(starter.label);
    AnimationPlayer player;
    player.addClip("run", 1, WrapMode::Loop);
    player.addEvent("run", 0, "footstep");
    ASSERT_TRUE(player.play("run"));
    std::string fired;
    for (int frame = 0; frame < 3; ++frame) {
      ASSERT_TRUE(starter.start(player, "run"));
      fired += step(player, 0.25f);
    }
    EXPECT_EQ(fired, "footstep@run");
    EXPECT_EQ(player.clip("run")->time(), 0.75f);
    // A crossFade to the clip that already plays at full weight must not begin a new fade from a
    // lower weight.
    EXPECT_EQ(player.clip("run")->weight(), 1);
  }
}

// A step of 1 lands on the clip's length, which fires "kick" on the way and stops the clip. A
// stopped clip counts as not playing, so either way of starting it begins again from 0 and its
// event can fire a second time.
TEST(AnimationPlayerTest, StartingAnEndedOnceClipReplaysItWithItsEvents) {
  for (const NamedStarter& starter : starters()) {
    SCOPED_TRACE(starter.label);
    AnimationPlayer player;
    player.addClip("shoot", 1);
    player.addEvent("shoot", 0.5f, "kick");
    player.play("shoot");
    EXPECT_EQ(step(player, 1), "kick@shoot");
    ASSERT_FALSE(player.isPlaying());

    ASSERT_TRUE(starter.start(player, "shoot"));
    EXPECT_TRUE(player.isPlaying("shoot"));
    EXPECT_EQ(player.clip("shoot")->time(), 0);
    EXPECT_EQ(step(player, 0.5f), "kick@shoot");
  }
}

TEST(AnimationPlayerTest, HeldClampForeverClipRestartsOnlyExplicitly) {
  AnimationPlayer player;
  player.addClip("celebrate", 1, WrapMode::ClampForever);
  player.play("celebrate");
  step(player, 2);
  player.play("celebrate");
  // The step of 2 overshoots the length of 1 and the clip is held there. It still counts as
  // playing, so play leaves its time alone, unlike for a Once clip that has ended.
  EXPECT_EQ(player.clip("celebrate")->time(), 1);

  // Rewinding moves the time back without stopping the clip, so the next step advances it with no
  // new call to play.
  player.rewind("celebrate");
  EXPECT_EQ(player.clip("celebrate")->time(), 0);
  step(player, 0.25f);
  EXPECT_EQ(player.clip("celebrate")->time(), 0.25f);

  player.stop();
  EXPECT_FALSE(player.isPlaying());
  // Stopping also puts the time back to 0, so a later start does not resume at 0.25.
  EXPECT_EQ(player.clip("celebrate")->time(), 0);
}

// Each step of 0.125 is a quarter of the 0.5 fade, so the weights move by 0.25 a step and the
// fourth step completes the fade.
TEST(AnimationPlayerTest, CrossFadeMovesWeightsAndStopsTheOldClipAtZero) {
  AnimationPlayer player;
  player.addClip("rest", 1, WrapMode::Loop);
  player.addClip("shoot", 2);
  player.play("rest");
  ASSERT_TRUE(player.crossFade("shoot", 0.5f));
  EXPECT_TRUE(player.clip("shoot")->fadingIn());
  EXPECT_TRUE(player.clip("rest")->fadingOut());

  struct Frame {
    float shootWeight, restWeight;
    bool restPlaying;
    // In the last row rest would have reached 0.5, but its weight hits zero in that step, which
    // stops it and resets its time.
    float restTime;
  };
  const std::vector<Frame> frames = {
      {0.25f, 0.75f, true, 0.125f},
      {0.5f, 0.5f, true, 0.25f},
      {0.75f, 0.25f, true, 0.375f},
      {1, 0, false, 0},
  };
  for (const Frame& f : frames) {
    // Game code repeats the request every frame; the fade must just go on.
    ASSERT_TRUE(player.crossFade("shoot", 0.5f));
    step(player, 0.125f);
    const ClipState& shoot = *player.clip("shoot");
    const ClipState& rest = *player.clip("rest");
    EXPECT_EQ(shoot.weight(), f.shootWeight);
    EXPECT_EQ(rest.weight(), f.restWeight);
    EXPECT_EQ(player.isPlaying("rest"), f.restPlaying);
    EXPECT_EQ(rest.time(), f.restTime);
    // Both fades run over the same duration from weights that add up to 1, so the sum has to hold
    // at every step and not just at the ends.
    EXPECT_EQ(shoot.weight() + rest.weight(), 1);
  }
  // The incoming clip advances during its own fade: four steps of 0.125 make 0.5.
  EXPECT_EQ(player.clip("shoot")->time(), 0.5f);
  EXPECT_FALSE(player.clip("shoot")->fadingIn());
}

TEST(AnimationPlayerTest, CrossFadeBackToAFadingOutClipRestartsItFromItsWeight) {
  AnimationPlayer player;
  player.addClip("rest", 1, WrapMode::Loop);
  player.addClip("shoot", 2);
  player.play("rest");
  player.crossFade("shoot", 0.5f);
  step(player, 0.25f);  // rest 0.5, shoot 0.5

  ASSERT_TRUE(player.crossFade("rest", 0.5f));
  // A clip that is fading out starts over when asked for again, although it is still playing. Its
  // weight is kept, so the pose does not jump to nothing.
  EXPECT_EQ(player.clip("rest")->time(), 0);
  step(player, 0.25f);
  // The new fade spreads the remaining weight over its whole duration: rest has 0.5 to gain in 0.5
  // s, so a step of 0.25 takes it to 0.75 and a second one to 1. Had it kept the rate of a full
  // fade from 0 to 1, it would be at 1 already.
  EXPECT_EQ(player.clip("rest")->weight(), 0.75f);
  EXPECT_EQ(player.clip("shoot")->weight(), 0.25f);
  step(player, 0.25f);
  EXPECT_EQ(player.clip("rest")->weight(), 1);
  EXPECT_FALSE(player.isPlaying("shoot"));
}

// No update runs between the two crossFades, so run still has weight 0 when it is left. It has
// nothing to fade out from and stops at once, while rest, which carries the weight, goes on
// fading.
TEST(AnimationPlayerTest, ClipLeftBeforeItGainedWeightStopsAtOnce) {
  AnimationPlayer player;
  player.addClip("rest", 1, WrapMode::Loop);
  player.addClip("run", 1, WrapMode::Loop);
  player.addClip("shoot", 1);
  player.play("rest");
  player.crossFade("run");
  player.crossFade("shoot");  // two state changes within one frame
  EXPECT_FALSE(player.isPlaying("run"));
  EXPECT_TRUE(player.clip("rest")->fadingOut());
  EXPECT_TRUE(player.clip("shoot")->fadingIn());
}

TEST(AnimationPlayerTest, OnlyTheClipFadingInFiresEvents) {
  AnimationPlayer player;
  player.addClip("run", 1, WrapMode::Loop);
  player.addClip("shoot", 1);
  player.addEvent("run", 0, "footstep");
  player.addEvent("shoot", 0.125f, "kick");
  player.play("run");
  // This step fires run's own footstep at 0, and the result is dropped because only the events
  // after the fade begins are being tested.
  step(player, 0.75f);
  player.crossFade("shoot", 0.5f);
  // run wraps past its footstep at 0 while fading out.
  EXPECT_EQ(step(player, 0.375f), "kick@shoot");
  // From 0.75 the step of 0.375 reaches 1.125, which wraps to 0.125. The time proves that the clip
  // did pass its event at 0 and that the event was held back, not missed for lack of movement.
  EXPECT_EQ(player.clip("run")->time(), 0.125f);
}

// One way for a handler to leave the clip whose event it is handling, and the state in which that
// clip is left after the update.
struct SwitchCase {
  const char* label;
  std::function<void(AnimationPlayer&)> switchToRun;
  bool shootPlayingAfter;
  // With play the old clip stops and goes back to 0. With crossFade it is still fading out and
  // finishes the step of 1 it was in, though its remaining events stay silent.
  float shootTimeAfter;
};

TEST(AnimationPlayerTest, HandlerSwitchingClipsEndsTheOldClipsEvents) {
  const std::vector<SwitchCase> cases = {
      {"play", [](AnimationPlayer& p) { p.play("run"); }, false, 0},
      {"crossFade", [](AnimationPlayer& p) { p.crossFade("run", 0.5f); }, true, 1},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.label);
    AnimationPlayer player;
    player.addClip("shoot", 2);
    player.addClip("run", 1, WrapMode::Loop);
    player.addEvent("shoot", 0.25f, "kick");
    player.addEvent("shoot", 0.5f, "late");
    player.addEvent("run", 0, "footstep");
    player.play("shoot");
    std::string fired;
    // This handler calls back into the player while update is still walking shoot's events, so the
    // walk must notice after each call whether its clip is still the one entitled to fire.
    auto onEvent = [&](const std::string& handler, const std::string& clip) {
      fired += handler + "@" + clip + " ";
      if (handler == "kick") c.switchToRun(player);
    };

    // The step of 1 passes both "kick" at 0.25 and "late" at 0.5. The switch happens in "kick", so
    // "late" must not follow it.
    player.update(1, onEvent);
    EXPECT_EQ(fired, "kick@shoot ");
    EXPECT_EQ(player.isPlaying("shoot"), c.shootPlayingAfter);
    EXPECT_EQ(player.clip("shoot")->time(), c.shootTimeAfter);
    EXPECT_EQ(player.clip("run")->time(), 0) << "a clip started by a handler waits a frame";

    fired.clear();
    // The first real step of run fires its event at 0. It would be lost if the update that ran the
    // handler had already moved run forward.
    player.update(0.25f, onEvent);
    EXPECT_EQ(fired, "footstep@run ");
  }
}

TEST(AnimationPlayerTest, HandlerMayGrowThePlayerWhileHoldingItsArguments) {
  AnimationPlayer player;
  player.addClip("shoot", 2);
  player.addEvent("shoot", 0.25f, "kick_with_a_long_handler_name");
  player.addEvent("shoot", 0.5f, "late");
  player.play("shoot");
  std::string fired;
  player.update(1, [&](const std::string& handler, const std::string& clip) {
    if (handler == "late") {
      // Enough to reallocate both the clip list and this clip's events.
      for (int i = 0; i < 64; ++i) {
        player.addClip("pad" + std::to_string(i), 1);
        // These events lie at 1.5, past the end of this step at 1, so they enlarge the list
        // without firing.
        player.addEvent("shoot", 1.5f, "pad" + std::to_string(i));
      }
      // Playback is handling the event at 0.5, so one inserted at 0.125 is already behind it and
      // must stay silent. It also pushes the later entries one place along, so a walk that trusted
      // a plain index would meet "late" again.
      player.addEvent("shoot", 0.125f, "passed");  // shifts the events still to come
      // This time lies ahead of 0.5 and inside the step, so the new event has to fire in this same
      // update.
      player.addEvent("shoot", 0.75f, "added");
    }
    // Read after the growth: the references must still be alive.
    fired += handler + "@" + clip + " ";
  });
  EXPECT_EQ(fired, "kick_with_a_long_handler_name@shoot late@shoot added@shoot ");
  EXPECT_EQ(player.clip("shoot")->time(), 1);
  // The 64 added clips plus shoot itself.
  EXPECT_EQ(player.clips().size(), 65u);
}

TEST(AnimationPlayerTest, HandlerRewindingItsClipFiresNothingTwiceInOneUpdate) {
  AnimationPlayer player;
  player.addClip("throw", 1);
  player.addEvent("throw", 0.25f, "release");
  player.addEvent("throw", 0.5f, "follow");
  player.play("throw");
  int releases = 0;
  auto onEvent = [&](const std::string& handler, const std::string&) {
    // The count ends the rewinding at the third release, so a player that replayed the event
    // within one update would fail the check below instead of looping without end.
    if (handler == "release" && ++releases < 3) player.rewind("throw");
  };
  player.update(1, onEvent);
  EXPECT_EQ(releases, 1);
  // The rewind also drops the rest of the step: the time stays at 0 instead of advancing by what
  // was left of the 1.
  EXPECT_EQ(player.clip("throw")->time(), 0);
  // The next update starts from 0 again and reaches 0.25, so the release fires once more.
  player.update(0.25f, onEvent);
  EXPECT_EQ(releases, 2);
}

TEST(AnimationPlayerTest, NormalizedTimeIsClipTimeOverLengthWhateverTheSpeed) {
  struct Case {
    WrapMode wrap;
    float set, expected;
  };
  // The clip is 2 long, so an input of 1.25 means 2.5 in clip time. Loop wraps it to a quarter of
  // the way in, whereas Once and ClampForever keep it between 0 and 1.
  const std::vector<Case> cases = {
      {WrapMode::Loop, 1.25f, 0.25f},
      {WrapMode::Once, 1.25f, 1},
      {WrapMode::ClampForever, -0.5f, 0},
      {WrapMode::Once, 0.25f, 0.25f},
  };
  for (const Case& c : cases) {
    AnimationPlayer player;
    player.addClip("c", 2, c.wrap);
    player.clip("c")->setNormalizedTime(c.set);
    EXPECT_EQ(player.clip("c")->normalizedTime(), c.expected) << c.set;
  }

  AnimationPlayer player;
  player.addClip("gk_throw", 2);
  // addEvent takes clip time and not a fraction, hence the multiplication by the length, which
  // puts the event at 1.5.
  player.addEvent("gk_throw", 0.75f * 2, "release");  // three quarters into the clip
  player.play("gk_throw");
  // Adding clips can move the clip list, so this reference is taken after the last addClip on this
  // player.
  ClipState& clip = *player.clip("gk_throw");
  clip.setSpeed(2);
  // A quarter of 2 is 0.5, whatever the speed. Each step of 0.25 at speed 2 then moves 0.5: the
  // first reaches 1, which is normalized 0.5, and the second reaches the event at 1.5.
  clip.setNormalizedTime(0.25f);
  EXPECT_EQ(clip.time(), 0.5f);
  EXPECT_EQ(step(player, 0.25f), "");
  EXPECT_EQ(clip.normalizedTime(), 0.5f);
  EXPECT_EQ(step(player, 0.25f), "release@gk_throw");

  clip.setSpeed(-1);
  EXPECT_EQ(clip.speed(), 0);
  // Anything but a positive finite speed freezes the clip; those are kept as given.
  const float inf = std::numeric_limits<float>::infinity();
  const float max = std::numeric_limits<float>::max();
  const float tiny = std::numeric_limits<float>::denorm_min();
  const std::pair<float, float> speeds[] = {{std::nanf(""), 0}, {inf, 0},     {-inf, 0},  {-0.0f, 0},
                                            {-tiny, 0},         {tiny, tiny}, {max, max}, {0.5f, 0.5f}};
  for (const auto& [given, kept] : speeds) {
    clip.setSpeed(given);
    EXPECT_EQ(clip.speed(), kept) << given;
    // Negative zero compares equal to zero, so the check above cannot tell them apart. The sign
    // bit shows that -0.0 is stored as plain 0.
    EXPECT_FALSE(std::signbit(clip.speed())) << given;
  }
}

TEST(AnimationPlayerTest, ReAddingAClipReplacesLengthAndWrapAndKeepsEvents) {
  AnimationPlayer player;
  player.addClip("c", 2);
  player.addEvent("c", 1.5f, "x");
  ASSERT_TRUE(player.addClip("c", 1, WrapMode::Loop));
  // The event was put at 1.5 while the clip was 2 long. Shortening the clip to 1 pulls it back
  // onto the new end, where it can still be reached.
  EXPECT_EQ(player.clip("c")->events()[0].time(), 1);
  player.play("c");
  // From 0 the step of 1.25 passes the end, fires the event there and wraps to 0.25.
  EXPECT_EQ(step(player, 1.25f), "x@c");
  EXPECT_TRUE(player.isPlaying("c"));
  EXPECT_EQ(player.clip("c")->time(), 0.25f);
}

TEST(AnimationPlayerTest, UnknownClipsAndBadInputAreRejectedAndChangeNothing) {
  std::vector<std::string> logged;
  // The sink writes into a local vector, and the one it replaces is kept so that it can be put
  // back at the end.
  LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });

  AnimationPlayer player;
  player.addClip("run", 1, WrapMode::Loop);
  player.play("run");
  step(player, 0.25f);

  EXPECT_FALSE(player.play("nope"));
  EXPECT_FALSE(player.crossFade("nope"));
  EXPECT_FALSE(player.addEvent("nope", 0, "h"));
  EXPECT_FALSE(player.addEvent("run", NAN, "h"));
  EXPECT_FALSE(player.addClip("zero", 0));
  EXPECT_FALSE(player.addClip("forever", INFINITY));
  player.stop("nope");
  player.rewind("nope");
  EXPECT_FALSE(player.hasClip("nope"));
  EXPECT_FALSE(player.hasClip("zero"));
  EXPECT_EQ(player.clip("nope"), nullptr);
  EXPECT_FALSE(player.isPlaying("nope"));

  // The clip that was playing must come through all the refused calls with its time, weight and
  // empty event list as they were.
  const ClipState& run = *player.clip("run");
  EXPECT_TRUE(run.enabled());
  EXPECT_EQ(run.weight(), 1);
  EXPECT_EQ(run.time(), 0.25f);
  EXPECT_TRUE(run.events().empty());
  // Those four are the two addEvent and the two addClip calls. Starting, stopping or rewinding an
  // unknown clip is refused without a log line.
  EXPECT_EQ(logged.size(), 4u) << "each bad addClip/addEvent is reported";

  // Has to run before the vector goes out of scope, because the sink holds a reference to it. The
  // checks above are all EXPECT, so a failing one does not return early and skip this.
  setLogSink(std::move(previous));
}

TEST(AnimationPlayerTest, ClipIdsStayValidAsClipsAreAddedAndNameTheSameClips) {
  AnimationPlayer p;
  ASSERT_TRUE(p.addClip("rest", 1.0f, WrapMode::Loop));
  const ClipId rest = p.clipId("rest");
  ASSERT_NE(rest, kNoClip);
  EXPECT_EQ(p.clipId("run"), kNoClip);
  EXPECT_FALSE(p.play(kNoClip) || p.crossFade(kNoClip) || p.isPlaying(kNoClip));
  EXPECT_EQ(p.clip(kNoClip), nullptr);
  EXPECT_EQ(p.clip(ClipId{99}), nullptr);
  // Enough additions to make a growing list move its elements: an id has to survive that, even
  // where a pointer to a clip might not.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(p.addClip("extra" + std::to_string(i), 0.5f));
  EXPECT_EQ(p.clipId("rest"), rest);
  ASSERT_TRUE(p.play(rest));
  EXPECT_TRUE(p.isPlaying("rest") && p.isPlaying(rest));
  EXPECT_EQ(p.clip(rest), p.clip("rest"));

  // A cache made before a clip existed finds it once the player has it.
  static constexpr std::array<std::string_view, 2> kNames = {"rest", "run"};
  // Resolves names to ids by their position in the list, so index 0 is "rest" and index 1 is
  // "run".
  ClipIds<2> ids(kNames);
  EXPECT_EQ(ids(p, 0), rest);
  // A failed lookup must not be remembered as final, since the same cache has to find the clip two
  // lines further on.
  EXPECT_EQ(ids(p, 1), kNoClip);
  ASSERT_TRUE(p.addClip("run", 0.5f));
  EXPECT_EQ(ids(p, 1), p.clipId("run"));
  ASSERT_TRUE(p.crossFade(ids(p, 1), 0.25f));
  EXPECT_TRUE(p.clip("run")->fadingIn());
  EXPECT_TRUE(p.clip("rest")->fadingOut());
}

// The player finds its playing clips without looking at every clip: past 64 clips too, a clip
// on either side of a boundary must advance exactly while it plays.
TEST(AnimationPlayerTest, ManyClipsAdvanceOnlyWhilePlaying) {
  struct Case {
    int first, second;  // the clip played, then the one faded to
  };
  // The pairs cross from clip 63 to 64 in both directions, and from 129, beyond the second group
  // of 64, back into the first.
  const Case cases[] = {{0, 1}, {63, 64}, {64, 63}, {129, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " -> " << c.second);
    AnimationPlayer player;
    for (int i = 0; i < 130; ++i) player.addClip("clip" + std::to_string(i), 4, WrapMode::Loop);
    const std::string first = "clip" + std::to_string(c.first);
    const std::string second = "clip" + std::to_string(c.second);
    EXPECT_FALSE(player.isPlaying());
    player.play(first);
    player.update(0.5f);
    player.crossFade(second, 0.25f);
    player.update(0.125f);
    EXPECT_TRUE(player.isPlaying(first));  // fading out, still moving
    // The second half of the 0.25 fade brings the old clip to weight 0, which stops it and resets
    // its time.
    player.update(0.125f);
    EXPECT_FALSE(player.isPlaying(first));
    player.update(0.25f);
    for (int i = 0; i < 130; ++i) {
      // Clips were added in counting order to an empty player, so the loop index serves directly
      // as the clip's id.
      const ClipState& clip = *player.clip(static_cast<ClipId>(i));
      // The second clip has moved 0.125 + 0.125 + 0.25 = 0.5 since it was started. The first is
      // back at 0 because it stopped, and the rest never moved.
      const float expected = i == c.first ? 0.0f : i == c.second ? 0.5f : 0.0f;
      EXPECT_EQ(clip.time(), expected) << clip.name();
      EXPECT_EQ(clip.enabled(), i == c.second) << clip.name();
    }
    player.stop();
    EXPECT_FALSE(player.isPlaying());
  }
}

// Up to 64 clips the playing ones are walked from one word of bits, past that from a list; a
// clip with no events to fire just moves its time, one with events walks them. Played the same
// script, a small and a large player fire the same events, and clips with and without events
// (whose handlers change nothing) keep the same times, weights and stops.
TEST(AnimationPlayerTest, SmallAndLargePlayersWithAndWithoutEventsPlayAScriptAlike) {
  // Events and clip states are kept apart because a run without events can be compared by its
  // states alone.
  struct Trace {
    std::string events, states;
  };
  auto run = [](WrapMode wrap, int padding, bool withEvents) {
    AnimationPlayer player;
    // The padding goes in ahead of "a" and "b", so with 100 of them the two clips that play sit
    // past the first 64.
    for (int i = 0; i < padding; ++i) player.addClip("pad" + std::to_string(i), 1, WrapMode::Loop);
    player.addClip("a", 1, wrap);
    player.addClip("b", 0.75f, wrap);
    if (withEvents) {
      player.addEvent("a", 0, "start");
      player.addEvent("a", 0.5f, "mid");
      player.addEvent("b", 0.75f, "end");
    }
    player.clip("b")->setSpeed(2);
    Trace trace;
    auto note = [&](float dt) {
      trace.events += step(player, dt) + "\n";
      for (const char* name : {"a", "b"}) {
        const ClipState& clip = *player.clip(name);
        trace.states += std::to_string(clip.time()) + "/" + std::to_string(clip.weight()) +
                        (clip.enabled() ? "+ " : "- ");
      }
      trace.states += "\n";
    };
    player.play("a");
    note(0.375f);
    // Brings "a" to 0.75, past its event at 0.5, which the search for "mid@a" below depends on.
    note(0.375f);
    player.crossFade("b", 0.25f);
    note(0.125f);
    // At speed 2, "b" has moved 0.25 in the step before and moves 0.5 here, landing exactly on its
    // length of 0.75. The three wrap modes part ways at this point: it wraps, stops or holds.
    note(0.25f);
    note(0.5f);
    player.play("a");
    // The fade has stopped "a" by now, so play starts it from 0, and 1.5 carries it past its
    // length of 1.
    note(1.5f);
    note(0);
    return trace;
  };
  for (WrapMode wrap : {WrapMode::Loop, WrapMode::Once, WrapMode::ClampForever}) {
    SCOPED_TRACE(static_cast<int>(wrap));
    const Trace small = run(wrap, 0, true), large = run(wrap, 100, true);
    EXPECT_EQ(small.events, large.events);
    // Two empty traces would be equal as well, so this makes sure that events fired at all.
    EXPECT_NE(small.events.find("mid@a"), std::string::npos);
    EXPECT_EQ(small.states, large.states);
    EXPECT_EQ(run(wrap, 0, false).states, small.states);
    EXPECT_EQ(run(wrap, 100, false).states, small.states);
  }
}

// A player whose one playing clip neither fades nor has events advances it alone, on a short way
// that every change of play, fade, speed, time, events or clips must leave or keep honestly. A
// player of more than 64 clips never takes it, so the two played the same script by dt that
// round (a tenth of a second) must keep the same times, weights and stops bit for bit.
TEST(AnimationPlayerTest, SteadyClipAdvancesAsTheFullUpdateDoes) {
  struct Case {
    const char* label;
    std::function<void(AnimationPlayer&)> change;
    bool steadyAfter;  // once the change has settled (fades done)
  };
  // The rows that end unsteady do so for different reasons: a stopped player has no playing clip,
  // an event on run needs the full walk, and the clip turned into Once runs out, since 25 steps of
  // 0.1 cover 2.5 against its length of 1.1. An event on walk does not matter while walk is not
  // playing.
  const std::vector<Case> cases = {
      {"nothing", [](AnimationPlayer&) {}, true},
      {"setSpeed", [](AnimationPlayer& p) { p.clip("run")->setSpeed(1.7f); }, true},
      {"setSpeed 0", [](AnimationPlayer& p) { p.clip("run")->setSpeed(0); }, true},
      {"seek", [](AnimationPlayer& p) { p.clip("run")->setTime(0.93f); }, true},
      {"seek normalized", [](AnimationPlayer& p) { p.clip("run")->setNormalizedTime(0.5f); }, true},
      {"rewind", [](AnimationPlayer& p) { p.rewind("run"); }, true},
      {"play same", [](AnimationPlayer& p) { p.play("run"); }, true},
      {"play other", [](AnimationPlayer& p) { p.play("walk"); }, true},
      {"crossFade same", [](AnimationPlayer& p) { p.crossFade("run", 0.25f); }, true},
      {"crossFade other", [](AnimationPlayer& p) { p.crossFade("walk", 0.25f); }, true},
      {"crossFade and back", [](AnimationPlayer& p) { p.crossFade("walk", 0.25f), p.crossFade("run", 0.25f); }, true},
      {"stop clip", [](AnimationPlayer& p) { p.stop("run"); }, false},
      {"stop all", [](AnimationPlayer& p) { p.stop(); }, false},
      {"event on it", [](AnimationPlayer& p) { p.addEvent("run", 0.5f, "step"); }, false},
      {"event elsewhere", [](AnimationPlayer& p) { p.addEvent("walk", 0.5f, "step"); }, true},
      {"re-add shorter", [](AnimationPlayer& p) { p.addClip("run", 0.4f, WrapMode::Loop); }, true},
      {"re-add as Once", [](AnimationPlayer& p) { p.addClip("run", 1.1f, WrapMode::Once); }, false},
      {"new clip", [](AnimationPlayer& p) { p.addClip("kick", 0.5f, WrapMode::Once); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    AnimationPlayer small, large;
    for (int i = 0; i < 70; ++i) large.addClip("pad" + std::to_string(i), 1, WrapMode::Loop);
    for (AnimationPlayer* p : {&small, &large}) {
      p->addClip("run", 1.1f, WrapMode::Loop);
      p->addClip("walk", 0.7f, WrapMode::Loop);
      p->play("run");
    }
    // One counter for each player, so the row that adds an event to run also compares how often it
    // fires.
    int fired[2] = {0, 0};
    auto stepBoth = [&] {
      small.update(0.1f, [&](const std::string&, const std::string&) { ++fired[0]; });
      large.update(0.1f, [&](const std::string&, const std::string&) { ++fired[1]; });
      for (const char* name : {"run", "walk"}) {
        const ClipState &a = *small.clip(name), &b = *large.clip(name);
        EXPECT_EQ(a.time(), b.time()) << name;
        EXPECT_EQ(a.weight(), b.weight()) << name;
        EXPECT_EQ(a.enabled(), b.enabled()) << name;
      }
      EXPECT_EQ(fired[0], fired[1]);
      EXPECT_EQ(large.steadyClip(), nullptr);
    };
    for (int i = 0; i < 7; ++i) stepBoth();
    // Confirms that the small player really is on the short way before the change. Without this
    // the test could pass by comparing two full updates.
    ASSERT_NE(small.steadyClip(), nullptr);
    c.change(small);
    c.change(large);
    // Long enough for a 0.25 fade to finish, which takes three steps, and for an unchanged run to
    // wrap twice on its way from 0.7 to 3.2.
    for (int i = 0; i < 25; ++i) stepBoth();
    EXPECT_EQ(small.steadyClip() != nullptr, c.steadyAfter);
  }
}

}  // namespace
}  // namespace fb
