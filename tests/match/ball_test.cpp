// The ball as the hub of possession: the user's input and shoot-hold timing, the half-second
// re-selection of the controlled player, the opposing presser, carrying and pass steering,
// what its contacts do, its shadow and the selection marker.
#include "match/ball.h"

#include "match/core_game.h"
#include "match/goal_keeper.h"
#include "match/player.h"
#include "platform/audio.h"
#include "platform/physics_scene.h"
#include "state/saved_keys.h"
#include "support/test_world.h"

namespace fb::test {
namespace {

constexpr float kTick = 0.125f;  // exact in binary, so half-second counts land on frame edges

struct Spot {
  const char* name;
  const char* tag;
  Vec3 at;
};

// The ball at the centre spot, a controller whose stick axes are world x and z, the shadow,
// the marker, the away keeper and the given players.
std::string ballScene(std::initializer_list<Spot> spots) {
  Json objects = Json::array({
      {{"name", "InGame"},
       {"tag", "MainCamera"},
       {"position", {0, 9, -14}},
       {"rotation", {35, 0, 0}},
       {"components", {{{"type", "CoreGame"}, {"Ball", "Ball"}}}}},
      {{"name", "Pitch"},
       {"position", {0, -0.5, 0}},
       {"components", {{{"type", "BoxCollider"}, {"size", {40, 1, 60}}}}}},
      {{"name", "Ball"},
       {"tag", "Ball"},
       {"position", {0, 0.11, 0}},
       {"components",
        {{{"type", "Rigidbody"}, {"mass", 0.43}},
         {{"type", "SphereCollider"}, {"radius", 0.11}},
         {{"type", "Ball"}, {"coreGame", "InGame"}},
         {{"type", "AudioSource"}, {"clip", "kick"}}}}},
      {{"name", "ShadowBall"}, {"tag", "ShadowBall"}},
      {{"name", "Selector"},
       {"tag", "PlayerSelected"},
       {"position", {0, 0.05, 50}},
       {"components", {{{"type", "RotateSelector"}}}}},
      {{"name", "Board"}, {"tag", "Scenary"}, {"position", {30, 0, 0}}, {"components", {{{"type", "BoxCollider"}}}}},
      {{"name", "GoalKeeper"},
       {"tag", "GoalKeeper_Opponent"},
       {"position", {0, 0, 25}},
       {"components", {{{"type", "GoalKeeper"}, {"enabled", false}, {"initial_Position", {0, 0, 25}}}}}},
  });
  for (const Spot& s : spots)
    objects.push_back({{"prefab", "Player"}, {"name", s.name}, {"tag", s.tag}, {"position", {s.at.x, s.at.y, s.at.z}}});
  return Json{{"objects", objects}}.dump();
}

class BallTest : public World {
 protected:
  void build(std::initializer_list<Spot> spots) { load(ballScene(spots)); }
  Ball& ball() { return comp<Ball>("Ball"); }
  Player& player(const char* name) { return comp<Player>(name); }
  // Past the first unselectable second.
  void selectable(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      player(n).timeToBeSelectable = -1;
      player(n).temporallyUnselectable = false;
    }
  }
  Collision touch(const char* object, Vec3 normal, Vec3 relativeVelocity = Vec3(0)) {
    Collision c;
    c.gameObject = &obj(object);
    c.collider = c.gameObject->getComponent<Collider>();
    c.contactCount = 1;
    c.contacts[0] = {ball().transform().position(), normal};
    c.relativeVelocity = relativeVelocity;
    return c;
  }
};

TEST_F(BallTest, ButtonsKeysAndLatchesAllCountAsPassAndShoot) {
  build({});
  struct Case {
    const char* what;
    const char* key;
    const char* button;
    bool passLatch, shootLatch;
    bool pass, shoot;
  } cases[] = {
      {"key z", "z", nullptr, false, false, true, false},
      {"Fire1 held", nullptr, "Fire1", false, false, true, false},
      {"pass latch", nullptr, nullptr, true, false, true, false},
      {"key x", "x", nullptr, false, false, false, true},
      {"Fire2 held", nullptr, "Fire2", false, false, false, true},
      {"shoot latch", nullptr, nullptr, false, true, false, true},
      {"nothing", nullptr, nullptr, false, false, false, false},
  };
  for (const Case& c : cases) {
    engine->input.clear();
    if (c.key) engine->input.setKey(c.key, true);
    if (c.button) engine->input.setButton(c.button, true);
    ball().pressiPhonePassButton = c.passLatch;
    ball().pressiPhoneShootButton = c.shootLatch;
    frames(1);
    EXPECT_EQ(ball().bPassButton, c.pass) << c.what;
    EXPECT_EQ(ball().bShootButton, c.shoot) << c.what;
  }
}

TEST_F(BallTest, TheShootHoldIsTimedAndItsReleaseLatchesOnlyForTheSameHolder) {
  build({{"H1", "PlayerTeam1", {0, 0, -5}}, {"H2", "PlayerTeam1", {5, 0, -5}}});
  Ball& b = ball();
  // Released with nobody holding and nobody recorded: the latch is set all the same.
  engine->input.setKey("x", true);
  frames(1, kTick);
  EXPECT_EQ(b.playerPressing(), nullptr);
  engine->input.setKey("x", false);
  frames(1, kTick);
  EXPECT_TRUE(b.pressiPhoneShootButtonEnded);
  b.pressiPhoneShootButtonEnded = false;

  b.owner = &obj("H1");
  engine->input.setKey("x", true);
  frames(3, kTick);
  EXPECT_FLOAT_EQ(b.timeShootButtonPressed, 3 * kTick);
  EXPECT_EQ(b.playerPressing(), &obj("H1"));
  engine->input.setKey("x", false);
  frames(1, kTick);
  EXPECT_EQ(b.timeShootButtonPressed, 0);
  EXPECT_TRUE(b.pressiPhoneShootButtonEnded);

  b.pressiPhoneShootButtonEnded = false;
  engine->input.setButton("Fire2", true);
  frames(1, kTick);
  b.owner = &obj("H2");  // the ball changes hands before the release
  engine->input.setButton("Fire2", false);
  frames(1, kTick);
  EXPECT_FALSE(b.pressiPhoneShootButtonEnded);
}

TEST_F(BallTest, ControlGoesToTheNearestSelectablePlayerEveryHalfSecondOnly) {
  // H2 and H3 are equally near: the earlier one wins.
  build({{"H1", "PlayerTeam1", {0, 0, -6}}, {"H2", "PlayerTeam1", {0, 0, -3}}, {"H3", "PlayerTeam1", {-3, 0, 0}}});
  Ball& b = ball();
  Vec3 markerAtStart = obj("Selector").transform.position();
  frames(4, kTick);  // 0.5 s is not more than half a second
  EXPECT_FALSE(b.inputPlayer);
  frames(1, kTick);  // first tick: everybody is still in their first unselectable second
  EXPECT_FALSE(b.inputPlayer);
  EXPECT_EQ(b.timeToSelectAgain, 0);
  EXPECT_EQ(obj("Selector").transform.position(), markerAtStart);
  frames(5, kTick);  // the second tick comes after that second
  EXPECT_EQ(b.inputPlayer.get(), &obj("H2"));
  EXPECT_EQ(b.lastCandidatePlayer.get(), &obj("H2"));
  EXPECT_EQ(b.timeToSelectAgain, 0);  // restarted from 0, not from the excess
  Vec3 marker = obj("Selector").transform.position();
  Vec3 h2 = obj("H2").transform.position();
  EXPECT_NEAR(marker.x, h2.x, 1e-4f);
  EXPECT_NEAR(marker.y, h2.y + 0.1f, 1e-4f);
  EXPECT_NEAR(marker.z, h2.z, 1e-4f);
  frames(1, kTick);
  EXPECT_EQ(player("H2").state, Player_State::CONTROLLING);
  EXPECT_EQ(player("H2").prevState, Player_State::CONTROLLING);  // set again every frame

  // Between ticks a nearer player changes nothing; at the tick it takes over.
  obj("H3").transform.setPosition({-1, 0, 0});
  frames(3, kTick);
  EXPECT_EQ(b.inputPlayer.get(), &obj("H2"));
  frames(1, kTick);
  EXPECT_EQ(b.inputPlayer.get(), &obj("H3"));
}

TEST_F(BallTest, AControlledPlayerBusyWithAnActionKeepsItsState) {
  build({{"H1", "PlayerTeam1", {0, 0, -3}}});
  selectable({"H1"});
  const Player_State busy[] = {Player_State::PASSING,          Player_State::SHOOTING, Player_State::PICK_BALL,
                               Player_State::CHANGE_DIRECTION, Player_State::TACKLE,   Player_State::WAITING_FOR_PASS};
  for (Player_State s : busy) {
    ball().inputPlayer = &obj("H1");
    ball().lastCandidatePlayer = &obj("H1");
    player("H1").state = s;
    ball().ActivateNearestPlayer();
    EXPECT_EQ(player("H1").state, s) << static_cast<int>(s);
  }
  player("H1").state = Player_State::MOVE_AUTOMATIC;
  ball().ActivateNearestPlayer();
  EXPECT_EQ(player("H1").state, Player_State::CONTROLLING);
}

TEST_F(BallTest, TheNearestFreeOpponentPressesAndTheOthersFallBack) {
  build({{"O1", "OponentTeam", {0, 0, 2}},
         {"O2", "OponentTeam", {0, 0, 6}},
         {"O3", "OponentTeam", {2, 0, 0}},
         {"O4", "OponentTeam", {0, 0, 1}},
         {"H1", "PlayerTeam1", {0, 0, -8}}});
  frames(1);
  selectable({"O1", "O2", "O3", "O4"});
  player("O4").state = Player_State::WAITING_FOR_PASS;  // nearest, but waiting for a pass
  Ball& b = ball();
  b.ActivateNearestOponent();
  EXPECT_EQ(player("O1").state, Player_State::STOLE_BALL);  // ties with O3, comes first
  EXPECT_EQ(player("O1").prevState, Player_State::MOVE_AUTOMATIC);
  EXPECT_EQ(player("O2").state, Player_State::MOVE_AUTOMATIC);
  EXPECT_EQ(player("O3").state, Player_State::MOVE_AUTOMATIC);
  EXPECT_EQ(player("O4").state, Player_State::WAITING_FOR_PASS);

  // The human side holding the ball changes nothing; an opponent holding it stops the rewrite.
  b.owner = &obj("H1");
  player("O2").temporallyUnselectable = true;
  player("O2").state = Player_State::PREPARE_TO_KICK_OFF;
  b.ActivateNearestOponent();
  EXPECT_EQ(player("O1").state, Player_State::STOLE_BALL);
  EXPECT_EQ(player("O2").state, Player_State::PREPARE_TO_KICK_OFF);  // unselectable: left alone
  b.owner = &obj("O3");
  player("O1").state = Player_State::OPONENT_ATTACK;
  b.ActivateNearestOponent();
  EXPECT_EQ(player("O1").state, Player_State::OPONENT_ATTACK);
}

TEST_F(BallTest, AHeldBallIsCarriedAtTheFeetUnlessAKeeperOrATacklerHoldsIt) {
  struct Case {
    const char* what;
    const char* owner;
    Player_State state;
    float acceleration;
    bool carried, rolled;
  } cases[] = {
      {"running holder", "H1", Player_State::CONTROLLING, 0.5f, true, true},
      {"standing holder", "H1", Player_State::CONTROLLING, 0.0f, true, false},
      {"tackling holder", "H1", Player_State::TACKLE, 0.5f, false, false},
      {"keeper", "GoalKeeper", Player_State::CONTROLLING, 0.5f, false, false},
  };
  for (const Case& c : cases) {
    build({{"H1", "PlayerTeam1", {0, 0, -2}}});
    frames(1);
    Player& h1 = player("H1");
    h1.temporallyUnselectable = true;  // keeps it from taking the ball by touch
    h1.state = c.state;
    h1.currentAcceleration = c.acceleration;
    obj("H1").transform.setRotation(Quat(1, 0, 0, 0));
    Ball& b = ball();
    b.transform().setRotation(Quat(1, 0, 0, 0));
    b.body()->setAngularVelocity({3, 0, 0});
    b.owner = &obj(c.owner);
    b.onPhysicsStep();
    Vec3 p = b.transform().position();
    // The target is 0.8 in front of the holder's feet: a fifth of the way there per step.
    EXPECT_NEAR(p.z, c.carried ? 0.2f * -1.2f : 0.0f, 1e-4f) << c.what;
    EXPECT_NEAR(p.y, 0.11f, 1e-4f) << c.what;
    float turned = angleBetween(b.transform().up(), kUp);
    EXPECT_NEAR(turned, c.rolled ? 10.0f : 0.0f, 0.01f) << c.what;
    if (c.carried && !c.rolled) {
      EXPECT_EQ(b.body()->angularVelocity(), Vec3(0)) << c.what;
    }
    EXPECT_FLOAT_EQ(comp<CapsuleCollider>("H1").height, c.carried ? 0.9f : 1.8f) << c.what;
  }
}

TEST_F(BallTest, ACarriedBallStopsAtABoardInTheHoldersWay) {
  build({{"H1", "PlayerTeam1", {0, 0, 0.5f}}});
  obj("Board").transform.setPosition({0, 0.5f, 1.5f});  // its near face at z = 1
  frames(1);
  player("H1").temporallyUnselectable = true;
  obj("H1").transform.setRotation(Quat(1, 0, 0, 0));
  Ball& b = ball();
  b.transform().setPosition({0, 0.11f, 0.8f});
  b.owner = &obj("H1");
  for (int i = 0; i < 40; ++i) b.onPhysicsStep();  // the target, 1.3, lies inside the board
  EXPECT_NEAR(b.transform().position().z, 1.0f - 0.11f, 1e-3f);
}

TEST_F(BallTest, APassInFlightIsPulledTowardItsReceiver) {
  build({{"H1", "PlayerTeam1", {0, 0, -5}}});
  frames(1);
  Ball& b = ball();
  b.transform().setPosition({0, 3, 0});  // in the air, clear of the pitch's friction
  b.isPassing = true;
  b.passingDest = &obj("H1");
  b.body()->setVelocity(Vec3(0));
  frames(1);
  // 2.5 times the 5 units left, on a 0.43 kg ball for one 0.02 s step.
  EXPECT_NEAR(b.body()->velocity().z, -2.5f * 5 * 0.02f / 0.43f, 1e-3f);
  EXPECT_NEAR(b.body()->velocity().x, 0, 1e-4f);
}

TEST_F(BallTest, ScenaryPushesOnlyAHeldBallOut) {
  build({{"H1", "PlayerTeam1", {0, 0, -5}}});
  frames(1);
  Ball& b = ball();
  int contacts = b.player_collider;  // the pitch, so far
  Vec3 start = b.transform().position();
  b.onContactStart(touch("Board", {-1, 0, 0}));
  EXPECT_EQ(b.transform().position(), start);  // loose: left to the physics
  b.owner = &obj("H1");
  b.onContactStart(touch("Board", {-1, 0, 0}));
  EXPECT_NEAR(b.transform().position().x, start.x - 1.5f * 0.11f, 1e-5f);
  EXPECT_EQ(b.player_collider, contacts + 2);
}

TEST_F(BallTest, TrainingTasksAreToldOfTheRightContacts) {
  build({{"H1", "PlayerTeam1", {0, 0, -5}}, {"H2", "PlayerTeam1", {3, 0, -5}}});
  frames(1);
  Ball& b = ball();
  RunState::is_Training_Mode = true;
  RunState::Selected_Level_No = 5;
  b.onContactStart(touch("Board", {0, 1, 0}));
  EXPECT_FALSE(engine->isInvoking(b));
  b.onContactStart(touch("GoalKeeper", {0, 1, 0}));  // touching the keeper fails task 5
  EXPECT_TRUE(engine->isInvoking(b));
  frames(26);
  EXPECT_FALSE(engine->isInvoking(b));
  EXPECT_FLOAT_EQ(engine->time.timeScale, 0.000001f);  // the failure screen holds the game still
  engine->time.timeScale = 1;

  RunState::Selected_Level_No = 2;
  b.player_collider = 0;
  b.inputPlayer.reset();
  b.onContactStart(touch("Board", {0, 1, 0}));
  EXPECT_EQ(b.inputPlayer.get(), &obj("H2"));  // task 2 hands control to the second player
  EXPECT_FALSE(engine->isInvoking(b));
  b.onContactStart(touch("Board", {0, 1, 0}));
  EXPECT_TRUE(engine->isInvoking(b));  // the second contact wins it, 1.5 s later
  frames(76);
  EXPECT_FLOAT_EQ(engine->time.timeScale, 0.00001f);  // the completion panel came up
  b.onContactStart(touch("Board", {0, 1, 0}));
  EXPECT_FALSE(engine->isInvoking(b));
  EXPECT_EQ(b.player_collider, 3);
}

TEST_F(BallTest, HardContactsPlayTheBallsSoundByTheirSpeed) {
  build({});
  frames(1);
  auto& audio = static_cast<RecordingAudio&>(engine->audio());
  audio.clearLog();
  ball().onContactStart(touch("Board", {0, 1, 0}, {1, 0, 0}));
  EXPECT_TRUE(audio.log().empty());  // exactly 1.0 is silent
  ball().onContactStart(touch("Board", {0, 1, 0}, {0, 6, 0}));
  ASSERT_EQ(audio.log().size(), 1u);
  EXPECT_EQ(audio.log()[0].clip, "kick");
  EXPECT_NEAR(audio.log()[0].volume, 0.2f, 1e-5f);
}

TEST_F(BallTest, TheShadowLiesUnderTheBallAndTheMarkerPointsWithTheStick) {
  build({});
  obj("Ball").transform.setPosition({2, 1.5f, 3});
  obj("ShadowBall").transform.setEulerAngles({20, 30, 0});
  frames(1);
  Vec3 ballAt = obj("Ball").transform.position();
  Transform& shadow = obj("ShadowBall").transform;
  EXPECT_EQ(shadow.position(), Vec3(ballAt.x, 0.1f, ballAt.z));
  EXPECT_EQ(shadow.rotation(), Quat(1, 0, 0, 0));

  // The marker's arrow (its -y axis) follows the controller's flattened axes; it lies flat.
  Transform& marker = obj("Selector").transform;
  struct Case {
    float h, v;
    Vec3 arrow;
  } cases[] = {{1, 0, {1, 0, 0}}, {0, 1, {0, 0, 1}}, {-1, 0, {-1, 0, 0}}};
  for (const Case& c : cases) {
    engine->input.setAxis("Horizontal", c.h);
    engine->input.setAxis("Vertical", c.v);
    frames(2);
    Vec3 arrow = -marker.up();
    EXPECT_NEAR(arrow.x, c.arrow.x, 1e-4f);
    EXPECT_NEAR(arrow.y, c.arrow.y, 1e-4f);
    EXPECT_NEAR(arrow.z, c.arrow.z, 1e-4f);
    EXPECT_NEAR(marker.forward().y, -1, 1e-4f);
  }
  Quat last = marker.rotation();
  engine->input.setAxis("Horizontal", 0);
  engine->input.setAxis("Vertical", 0);
  frames(3);
  EXPECT_EQ(marker.rotation(), last);  // a centred stick keeps the last heading
}

// A run nobody watches leaves the shadow and the marker where they are; the selection itself,
// which is play, goes on as when drawn.
TEST_F(BallTest, UndrawnRunsLeaveTheShadowAndMarkerButStillSelect) {
  engine.reset();
  EngineConfig cfg;
  cfg.drawn = false;
  engine = std::make_unique<Engine>(std::move(cfg));
  build({{"H1", "PlayerTeam1", {0, 0, -3}}});
  selectable({"H1"});
  obj("Ball").transform.setPosition({2, 1.5f, 3});
  Transform& shadow = obj("ShadowBall").transform;
  Transform& marker = obj("Selector").transform;
  const Vec3 shadowAt = shadow.position(), markerAt = marker.position();
  const Quat markerTurn = marker.rotation();
  engine->input.setAxis("Horizontal", 1);
  frames(5, kTick);
  EXPECT_EQ(ball().inputPlayer.get(), &obj("H1"));
  EXPECT_EQ(player("H1").state, Player_State::CONTROLLING);
  EXPECT_EQ(shadow.position(), shadowAt);
  EXPECT_EQ(marker.position(), markerAt);
  EXPECT_EQ(marker.rotation(), markerTurn);
}

// The selection rules measure players in the ball's own frame; a ball at the top of the scene
// with a uniform scale is measured in the world instead, and must give the same lengths.
TEST_F(BallTest, DistancesInTheBallsFrameAgreeWithTheFullInverse) {
  build({});
  Ball& b = ball();
  Transform& t = b.transform();
  struct Case {
    Vec3 euler;
    Vec3 scale;
    bool underBoard;  // the Board parent is turned and stretched
  } cases[] = {
      {{0, 0, 0}, {1, 1, 1}, false},     {{30, 60, 10}, {1, 1, 1}, false}, {{0, 200, 0}, {2, 2, 2}, false},
      {{10, 0, 80}, {0.5f, 0.5f, 0.5f}, false}, {{0, 45, 0}, {1, 2, 1}, false}, {{15, 30, 0}, {1, 1, 1}, true},
  };
  Transform& board = obj("Board").transform;
  board.setEulerAngles({0, 90, 20});
  board.setLocalScale({1, 3, 1});
  const Vec3 points[] = {{0, 0, 0}, {4, 0, -3}, {-7.5f, 1.2f, 12}, {0.3f, 0, 0.1f}};
  for (const Case& c : cases) {
    t.setParent(c.underBoard ? &board : nullptr);
    t.setPosition({1.5f, 0.11f, -2});
    t.setEulerAngles(c.euler);
    t.setLocalScale(c.scale);
    for (Vec3 p : points) {
      float want = glm::length(t.inverseTransformPoint(p));
      EXPECT_NEAR(b.localDistance(p), want, 1e-5f * (1 + want)) << c.euler.y << " " << c.scale.y << " " << p.x;
    }
  }
}

}  // namespace
}  // namespace fb::test

