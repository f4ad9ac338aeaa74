// The outfield players: set-up, the controlled player's movement and actions, the kicks at
// their clip events, taking the ball on contact, pressing, attacking with the ball, waiting
// for a pass, the home spot that follows possession and the two bars over the controlled player.
#include "match/player.h"

#include "match/ball.h"
#include "match/core_game.h"
#include "match/goal_keeper.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/physics_scene.h"
#include "support/test_world.h"

namespace fb::test {
namespace {

constexpr const char* kHome = "PlayerTeam1";
constexpr const char* kAway = "OponentTeam";

struct Spot {
  const char* name;
  const char* tag;
  Vec3 at;
  float yaw = 0;
  const char* role = "DEFENDER";
};

// A pitch with the ball on the centre spot, the goal the computer side attacks at z = -20
// (its frame looking up the pitch), the computer side's keeper spot at z = 25 and the players.
std::string playerScene(const std::vector<Spot>& spots, bool camera = false) {
  Json core = {{"name", "InGame"},
               {"tag", "MainCamera"},
               {"position", {0, 9, -14}},
               {"rotation", {35, 0, 0}},
               {"components", {{{"type", "CoreGame"}, {"Ball", "Ball"}}}}};
  if (camera) core["components"].push_back({{"type", "Camera"}});
  Json objects = Json::array({
      core,
      {{"name", "Pitch"},
       {"position", {0, -0.5, 0}},
       {"components", {{{"type", "BoxCollider"}, {"size", {40, 1, 60}}}}}},
      {{"name", "Ball"},
       {"tag", "Ball"},
       {"position", {0, 0.11, 0}},
       {"components",
        {{{"type", "Rigidbody"}, {"mass", 0.43}},
         {{"type", "SphereCollider"}, {"radius", 0.11}},
         {{"type", "Ball"}, {"coreGame", "InGame"}}}}},
      {{"name", "HomeGoal"}, {"position", {0, 0, -20}}},
      {{"name", "Board"}, {"tag", "Scenary"}, {"position", {30, 0, 0}}, {"components", {{{"type", "BoxCollider"}}}}},
      {{"name", "AwayKeeper"},
       {"tag", "GoalKeeper_Opponent"},
       {"position", {0, 0, 25}},
       {"components", {{{"type", "GoalKeeper"}, {"enabled", false}, {"initial_Position", {0, 0, 25}}}}}},
  });
  for (const Spot& s : spots) {
    Json set = {{"type", s.role}};
    if (std::string(s.tag) == kAway) set["goalPosition"] = "HomeGoal";
    objects.push_back({{"prefab", "Player"},
                       {"name", s.name},
                       {"tag", s.tag},
                       {"position", {s.at.x, s.at.y, s.at.z}},
                       {"rotation", {0, s.yaw, 0}},
                       {"set", {{"", {{"Player", set}}}}}});
  }
  return Json{{"objects", objects}}.dump();
}

class PlayerTest : public World {
 protected:
  void build(const std::vector<Spot>& spots, bool camera = false) {
    load(playerScene(spots, camera));
    frames(1);
  }
  Ball& ball() { return comp<Ball>("Ball"); }
  CoreGame& core() { return comp<CoreGame>("InGame"); }
  Player& player(const char* name) { return comp<Player>(name); }
  Transform& at(const char* name) { return obj(name).transform; }
  const std::string& clip(const char* name) {
    static std::string current;
    current = player(name).animation()->currentClip();
    return current;
  }
  void selectable(const char* name) {
    player(name).timeToBeSelectable = -1;
    player(name).temporallyUnselectable = false;
  }
  // The user steers this player from now on.
  void control(const char* name) {
    selectable(name);
    player(name).state = Player_State::CONTROLLING;
    ball().inputPlayer = &obj(name);
    ball().lastCandidatePlayer = &obj(name);
  }
  // The ball at the player's feet, held by it.
  void give(const char* name) {
    Transform& t = at(name);
    ball().transform().setPosition(t.position() + t.forward() * 0.8f + Vec3(0, 0.11f, 0));
    ball().body()->setVelocity(Vec3(0));
    ball().owner = &obj(name);
  }
  Collision touchBy(const char* object, Vec3 point = Vec3(0), Vec3 normal = Vec3(0, 1, 0)) {
    Collision c;
    c.gameObject = &obj(object);
    c.collider = c.gameObject->getComponent<Collider>();
    c.contactCount = 1;
    c.contacts[0] = {point, normal};
    return c;
  }
  int sounds(const std::string& clip) {
    int n = 0;
    for (const AudioEvent& e : static_cast<RecordingAudio&>(engine->audio()).log()) n += e.clip == clip;
    return n;
  }
};

TEST_F(PlayerTest, StartSetsSpeedsByDifficultyClipsAndTheBodyMeasures) {
  struct Case {
    const char* saved;
    float attack, press;
  } cases[] = {{"Easy", 2.0f, 2.0f}, {"Medium", 5.0f, 4.5f}, {"Hard", 6.0f, 5.5f}};
  for (const Case& c : cases) {
    engine->prefs().setString("LevelOfDifficulty", c.saved);
    build({{"O1", kAway, {1, 0, 6}, 180}});
    Player& p = player("O1");
    EXPECT_EQ(p.speedOfOponentAttack, c.attack) << c.saved;
    EXPECT_EQ(p.speedOfOponent, c.press) << c.saved;
  }
  Player& p = player("O1");
  Animation& a = *p.animation();
  struct Speed {
    const char* clip;
    float speed;
  } speeds[] = {{"rest", 1},
                {"running", 0.7f},
                {"pass", 2},
                {"shoot", 1.5f},
                {"shoot2", 3},
                {"tackle", 2},
                {"retroceder_bucle", 1.5f},
                {"change-direction", 1.3f},
                {"walk", 1}};
  for (const Speed& s : speeds) EXPECT_FLOAT_EQ(a[s.clip]->speed(), s.speed) << s.clip;
  ASSERT_EQ(a["shoot2"]->events().size(), 1u);
  EXPECT_EQ(a["shoot2"]->events()[0].time(), 1.3f);
  EXPECT_EQ(a["shoot2"]->events()[0].handler(), "_eventShoot");
  EXPECT_EQ(a.currentClip(), "rest");
  EXPECT_EQ(p.headTransform.get(), &at("O1").findDeep("Bip001 Head")->gameObject());
  EXPECT_FLOAT_EQ(p.originalCapsuleHeight, 1.8f);
  EXPECT_FLOAT_EQ(p.radiusCapsule, 0.35f);
  EXPECT_EQ(p.initialPosition, Vec3(1, 0, 6));
  EXPECT_EQ(p.originalPosition, Vec3(1, 0, 6));
  EXPECT_GE(p.randomDistanceToShoot, 7.0f);
  EXPECT_LE(p.randomDistanceToShoot, 10.0f);
  ASSERT_NE(p.smoke.get(), nullptr);
  EXPECT_FALSE(p.smoke->isPlaying());
  EXPECT_EQ(p.goalKeeperOponent.get(), &comp<GoalKeeper>("AwayKeeper"));
}

TEST_F(PlayerTest, EveryPlayerIsUnselectableForItsFirstSecond) {
  build({{"H1", kHome, {0, 0, -5}}});
  EXPECT_TRUE(player("H1").temporallyUnselectable);
  frames(48);  // 0.98 s
  EXPECT_TRUE(player("H1").temporallyUnselectable);
  frames(2);
  EXPECT_FALSE(player("H1").temporallyUnselectable);
}

TEST_F(PlayerTest, TheControlledPlayerRunsWhereTheStickPointsSlowerWithTheBall) {
  float covered[2] = {};
  for (int withBall = 0; withBall < 2; ++withBall) {
    build({{"H1", kHome, {0, 0, -10}}});
    at("H1").setEulerAngles({0, 90, 0});  // already facing where the stick points
    control("H1");
    if (withBall) give("H1");
    engine->input.setAxis("Horizontal", 1);
    frames(50);
    Vec3 p = at("H1").position();
    covered[withBall] = p.x;
    EXPECT_NEAR(p.z, -10, 1e-3f);
    EXPECT_EQ(clip("H1"), "running");
    EXPECT_TRUE(player("H1").smoke->isPlaying());
  }
  EXPECT_GT(covered[0], 3.0f);
  EXPECT_NEAR(covered[1] / covered[0], 0.7f, 1e-3f);

  // Let go of the stick: a short glide, then standing.
  engine->input.setAxis("Horizontal", 0);
  frames(5);
  float gliding = at("H1").position().x;
  EXPECT_GT(gliding, covered[1]);
  frames(60);
  float still = at("H1").position().x;
  frames(10);
  EXPECT_EQ(at("H1").position().x, still);
  EXPECT_EQ(clip("H1"), "rest");
  EXPECT_FALSE(player("H1").smoke->isPlaying());
}

TEST_F(PlayerTest, AStickStraightBackTurnsThePlayerLeft) {
  build({{"H1", kHome, {0, 0, -10}}});
  control("H1");
  engine->input.setAxis("Vertical", -1);
  frames(1);
  EXPECT_LT(at("H1").forward().x, 0);
  frames(100);
  EXPECT_LT(at("H1").forward().z, -0.99f);  // it comes round to run back
}

TEST_F(PlayerTest, PassKicksTowardTheTeamMateBestInLineWithASpeedByDistance) {
  struct Case {
    float distance;
    float horizontal, up;
  } cases[] = {{3, 12.5f, 2}, {4, 12.5f, 2}, {6, 18.75f, 3}, {8, 25, 4}, {14, 25, 4}};
  for (const Case& c : cases) {
    // H2 is straight ahead at the given distance from the ball; H3 is nearer but off the line.
    build({{"H1", kHome, {0, 0, -10}}, {"H3", kHome, {-2, 0, -7}}, {"H2", kHome, {0, 0, -9.2f + c.distance}}});
    give("H1");
    Player_State before = player("H2").prevState;
    player("H1")._eventPass();
    Ball& b = ball();
    Vec3 v = b.body()->velocity();
    EXPECT_NEAR(glm::length(Vec2(v.x, v.z)), c.horizontal, 0.01f) << c.distance;
    EXPECT_NEAR(v.y, c.up, 1e-3f) << c.distance;
    EXPECT_FALSE(b.owner);
    EXPECT_EQ(b.inputPlayer.get(), &obj("H2"));
    EXPECT_TRUE(b.isPassing);
    EXPECT_EQ(b.passingDest.get(), &obj("H2"));
    EXPECT_EQ(player("H2").state, Player_State::WAITING_FOR_PASS);
    EXPECT_EQ(player("H2").prevState, before);  // written directly
  }
}

TEST_F(PlayerTest, APassWithNobodyInFrontLeavesTheBallLooseAndNobodyControlled) {
  build({{"H1", kHome, {0, 0, -10}}, {"H2", kHome, {0, 0, -14}}});
  give("H1");
  ball().inputPlayer = &obj("H1");
  player("H1")._eventPass();
  EXPECT_FALSE(ball().owner);
  EXPECT_FALSE(ball().inputPlayer);
  EXPECT_FALSE(ball().isPassing);
  EXPECT_EQ(ball().body()->velocity(), Vec3(0));
}

TEST_F(PlayerTest, TheKicksChangeNothingForAPlayerWhoNoLongerHoldsTheBall) {
  build({{"H1", kHome, {0, 0, -10}}, {"H2", kHome, {0, 0, -5}}});
  give("H2");
  player("H1").barPosition = 40;
  player("H1")._eventPass();
  player("H1")._eventTackle();
  player("H1")._eventShoot();
  EXPECT_EQ(ball().owner.get(), &obj("H2"));
  EXPECT_EQ(ball().body()->velocity(), Vec3(0));
  EXPECT_EQ(player("H1").barPosition, 0);  // only the bar is reset
}

TEST_F(PlayerTest, ThePassControlWithTheBallPassesAtTheClipsKick) {
  build({{"H1", kHome, {0, 0, -10}}, {"H2", kHome, {0, 0, -2}}});
  control("H1");
  give("H1");
  ball().timeShootButtonPressed = 0.3f;
  ball().pressiPhonePassButton = true;
  frames(1);
  Player& p = player("H1");
  EXPECT_EQ(p.state, Player_State::PASSING);
  EXPECT_FALSE(ball().pressiPhonePassButton);
  EXPECT_EQ(ball().timeShootButtonPressed, 0);
  EXPECT_TRUE(p.temporallyUnselectable);
  frames(11);  // the kick comes a quarter of a second into the clip
  EXPECT_EQ(ball().owner.get(), &obj("H1"));
  frames(2);
  EXPECT_FALSE(ball().owner);
  EXPECT_EQ(ball().inputPlayer.get(), &obj("H2"));
  EXPECT_EQ(sounds("pass"), 1);
  frames(8);  // the clip lasts 0.4 s
  EXPECT_EQ(p.state, Player_State::MOVE_AUTOMATIC);
}

TEST_F(PlayerTest, AShortHoldShootsShootALongOneShoot2AlwaysAtFullPower) {
  struct Case {
    int holdFrames;
    const char* clip;
  } cases[] = {{5, "shoot"}, {16, "shoot2"}};
  for (const Case& c : cases) {
    build({{"H1", kHome, {0, 0, -10}}});
    control("H1");
    give("H1");
    engine->input.setKey("x", true);
    frames(c.holdFrames);
    EXPECT_EQ(player("H1").barPosition, std::min(63, static_cast<int>(c.holdFrames * 0.02f * 128))) << c.clip;
    engine->input.setKey("x", false);
    frames(2);
    Player& p = player("H1");
    EXPECT_EQ(p.state, Player_State::SHOOTING) << c.clip;
    EXPECT_FALSE(ball().pressiPhoneShootButtonEnded);
    EXPECT_TRUE(p.animation()->IsPlaying(c.clip)) << c.clip;
    frames(25);
    EXPECT_FALSE(ball().owner) << c.clip;
    Vec3 v = ball().body()->velocity();
    EXPECT_NEAR(glm::length(Vec2(v.x, v.z)), 25, 1.0f) << c.clip;  // a step of friction after the kick
    EXPECT_EQ(p.barPosition, 0);
    frames(20);
    EXPECT_EQ(p.state, Player_State::MOVE_AUTOMATIC) << c.clip;
    EXPECT_EQ(ball().timeShootButtonPressed, 0);
  }
}

TEST_F(PlayerTest, ThePassControlWithoutTheBallSlidesEvenAtATeamMatesBall) {
  build({{"H1", kHome, {0, 0, -10}}, {"H2", kHome, {4, 0, -6}}});
  control("H1");
  give("H2");
  ball().pressiPhonePassButton = true;
  frames(1);
  Player& p = player("H1");
  EXPECT_EQ(p.state, Player_State::TACKLE);
  EXPECT_FALSE(ball().pressiPhonePassButton);
  EXPECT_EQ(sounds("skid"), 1);
  float z0 = at("H1").position().z;
  frames(1);
  float firstStep = at("H1").position().z - z0;
  frames(30);
  float z1 = at("H1").position().z;
  frames(1);
  float lateStep = at("H1").position().z - z1;
  EXPECT_GT(firstStep, 0.05f);
  EXPECT_LT(lateStep, firstStep / 3);  // the slide slows to a stop
  frames(5);
  // The end of the clip frees the ball whoever holds it; the user has the player back.
  EXPECT_EQ(p.state, Player_State::CONTROLLING);
  EXPECT_FALSE(ball().owner);
}

TEST_F(PlayerTest, AComputerTacklerWhoWinsTheBallClearsItHighAndPressesOn) {
  build({{"O1", kAway, {0, 0, 5}, 180}});
  Player& p = player("O1");
  p.state = Player_State::TACKLE;
  p.animation()->Play("tackle");
  p.stamina = 1.0f;
  ball().maxFlightHeight = 1e6f;  // this light ball would be flung far higher than a match allows
  give("O1");
  frames(14);  // the kick at a quarter of a second
  EXPECT_FALSE(ball().owner);
  Vec3 v = ball().body()->velocity();
  // The impulse on top of the slide's own push.
  EXPECT_LT(v.z, -25 / 0.43f + 1);
  EXPECT_GT(v.y, 20 / 0.43f - 1);
  EXPECT_LT(p.stamina, 1.0f);  // sliding is tiring for the computer side
  frames(25);
  EXPECT_EQ(p.state, Player_State::STOLE_BALL);
}

TEST_F(PlayerTest, TouchingALowBallTakesItAHighOneDoesNot) {
  struct Case {
    const char* who;
    Player_State state;
    float ballHeight;
    bool unselectable;
    bool taken;
    Player_State after;
  } cases[] = {
      {"H1", Player_State::CONTROLLING, 0.11f, false, true, Player_State::CONTROLLING},
      {"H1", Player_State::MOVE_AUTOMATIC, 0.54f, false, true, Player_State::MOVE_AUTOMATIC},
      {"H1", Player_State::MOVE_AUTOMATIC, 0.55f, false, false, Player_State::MOVE_AUTOMATIC},
      {"H1", Player_State::MOVE_AUTOMATIC, 0.11f, true, false, Player_State::MOVE_AUTOMATIC},
      {"O1", Player_State::STOLE_BALL, 0.11f, false, true, Player_State::OPONENT_ATTACK},
  };
  for (const Case& c : cases) {
    build({{"H1", kHome, {0, 0, -1}}, {"O1", kAway, {0, 0, 1}, 180}, {"H2", kHome, {0, 0, -8}}});
    give("H2");  // taken from whoever held it
    ball().isPassing = true;
    ball().transform().setPosition({0, c.ballHeight, 0});
    ball().transform().setEulerAngles({30, 40, 0});
    Player& p = player(c.who);
    p.state = c.state;
    p.temporallyUnselectable = c.unselectable;
    p.onContactStay(touchBy("Ball"));
    EXPECT_EQ(ball().owner.get(), c.taken ? &obj(c.who) : &obj("H2")) << c.who << " " << c.ballHeight;
    EXPECT_EQ(p.state, c.after) << c.who;
    EXPECT_EQ(ball().isPassing, c.unselectable) << c.who;
    if (c.taken) {
      EXPECT_EQ(ball().transform().rotation(), Quat(1, 0, 0, 0));
    }
    if (!c.unselectable) {
      EXPECT_EQ(core().lastTouched.get(), &obj(c.who));
    }
  }
}

TEST_F(PlayerTest, AReceiverStillWaitingFirstStopsWaitingAndTakesTheBallOnTheNextTouch) {
  build({{"H1", kHome, {0, 0, -1}}});
  Player& p = player("H1");
  selectable("H1");
  p.SetState(Player_State::MOVE_AUTOMATIC);
  p.SetState(Player_State::WAITING_FOR_PASS);  // as a keeper's throw does
  p.onContactStay(touchBy("Ball"));
  EXPECT_EQ(p.state, Player_State::MOVE_AUTOMATIC);
  EXPECT_EQ(p.prevState, Player_State::WAITING_FOR_PASS);
  EXPECT_FALSE(ball().owner);
  p.onContactStay(touchBy("Ball"));
  EXPECT_EQ(ball().owner.get(), &obj("H1"));
}

TEST_F(PlayerTest, TheFirstTouchOfAPassEndsItAndItsReceiverTakesItAtOnce) {
  build({{"H1", kHome, {0, 0, -6}}, {"H2", kHome, {0, 0, -1}}, {"O1", kAway, {0, 0, 1}, 180}});
  for (const char* n : {"H1", "H2", "O1"}) selectable(n);
  give("H1");
  player("H1")._eventPass();
  ASSERT_EQ(player("H2").state, Player_State::WAITING_FOR_PASS);
  // An unselectable opponent touching it still ends the pass and sends the receiver off.
  player("O1").temporallyUnselectable = true;
  player("O1").onContactStart(touchBy("Ball"));
  EXPECT_FALSE(ball().isPassing);
  EXPECT_FALSE(ball().passingDest);
  EXPECT_EQ(player("H2").state, Player_State::MOVE_AUTOMATIC);
  EXPECT_FALSE(ball().owner);

  give("H1");
  player("H1")._eventPass();
  player("H2").onContactStart(touchBy("Ball"));
  EXPECT_EQ(ball().owner.get(), &obj("H2"));
  EXPECT_EQ(player("H2").state, Player_State::MOVE_AUTOMATIC);
}

TEST_F(PlayerTest, ASlidingTacklerKnocksTheBallAheadButNotThroughABoardAndTakesIt) {
  struct Case {
    float boardAt;  // z of a board's near face; 0 for none
    float knockedTo;
  } cases[] = {{0, 1.0f}, {0.5f, 0.5f - 0.11f}};
  for (const Case& c : cases) {
    build({{"H1", kHome, {0, 0, -1}}});
    if (c.boardAt > 0) {
      at("Board").setPosition({0, 0.5f, c.boardAt + 0.5f});
      frames(1);
    }
    Player& p = player("H1");
    selectable("H1");
    p.state = Player_State::TACKLE;
    at("H1").setRotation(Quat(1, 0, 0, 0));
    ball().transform().setPosition({0, 0.11f, 0});
    p.onContactStay(touchBy("Ball"));
    EXPECT_NEAR(ball().transform().position().z, c.knockedTo, 1e-3f) << c.boardAt;
    EXPECT_EQ(ball().owner.get(), &obj("H1"));
    EXPECT_EQ(p.state, Player_State::TACKLE);
  }
}

TEST_F(PlayerTest, RunningIntoScenaryStopsThePlayerAndLosesTheBallPlayersOnlyPush) {
  build({{"H1", kHome, {0, 0, -10}}, {"H2", kHome, {0.6f, 0, -10}}});
  Player& p = player("H1");
  give("H1");
  // A contact 0.3 from the capsule's axis, the normal pointing back at the player.
  Vec3 point{0.3f, 0.9f, -10};
  p.currentAcceleration = 0;
  p.onContactStart(touchBy("H2", point, {-1, 0, 0}));
  EXPECT_EQ(at("H1").position(), Vec3(0, 0, -10));  // standing still: not pushed
  p.currentAcceleration = 0.5f;
  p.onContactStart(touchBy("H2", point, {-1, 0, 0}));
  EXPECT_NEAR(at("H1").position().x, -(0.35f - 0.3f + 0.1f), 1e-5f);
  EXPECT_EQ(ball().owner.get(), &obj("H1"));
  EXPECT_EQ(p.currentAcceleration, 0.5f);
  p.onContactStart(touchBy("Board", point, {-1, 0, 0}));
  EXPECT_EQ(p.currentAcceleration, 0);
  EXPECT_FALSE(ball().owner);
  // Still touching the board: stepped out again, moving or not, so nobody goes through it.
  float x = at("H1").position().x;
  p.onContactStay(touchBy("Board", {x + 0.3f, 0.9f, -10}, {-1, 0, 0}));
  EXPECT_NEAR(at("H1").position().x, x - 0.15f, 1e-5f);
  x = at("H1").position().x;
  p.onContactStay(touchBy("H2", point, {-1, 0, 0}));
  EXPECT_EQ(at("H1").position().x, x);  // another player only at the first touch
}

TEST_F(PlayerTest, APresserHoldsOffGoalSideThenGoesForTheBallAndTackles) {
  build({{"H1", kHome, {0, 0, 0}}, {"O1", kAway, {0, 0, 12}, 180}});
  control("H1");
  give("H1");
  selectable("O1");
  Player& o = player("O1");
  o.stamina = 0.8f;
  frames(200);
  // 4 units from the carrier toward the keeper it defends, waiting.
  EXPECT_EQ(o.state, Player_State::STOLE_BALL);
  EXPECT_NEAR(at("O1").position().z, 4.0f, 1.5f);  // whole-unit rounding of its own spot
  EXPECT_EQ(o.currentAcceleration, 0);
  EXPECT_EQ(clip("O1"), "alert");
  EXPECT_GE(o.stamina, 1.0f);  // getting its breath back
  EXPECT_NEAR(o.dirGeneral.z, 1.0f, 1e-5f);
  float waited = 0;
  bool tackled = false;
  for (int i = 0; i < 300 && !tackled; ++i) {
    waited = std::max(waited, o.timeToWaitStole);
    frames(1);
    tackled = o.state == Player_State::TACKLE;
  }
  EXPECT_TRUE(tackled);
  EXPECT_GT(waited, 3.0f);  // it went in only after holding off
  EXPECT_LT(at("O1").position().z, 2.0f);
}

TEST_F(PlayerTest, AComputerCarrierPassesShootsOrRunsByWhereItIs) {
  struct Case {
    const char* what;
    float z;
    bool mateAhead;
    float timeToPass;
    Player_State expected;
    Player_State prev;
  } cases[] = {
      {"timer, nobody ahead", 0, false, 0.01f, Player_State::OPONENT_ATTACK, Player_State::PREPARE_TO_KICK_OFF},
      {"timer, mate ahead", 0, true, 0.01f, Player_State::PASSING, Player_State::PREPARE_TO_KICK_OFF},
      {"past the goal line", -19.5f, false, 5, Player_State::PASSING, Player_State::OPONENT_ATTACK},
      {"in range", -12, false, 5, Player_State::SHOOTING, Player_State::PREPARE_TO_KICK_OFF},
      {"too close to shoot", -16.5f, false, 5, Player_State::OPONENT_ATTACK, Player_State::PREPARE_TO_KICK_OFF},
  };
  for (const Case& c : cases) {
    std::vector<Spot> spots = {{"O1", kAway, {0, 0, c.z}, 180}};
    if (c.mateAhead) spots.push_back({"O2", kAway, {3, 0, c.z - 8}, 180});
    build(spots);
    Player& p = player("O1");
    at("O1").setEulerAngles({0, 180, 0});  // facing the goal it attacks
    give("O1");
    p.state = Player_State::OPONENT_ATTACK;
    p.timeToPass = c.timeToPass;
    p.randomDistanceToShoot = 10;
    frames(1);
    EXPECT_EQ(p.state, c.expected) << c.what;
    EXPECT_EQ(p.prevState, c.prev) << c.what;
    if (c.expected == Player_State::SHOOTING) {
      EXPECT_TRUE(p.temporallyUnselectable);
      EXPECT_NE(p.randomDistanceToShoot, 10.0f);
      EXPECT_TRUE(p.animation()->IsPlaying(p.randomDistanceToShoot > 8 ? "shoot2" : "shoot"));
    }
    if (c.expected == Player_State::PASSING) {
      EXPECT_TRUE(p.animation()->IsPlaying("pass")) << c.what;
    }
  }
}

TEST_F(PlayerTest, AWaitingReceiverTurnsToTheBallAndGivesUpWhenItsBudgetRunsOut) {
  build({{"H1", kHome, {5, 0, -5}}});
  Player& p = player("H1");
  p.state = Player_State::WAITING_FOR_PASS;
  frames(74);  // 1.48 s of the first 1.5 s budget
  EXPECT_EQ(p.state, Player_State::WAITING_FOR_PASS);
  Vec3 toBall = glm::normalize(Vec3(-5, 0, 5));
  EXPECT_GT(glm::dot(at("H1").forward(), toBall), 0.9999f);  // faces the ball and stays there
  frames(2);
  EXPECT_EQ(p.state, Player_State::MOVE_AUTOMATIC);
  EXPECT_EQ(p.timeToFinishWaitForPass, 10.0f);
  // A wait ended by a touch keeps what was left for the next one.
  p.state = Player_State::WAITING_FOR_PASS;
  frames(25);
  p.onContactStay(touchBy("Ball"));
  EXPECT_NE(p.state, Player_State::WAITING_FOR_PASS);
  EXPECT_NEAR(p.timeToFinishWaitForPass, 9.5f, 1e-4f);
}

TEST_F(PlayerTest, HomeSpotsFollowTheirSidesCarrierByRoleWhileFresh) {
  build({{"H1", kHome, {0, 0, -3}},
         {"H2", kHome, {-4, 0, -8}, 0, "DEFENDER"},
         {"O1", kAway, {0, 0, 4}, 180},
         {"O2", kAway, {3, 0, 8}, 180, "DEFENDER"},
         {"O3", kAway, {-3, 0, 8}, 180, "MIDDLER"},
         {"O4", kAway, {0, 0, 12}, 180, "ATTACKER"}});
  for (const char* n : {"H1", "H2", "O1", "O2", "O3", "O4"}) player(n).temporallyUnselectable = true;
  give("O1");  // facing -z
  player("O1").state = Player_State::OPONENT_ATTACK;
  player("O4").stamina = 0.5f;
  frames(1);
  float carrier = at("O1").position().z;
  EXPECT_NEAR(player("O2").initialPosition.z, carrier + 2, 1e-4f);
  EXPECT_NEAR(player("O3").initialPosition.z, carrier - 2, 1e-4f);
  EXPECT_EQ(player("O4").initialPosition.z, 12.0f);  // too tired to push up
  EXPECT_EQ(player("H2").initialPosition, Vec3(-4, 0, -8));
  give("H1");
  frames(1);
  // The human side ignores its roles: everybody goes 5 ahead of the carrier.
  EXPECT_EQ(player("H2").type, TypePlayer::ATTACKER);
  EXPECT_NEAR(player("H2").initialPosition.z, at("H1").position().z + 5, 1e-3f);
  EXPECT_EQ(player("H2").initialPosition.x, -4.0f);
  EXPECT_EQ(player("O2").initialPosition, Vec3(3, 0, 8));
  // A carrier of another tag is nobody's teammate, however few the characters it differs in, at
  // the start, in the middle or at the end, or however long it is.
  for (const char* tag : {"XlayerTeam1", "PlayeXTeam1", "PlayerTeam2", "PlayerTeam11", "Player"}) {
    SCOPED_TRACE(tag);
    obj("H1").tag = tag;
    frames(1);
    EXPECT_EQ(player("H2").initialPosition, Vec3(-4, 0, -8));
    obj("H1").tag = kHome;
    frames(1);
    EXPECT_NE(player("H2").initialPosition.z, -8.0f);
  }
  // A human given a role again is an attacker again from the next late step; the other side
  // keeps its roles.
  player("H2").type = TypePlayer::MIDDLER;
  frames(1);
  EXPECT_EQ(player("H2").type, TypePlayer::ATTACKER);
  EXPECT_EQ(player("O2").type, TypePlayer::DEFENDER);
  EXPECT_EQ(player("O3").type, TypePlayer::MIDDLER);
}

TEST_F(PlayerTest, AfterEachFramePlayersStandUprightAtTheirHeightAndWatchTheBall) {
  build({{"H1", kHome, {0, 0, -6}}, {"H2", kHome, {0, 0, 6}}});
  // H2 turns its back on the ball and stays so.
  player("H2").state = Player_State::CELEBRATION;
  at("H2").setRotation(Quat(1, 0, 0, 0));
  Transform& behind = *at("H2").findDeep("Bip001 Head");
  behind.setRotation(Quat(1, 0, 0, 0));
  at("H1").setPosition({0, 0.4f, -6});
  at("H1").setEulerAngles({12, 0, 7});
  frames(1);
  EXPECT_EQ(at("H1").position().y, 0.0f);
  Vec3 e = at("H1").eulerAngles();
  EXPECT_NEAR(e.x, 0, 1e-3f);
  EXPECT_NEAR(e.z, 0, 1e-3f);
  frames(1);
  Transform& head = *at("H1").findDeep("Bip001 Head");
  Vec3 lookAt = glm::normalize(ball().transform().position() + Vec3(0, 1, 0) - head.position());
  EXPECT_GT(glm::dot(head.forward(), lookAt), 0.9999f);
  EXPECT_EQ(behind.rotation(), Quat(1, 0, 0, 0));  // the ball behind: the head is left alone
}

// The late step levels a tilt about either axis alone, and leaves a turn about the vertical, even
// one whose zero tilt terms carry a minus sign, bit for bit as it is.
TEST_F(PlayerTest, ATiltAboutEitherAxisAloneIsLevelledASignedZeroOneIsNoTilt) {
  const struct Case {
    const char* what;
    Quat turn;
    bool levelled;
  } cases[] = {
      {"pitch alone", glm::angleAxis(glm::radians(10.0f), kRight), true},
      {"roll alone", glm::angleAxis(glm::radians(-8.0f), kForward), true},
      {"yaw, tilt terms -0", Quat(0.8f, -0.0f, 0.6f, -0.0f), false},
  };
  for (const Case& c : cases) {
    build({{"H1", kHome, {0, 0, -6}}});
    player("H1").state = Player_State::CELEBRATION;  // stands still
    at("H1").setLocalRotation(c.turn);
    frames(1);
    const Quat after = at("H1").localRotation();
    if (c.levelled) {
      EXPECT_NEAR(at("H1").eulerAngles().x, 0, 1e-3f) << c.what;
      EXPECT_NEAR(at("H1").eulerAngles().z, 0, 1e-3f) << c.what;
    } else {
      EXPECT_TRUE(sameBits(after, c.turn)) << c.what;
    }
  }
}

// Before kick-off a player faces the ball on the level; the turn is not worked out again while
// nothing moved, so whatever moves the ball or the player, or turns the player, must be seen.
TEST_F(PlayerTest, BeforeKickOffAPlayerKeepsFacingTheBallWhateverMoves) {
  const struct Case {
    const char* what;
    Vec3 ballTo, playerTo;
    float turnBy;
  } cases[] = {
      {"nothing moves", {0, 0.11f, 0}, {3, 0, -6}, 0},
      {"the ball moves", {-4, 0.11f, 2}, {3, 0, -6}, 0},
      {"the player moves", {0, 0.11f, 0}, {-5, 0, -3}, 0},
      {"the player is turned away", {0, 0.11f, 0}, {3, 0, -6}, 120},
  };
  for (const Case& c : cases) {
    build({{"H1", kHome, {3, 0, -6}}});
    ASSERT_EQ(player("H1").state, Player_State::PREPARE_TO_KICK_OFF) << c.what;
    frames(1);
    ball().transform().setPosition(c.ballTo);
    ball().body()->setVelocity(Vec3(0));
    at("H1").setPosition(c.playerTo);
    if (c.turnBy != 0) at("H1").rotate(Vec3(0, c.turnBy, 0));
    frames(1);
    Vec3 toBall = ball().transform().position() - at("H1").position();
    toBall.y = 0;
    EXPECT_GT(glm::dot(at("H1").forward(), glm::normalize(toBall)), 0.9999f) << c.what;
  }
}

TEST_F(PlayerTest, GaitAndIdleClipsGoByStamina) {
  struct Case {
    float stamina;
    float z;
    const char* clip;
  } cases[] = {{0.45f, -15, "runtired"}, {0.55f, -15, "running"}, {0.55f, -3, "tired"}, {0.65f, -3, "rest"}};
  for (const Case& c : cases) {
    build({{"H1", kHome, {0, 0, c.z}}});
    player("H1").state = Player_State::MOVE_AUTOMATIC;
    player("H1").stamina = c.stamina;
    frames(20);
    EXPECT_EQ(clip("H1"), c.clip) << c.stamina << " at " << c.z;
  }
}

// The gait is asked for every frame; a clip asked for again while it still fades out must fade
// back in, not be taken for the one already playing.
TEST_F(PlayerTest, AGaitAskedForAgainWhileFadingOutFadesBackIn) {
  build({{"H1", kHome, {0, 0, -15}}});
  player("H1").state = Player_State::MOVE_AUTOMATIC;
  player("H1").stamina = 0.55f;
  frames(20);
  ASSERT_EQ(clip("H1"), "running");
  player("H1").stamina = 0.45f;
  frames(2);
  ASSERT_EQ(clip("H1"), "runtired");
  player("H1").stamina = 0.55f;
  frames(1);
  EXPECT_EQ(clip("H1"), "running");
}

// The player keeps its clips' states between frames; clips added to its animation later (which
// may move every state) must not leave it stepping stale ones.
TEST_F(PlayerTest, ClipsAddedLaterLeaveTheGaitAndItsPaceOnTheRightClips) {
  build({{"H1", kHome, {0, 0, -15}}});
  Player& p = player("H1");
  p.state = Player_State::MOVE_AUTOMATIC;
  p.stamina = 0.55f;
  frames(20);
  ASSERT_EQ(clip("H1"), "running");
  AnimationPlayer& anim = p.animation()->player();
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(anim.addClip("extra" + std::to_string(i), 1.0f));
  ASSERT_NE(anim.clip("running")->speed(), 0.7f);
  p.stamina = 0.45f;
  frames(2);
  EXPECT_EQ(clip("H1"), "runtired");
  // From a standstill the running clip's pace is its slowest.
  p.currentAcceleration = 0;
  frames(1);
  EXPECT_EQ(anim.clip("running")->speed(), 0.7f);
}

TEST_F(PlayerTest, AtFullTimeOnlyTheWinnersCelebrateAndEverybodyStops) {
  struct Case {
    int home, away;
    bool homeWin, awayWin;
  } cases[] = {{1, 0, true, false}, {0, 2, false, true}, {1, 1, false, false}};
  for (const Case& c : cases) {
    build({{"H1", kHome, {0, 0, -15}}, {"O1", kAway, {0, 0, 15}, 180}});
    player("H1").state = player("O1").state = Player_State::MOVE_AUTOMATIC;
    frames(10);
    core().end = true;
    core().score_local = c.home;
    core().score_visiting = c.away;
    Vec3 h = at("H1").position(), o = at("O1").position();
    frames(10);
    EXPECT_EQ(clip("H1") == "win", c.homeWin) << c.home << "-" << c.away;
    EXPECT_EQ(clip("O1") == "win", c.awayWin) << c.home << "-" << c.away;
    EXPECT_EQ(at("H1").position(), h);
    EXPECT_EQ(at("O1").position(), o);
  }
}

// The shot's power is measured the same whether anyone watches or not: a hold, a release and
// a second, short hold by the same player give the same widths frame by frame and the same clips.
TEST_F(PlayerTest, AnUndrawnRunMeasuresTheShotAsADrawnOne) {
  std::vector<int> widths[2];
  std::vector<std::string> clips[2];
  const bool drawnRuns[] = {true, false};
  for (int run = 0; run < 2; ++run) {
    engine.reset();
    EngineConfig cfg;
    cfg.drawn = drawnRuns[run];
    engine = std::make_unique<Engine>(std::move(cfg));
    build({{"H1", kHome, {0, 0, -10}}}, true);
    control("H1");
    give("H1");
    const int holds[] = {18, 6};
    for (int hold : holds) {
      engine->input.setKey("x", true);
      for (int i = 0; i < hold; ++i) {
        frames(1);
        widths[run].push_back(player("H1").barPosition);
      }
      engine->input.setKey("x", false);
      frames(2);
      clips[run].push_back(player("H1").animation()->IsPlaying("shoot2") ? "shoot2" : "shoot");
      widths[run].push_back(player("H1").barPosition);
      frames(60);  // the clip runs out and the player is free again
      control("H1");
      give("H1");
    }
  }
  EXPECT_EQ(widths[0], widths[1]);
  EXPECT_EQ(clips[0], clips[1]);
  EXPECT_EQ(clips[0], (std::vector<std::string>{"shoot2", "shoot"}));
}

TEST_F(PlayerTest, TheBarsSitOverTheControlledPlayersHeadWithAColourByStamina) {
  build({{"H1", kHome, {0, 0, -6}}}, true);
  control("H1");
  give("H1");
  Gui& gui = engine->gui;
  Player& p = player("H1");
  Camera& camera = comp<Camera>("InGame");
  Vec3 head = at("H1").findDeep("Bip001 Head")->position();
  engine->input.setKey("x", true);
  frames(3);
  ASSERT_EQ(gui.rects().size(), 2u);
  const GuiRect& power = gui.rects()[0];
  Vec3 over = camera.worldToScreenPoint(head + Vec3(0, 0.8f, 0), gui.screen);
  EXPECT_NEAR(power.rect.x, over.x - 30, 1e-3f);
  EXPECT_NEAR(power.rect.y, over.y, 1e-3f);
  EXPECT_EQ(power.rect.z, 5.0f);  // last pass's width: int(0.04 s x 128)
  EXPECT_EQ(power.rect.w, 10.0f);
  EXPECT_EQ(power.texture, "Textures/bar_power");
  EXPECT_EQ(p.barPosition, 7);

  struct Case {
    float stamina;
    Color expected;
  } cases[] = {{0.8f, {0, 1, 0, 1}}, {0.7f, {0, 1, 0, 1}}, {0.5f, {1, 1, 0, 1}},
               {0.4f, {1, 1, 0, 1}}, {0.3f, {1, 0, 0, 1}}, {0.7f, {1, 0, 0, 1}}};
  for (const Case& c : cases) {
    p.stamina = c.stamina;
    gui.beginFrame();
    p.onGui();
    ASSERT_EQ(gui.rects().size(), 2u);
    const GuiRect& bar = gui.rects()[1];
    EXPECT_EQ(bar.tint, c.expected) << c.stamina;  // 0.4 and 0.7 keep the colour they had
    EXPECT_EQ(bar.rect.z, static_cast<float>(static_cast<int>(c.stamina * 64))) << c.stamina;
    EXPECT_EQ(bar.rect.w, 4.0f);
    Vec3 top = camera.worldToScreenPoint(head + Vec3(0, 1, 0), gui.screen);
    EXPECT_NEAR(bar.rect.y, top.y, 1e-3f);
  }

  // Without a camera nothing is drawn, but the hold still sets the bar that picks the shot.
  engine->input.clear();
  build({{"H1", kHome, {0, 0, -6}}});
  control("H1");
  give("H1");
  engine->input.setKey("x", true);
  frames(20);
  EXPECT_TRUE(gui.rects().empty());
  EXPECT_GT(player("H1").barPosition, 32);
}

}  // namespace
}  // namespace fb::test