namespace fb::test {
namespace {

class BallPlayAreaTest : public World {};

TEST_F(BallPlayAreaTest, ABallSqueezedOutOfTheArenaComesBackAtRest) {
  ASSERT_TRUE(engine->loadSceneNow("Football_Match"));
  frames(2);
  Ball& ball = comp<Ball>("Ball");
  struct Case {
    Vec3 at;
    Vec3 expected;
  } cases[] = {
      {{15, 0.11f, 3}, {9.5f, 0.11f, 3}},        // through a side board
      {{-2, -40, -30}, {-2, 0.11f, -19.5f}},     // fallen under the pitch behind a goal
      {{NAN, 1, 0}, {0, 0.11f, 0}},              // no position at all: the centre spot
  };
  for (const Case& c : cases) {
    ball.owner = &obj("HomeTeam/Striker");
    obj("Ball").transform.setPosition(c.at);
    EXPECT_TRUE(ball.keepInPlayArea());
    Vec3 p = obj("Ball").transform.position();
    EXPECT_NEAR(glm::length(p - c.expected), 0, 1e-4f) << c.at.x;
    EXPECT_FALSE(ball.owner);
    EXPECT_EQ(ball.body()->velocity(), Vec3(0));
  }
  obj("Ball").transform.setPosition({0, 0.5f, 20.8f});  // in the net is in play
  EXPECT_FALSE(ball.keepInPlayArea());
}

TEST_F(BallPlayAreaTest, NoFlightRisesAboveTheHallsRoof) {
  ASSERT_TRUE(engine->loadSceneNow("Football_Match"));
  frames(2);
  Ball& ball = comp<Ball>("Ball");
  Rigidbody& body = *ball.body();
  struct Case {
    Vec3 launch;
    float fastest;  // speed right after the launch step
  } cases[] = {
      {{20, 12, 0}, 30},    // the hardest lofted shot: under the limit, flies as kicked
      {{0, 40, 0}, 30},     // a ball flung straight up by a contact
      {{300, 300, 0}, 30},  // a solver blow-up: cut to the speed limit at once
  };
  for (const Case& c : cases) {
    ball.owner.reset();
    obj("Ball").transform.setPosition({0, 0.5f, 0});
    body.setVelocity(c.launch);
    float highest = 0, fastest = 0;
    for (int i = 0; i < 150; ++i) {
      frames(1);
      highest = std::max(highest, obj("Ball").transform.position().y);
      fastest = std::max(fastest, glm::length(body.velocity()));
    }
    EXPECT_LE(highest, 12.0f) << c.launch.x << "," << c.launch.y;
    EXPECT_LE(fastest, c.fastest + 0.5f) << c.launch.x << "," << c.launch.y;
  }
}

}  // namespace
}  // namespace fb::test
