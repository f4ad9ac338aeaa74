/*
 * Runs a match from start to result: one state machine, stepped once a frame, carries play through
 * a goal, the celebration and the restart, and a check during play ends the match. On creation it
 * publishes itself as Instance, reads the difficulty and gathers both sides by tag, and the later
 * steps work on those lists. The flags scoredbylocal and scoredbyvisiting must be set before the
 * state becomes PRE_GOAL, because they choose who celebrates and which keeper restarts, and are
 * cleared only after that. Full time does not leave the PLAYING state, so its branch runs again
 * every frame and one-shot flags keep the sounds, clips and panels from starting twice.
 */
#include "match/core_game.h"

#include "match/ball.h"
#include "match/goal_keeper.h"
#include "match/player.h"
#include "match/scorer_time_hud.h"
#include "match/training_hooks.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "state/saved_keys.h"

namespace fb {

namespace {

PrefStore& prefs() { return Engine::current().prefs(); }
Services& services() { return Engine::current().services(); }
// An empty reference is skipped, so callers can pass optional scene objects without testing them
// first.
void show(const Ref<GameObject>& o, bool visible) {
  if (GameObject* g = o.get()) g->setActive(visible);
}

Player* playerOf(GameObject* o) { return o ? findComponent<Player>(*o) : nullptr; }

}  // namespace

void CoreGame::onCreate() {
  Instance = this;
  if (RunState::is_Training_Mode) show(Score_Card, false);
  if (!hasKey(prefs(), keys::LevelOfDifficulty)) writeString(prefs(), keys::LevelOfDifficulty, "Medium");
  // Letter case matters: "hard" is not a level and leaves the difficulty as it was.
  std::string level = readString(prefs(), keys::LevelOfDifficulty);
  if (level == "Easy") difficulty = LevelOfDifficulty::EASY;
  if (level == "Medium") difficulty = LevelOfDifficulty::MEDIUM;
  if (level == "Hard") difficulty = LevelOfDifficulty::HARD;
  std::string local = readString(prefs(), keys::Local);
  std::string visit = readString(prefs(), keys::Visit);
  players.clear();
  oponents.clear();
  // The sides are told apart by tag alone. The keepers carry tags of their own, so the loops over
  // players and oponents do not reach them and the goal and restart steps handle them separately.
  scene().findAllWithTag("PlayerTeam1", players);
  scene().findAllWithTag("OponentTeam", oponents);
  goalkeeper = scene().findWithTag("GoalKeeper");
  GoalKeeper_Opponent = scene().findWithTag("GoalKeeper_Opponent");
  LoadTeams(local, visit);
  timeToChangeTimeMatch = 1.0f;
}

void CoreGame::onStart() {
  services().ads->removeBanner();
  services().analytics->logEvent("Level_Start", "GamePlay", readInt(prefs(), keys::Unlocked_Levels_Of_Panel1));
  if (!RunState::is_Training_Mode)
    if (UIText* t = Level_time_Text.get()) t->text = std::string("LEVEL TIME: ") + "90" + " : 00";
  // The delayed call is named by a string that matches the op registered in registerCoreGame, so a
  // rename has to change both. It clears the level time text after two seconds.
  invoke("Disable_Level_No_Text", 2.0f);
  Engine::current().audio().setListenerVolume(1.0f);
  // Only "Friendly" is acted on. With any other stored value kindCompetition keeps what it already
  // held, and stepPlaying later uses it to decide whether the clock can end the match.
  if (readString(prefs(), keys::KindCompetition) == "Friendly") {
    kindCompetition = eKindCompetition::FRIENDLY;
    writeString(prefs(), keys::NeverPlayed, "Yes");
  }
  // stepPlaying accepts full time only while this is 0.
  bFirstHalf = 0;
}

void CoreGame::onDestroy() {
  // Cleared only if it still points here: when another controller has already put itself in
  // Instance, destroying this one must not wipe that out.
  if (Instance == this) Instance.reset();
}

void CoreGame::onFrame() {
  // A delay before the state steps, not a period: it is not refilled here, so once it falls below
  // zero a step runs on every frame. Set to 0.05 with frames of 0.02 s, it goes 0.03, 0.01, -0.01,
  // and the third frame is the first to run a step.
  timeToChangeState -= currentDeltaTime();
  if (timeToChangeState >= 0) return;
  switch (state) {
    case InGameState::PLAYING: stepPlaying(); break;
    case InGameState::PRE_GOAL: stepPreGoal(); break;
    case InGameState::GOAL: stepGoal(); break;
    case InGameState::PREPARE_TO_KICK_OFF: stepPrepareToKickOff(); break;
    case InGameState::KICK_OFF: stepKickOff(); break;
    // Nothing is stepped in these states, so the controller stays in them until other code assigns
    // state.
    case InGameState::CAMERA_SHOW:
    case InGameState::TRAINING:
    case InGameState::TRAINING_FINISH: break;
  }
}

void CoreGame::stepPlaying() {
  timeToChangeTimeMatch -= currentDeltaTime();
  ScorerTimeHUD* clock = scorerTime.get();
  // Without a clock the minute stays 0, so neither the final sound nor full time is ever reached.
  int minutes = clock ? clock->minutes : 0;
  // The condition stays true from minute 81 on, so the flag is what limits the routine to one
  // start.
  if (minutes >= 81 && !playedFinalSound) {
    playedFinalSound = true;
    startRoutine(*this, PlayFinalSound());
  }
  bool fullTime = minutes >= 91 && bFirstHalf == 0 &&
                  (kindCompetition == eKindCompetition::FRIENDLY || kindCompetition == eKindCompetition::ONLINE);
  if (!fullTime) return;
  // Rewritten every frame after full time; the result sequences below start only once.
  writeInt(prefs(), keys::ScoreLocal, score_local);
  writeInt(prefs(), keys::ScoreVisit, score_visiting);
  // PlayFinalSound set the clip looping at minute 81. Dropping the loop lets the current pass play
  // out instead of cutting it off.
  if (AudioSource* s = ownSound()) s->setLoop(false);
  end = true;
  startFullTimeClips();
  holdBallStill();
  DualJoystick = scene().find("DualJoysticks");
  show(DualJoystick, false);
  // A draw is not a win: 2-1 takes the first branch, while 1-1 and 1-2 both go to failSequence.
  if (score_local > score_visiting) {
    // IsWin means here that the win sequence may still start. It is cleared before the routine is
    // launched, so the following frames, which come through here again, do not launch another.
    if (IsWin) {
      IsWin = false;
      startRoutine(*this, wingame1());
      show(winaudio, true);
    }
  } else {
    failSequence();
  }
}

// Lasts a single frame. Only scoredbylocal is looked at, so when it is false the visitors
// celebrate and the home side is sad. The flags stay set for stepPrepareToKickOff.
void CoreGame::stepPreGoal() {
  for (GameObject* o : players)
    if (Player* p = playerOf(o)) {
      if (Animation* a = p->animation()) a->Play("rest");
      p->SetState(scoredbylocal ? Player_State::CELEBRATION : Player_State::SAD);
    }
  for (GameObject* o : oponents)
    if (Player* p = playerOf(o)) {
      if (Animation* a = p->animation()) a->Play("rest");
      p->SetState(scoredbylocal ? Player_State::SAD : Player_State::CELEBRATION);
    }
  state = InGameState::GOAL;
}

void CoreGame::stepGoal() {
  // Repeated on every frame of the wait: a keeper still in a dive is left to finish it and is put
  // to rest on the first frame after it ends.
  for (GameObject* k : {GoalKeeper_Opponent.get(), goalkeeper.get()})
    if (GoalKeeper* gk = k ? k->getComponent<GoalKeeper>() : nullptr)
      if (!CheckIfGKisFlying(*gk)) gk->state = GoalKeeper_State::RESTING;
  timeToKickOff -= currentDeltaTime();
  if (timeToKickOff < 0) {
    // Refilled for the next goal. Without this the next celebration would begin with a negative
    // timer and end on its first frame.
    timeToKickOff = 4.0f;
    state = InGameState::PREPARE_TO_KICK_OFF;
  }
}

void CoreGame::stepPrepareToKickOff() {
  fb::Ball* ball = Ball.get();
  if (ball) {
    Vec3 at = ball->transform().position();
    for (GameObject* o : players) o->transform.lookAt(at);
    for (GameObject* o : oponents) o->transform.lookAt(at);
  }
  // No centre kick-off: the keeper of the side that conceded restarts with a throw.
  if (scoredbyvisiting) giveBallToKeeper(goalkeeper.get());
  // If the home side scored, the opponents' keeper gets the ball. Both flags are cleared only
  // after these two tests, and a flag left set would hand the ball to that keeper again after the
  // next goal.
  if (scoredbylocal) giveBallToKeeper(GoalKeeper_Opponent.get());
  scoredbylocal = scoredbyvisiting = false;
  state = InGameState::KICK_OFF;
}

void CoreGame::giveBallToKeeper(GameObject* keeper) {
  fb::Ball* ball = Ball.get();
  if (!keeper || !ball) return;
  ball->owner = keeper;
  // A kinematic body ignores gravity and forces, so the ball does not drop while the keeper holds
  // it. Ball::onPhysicsStep does not carry it either, since it skips holders that have a
  // GoalKeeper.
  if (Rigidbody* body = ball->body()) body->setKinematic(true);
  if (GoalKeeper* gk = keeper->getComponent<GoalKeeper>()) {
    if (Animation* a = gk->animation()) a->Play("gk_throw_up");
    gk->state = GoalKeeper_State::PASS_HAND;
  }
}

// Moves every outfield player straight back to its initial position in one frame, then reopens
// play. The keeper's throw was started on the step before, so the sides are reset while the ball
// is already in the keeper's hands.
void CoreGame::stepKickOff() {
  for (auto* list : {&players, &oponents})
    for (GameObject* o : *list)
      if (Player* p = playerOf(o)) {
        p->SetState(Player_State::MOVE_AUTOMATIC);
        o->transform.setPosition(p->initialPosition);
      }
  state = InGameState::PLAYING;
}

bool CoreGame::CheckIfGKisFlying(const GoalKeeper& gk) {
  return gk.isDiving();
}

// Unlike the selection in Ball, this has a range limit and does not skip players that are inactive
// in the scene. The result is null when there is no ball or nobody qualifies, and on a tie the
// earlier entry wins.
GameObject* CoreGame::SearchPlayerNearBall(const std::vector<GameObject*>& arrayPlayers) const {
  const fb::Ball* ball = Ball.get();
  if (!ball) return nullptr;
  GameObject* best = nullptr;
  // Measured in the ball's own frame, so the reach depends on the ball's scale: at a uniform scale
  // of 0.2, 1000 stands for 200 world units.
  float bestDistance = 1000.0f;
  for (GameObject* o : arrayPlayers) {
    Player* p = playerOf(o);
    if (!p || p->temporallyUnselectable) continue;
    float d = ball->localDistance(o->transform.position());
    if (d < bestDistance) {
      bestDistance = d;
      best = o;
    }
  }
  return best;
}

// Scatters the players of one type at random over the corner area and leaves the others where they
// are. Without an area or a box on it, nobody moves.
void CoreGame::PutPlayersInCornerArea(const std::vector<GameObject*>& arrayPlayers, TypePlayer type) {
  GameObject* area = areaCorner.get();
  BoxCollider* box = area ? area->getComponent<BoxCollider>() : nullptr;
  if (!box) return;
  // World-space bounds of the box: its eight corners through the object's transform.
  Vec3 lo(1e30f), hi(-1e30f);
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks a side on one axis: i = 5 has bits 0 and 2 set and gives (1, -1, 1). All
    // eight corners are needed because the object may be turned, and then any of them can be the
    // extreme one. For a turned box the bounds are larger than the box itself, so a player can
    // land a little outside it.
    Vec3 corner = box->center + box->size * 0.5f * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    Vec3 w = area->transform.transformPoint(corner);
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  Random& rng = Engine::current().random;
  for (GameObject* o : arrayPlayers) {
    Player* p = playerOf(o);
    if (!p || p->type != type) continue;
    Vec3 pos = o->transform.position();
    // Only x and z are drawn. The height is kept, so the player stays at the level where it stood.
    pos.x = rng.range(lo.x, hi.x);
    pos.z = rng.range(lo.z, hi.z);
    o->transform.setPosition(pos);
  }
}

void CoreGame::finishShieldTween() {
  if (UIImage* crest = spriteShieldLocal.get()) crest->transform().setLocalScale(Vec3(1));
}

// The name is taken by value on purpose: the routine is suspended before it uses it, and a
// reference to the caller's string could be dangling by then.
Routine CoreGame::LoadScene(std::string name) {
  co_await waitSeconds(0.1f);
  Engine::current().requestScene(name);
}

void CoreGame::Disable_Level_No_Text() {
  if (UIText* t = Level_time_Text.get()) t->text.clear();
}

AudioSource* CoreGame::ownSound() const { return gameObject().getComponent<AudioSource>(); }

// ---- end of the match ----

Routine CoreGame::PlayFinalSound() {
  if (AudioSource* s = ownSound()) {
    s->clip = finalSound;
    // The loop is not ended here: stepPlaying switches it off at full time.
    s->setLoop(true);
    s->Play();
  }
  co_await waitSeconds(100.0f);
}

// The winners celebrate by themselves (each player plays "win" while `end` is set); a side that
// did not win, both on a draw, hangs its heads once, where it stands.
void CoreGame::startFullTimeClips() {
  // Called every frame after full time. Without the flag the "lose" clip would be faded in afresh
  // each time.
  if (fullTimeClipsStarted_) return;
  fullTimeClipsStarted_ = true;
  bool homeWon = score_local > score_visiting, awayWon = score_visiting > score_local;
  // Pairs each side with whether it won: at 2-1 only oponents go on to the clip, at 1-1 both lists
  // do.
  for (auto [list, won] : {std::pair{&players, homeWon}, std::pair{&oponents, awayWon}}) {
    if (won) continue;
    for (GameObject* o : *list)
      if (Player* p = playerOf(o)) {
        if (ParticleSystem* smoke = p->smoke.get()) smoke->Stop();
        if (Animation* a = p->animation()) a->CrossFade("lose");
      }
  }
}

// The whistle ends play: a ball still rolling at full time would otherwise carry on into a net
// and change a result that the panels already show.
void CoreGame::holdBallStill() {
  fb::Ball* ball = Ball.get();
  Rigidbody* body = ball ? ball->body() : nullptr;
  if (!body) return;
  // Since stepPlaying repeats this each frame, a ball knocked by a player after the whistle is
  // stopped again on the next frame.
  body->setVelocity(Vec3(0));
  body->setAngularVelocity(Vec3(0));
}

namespace {

// The screens' sound player sits above the match; it is reached by its registered name.
void playWinMusic(const Scene& scene) {
  for (const auto& o : scene.objects()) {
    if (!o->activeInHierarchy()) continue;
    for (const auto& c : o->components())
      if (c->isActiveAndEnabled() && c->type().name == "interactivesound" && c->type().op("Play_Win_Music")) {
        // Returns at the first match, so the music is started once even if several objects carry
        // the component.
        callOperation(*c, "Play_Win_Music", Json());
        return;
      }
  }
}

}  // namespace

// The part above the levelfail test runs on every frame after a match that was not won, so
// anything shown again is hidden again. The part below it, with the screen, the ad and the
// analytics event, happens once.
void CoreGame::failSequence() {
  show(Player_Team_to_Off, false);
  show(Opponent_Team_to_Off, false);
  show(Control_Input, false);
  show(Score_Bar_Img, false);
  if (levelfail) return;
  levelfail = true;
  show(Level_failed_Screen, true);
  services().ads->showInterstitial();
  services().analytics->logEvent("LevelFail", "GamePlay", readInt(prefs(), keys::Unlocked_Levels_Of_Panel1));
}

// The waits add up to 1.11 s, so the completion panel appears a little over a second after the win
// is detected.
Routine CoreGame::wingame1() {
  co_await waitSeconds(0.01f);
  fifaaudio = scene().find("fifaaudio");
  show(fifaaudio, false);
  co_await waitSeconds(0.1f);
  a = 1;
  co_await waitSeconds(1.0f);
  Level_Win();
}

// Has two endings. A normal match shows the coin texts and an ad and returns early with time still
// running, while a training task unlocks progress, shows the stars and stops time.
void CoreGame::Level_Win() {
  services().analytics->logEvent("LevelWin", "GamePlay", readInt(prefs(), keys::Unlocked_Levels_Of_Panel1));
  show(completepanel, true);
  show(Control_Input, false);
  playWinMusic(scene());
  if (!RunState::is_Training_Mode) {
    if (UIText* t = Total_Coin_Text.get()) t->text = std::to_string(readInt(prefs(), keys::Total_Coins));
    show(Score_Bar_Img, false);
    show(Player_Team_to_Off, false);
    show(Opponent_Team_to_Off, false);
    int level = readInt(prefs(), keys::Unlocked_Levels_Of_Panel1);
    // The stored level is used directly as an index from 0. A level outside the reward table
    // leaves the text as it is, and nothing is added to the stored coin total here.
    if (UIText* t = Level_Reward_Coin_Text.get())
      if (level >= 0 && level < static_cast<int>(Level_Reward_Coins.size()))
        t->text = std::to_string(Level_Reward_Coins[static_cast<size_t>(level)]);
    services().ads->showInterstitial();
    return;
  }
  show(Player_Team_to_Off, false);
  show(Opponent_Team_to_Off, false);
  TrainingHooks::hideBars();
  int n = readInt(prefs(), keys::Unlocked_Levels_Of_Training_Mode);
  // A stored 3 becomes 4, 4 is written back as 4, 5 becomes 6, and from 6 up nothing is written.
  if (n <= 5) writeInt(prefs(), keys::Unlocked_Levels_Of_Training_Mode, n == 4 ? 4 : n + 1);
  for (const Ref<GameObject>& star : Win_Stars) show(star, true);
  show(Control_Input, false);
  IsWin = false;
  // The time scale belongs to the engine, not to this panel, so it stays 0 until something sets it
  // again.
  Engine::current().time.timeScale = 0;
}

// ---- registration ----

namespace {
std::vector<std::string> paths(const std::vector<GameObject*>& list) {
  std::vector<std::string> out;
  for (GameObject* o : list) out.push_back(o->path());
  return out;
}
}  // namespace

// Publishes fields and operations under string names, which invoke and other lookups by name
// depend on. The two player lists can be read as object paths, but their setters ignore what is
// written, because onCreate fills the lists from the scene's tags.
void registerCoreGame() {
  registerType<CoreGame>("CoreGame")
      .field("a", &CoreGame::a)
      .field("end", &CoreGame::end)
      .field("completepanel", &CoreGame::completepanel)
      .field("fifaaudio", &CoreGame::fifaaudio)
      .field("winaudio", &CoreGame::winaudio)
      .field("DualJoystick", &CoreGame::DualJoystick)
      .field("Player_Team_to_Off", &CoreGame::Player_Team_to_Off)
      .field("Opponent_Team_to_Off", &CoreGame::Opponent_Team_to_Off)
      .field("Control_Input", &CoreGame::Control_Input)
      .field("Score_Card", &CoreGame::Score_Card)
      .field("playersLocal", &CoreGame::playersLocal)
      .field("playersVisit", &CoreGame::playersVisit)
      .field("localTeam", &CoreGame::localTeam)
      .field("visitTeam", &CoreGame::visitTeam)
      .field("scoredbylocal", &CoreGame::scoredbylocal)
      .field("scoredbyvisiting", &CoreGame::scoredbyvisiting)
      .enumField("state", &CoreGame::state, kInGameStateNames)
      .property<std::vector<std::string>>("players", [](const CoreGame& c) { return paths(c.players); },
                                          [](CoreGame&, const std::vector<std::string>&) {})
      .property<std::vector<std::string>>("oponents", [](const CoreGame& c) { return paths(c.oponents); },
                                          [](CoreGame&, const std::vector<std::string>&) {})
      .field("goalkeeper", &CoreGame::goalkeeper)
      .field("GoalKeeper_Opponent", &CoreGame::GoalKeeper_Opponent)
      .field("lastTouched", &CoreGame::lastTouched)
      .field("timeToChangeState", &CoreGame::timeToChangeState)
      .field("Ball", &CoreGame::Ball)
      .field("center", &CoreGame::center)
      .field("whoLastTouched", &CoreGame::whoLastTouched)
      .field("areaCorner", &CoreGame::areaCorner)
      .field("goalKeeper", &CoreGame::goalKeeper)
      .field("timeToKickOff", &CoreGame::timeToKickOff)
      .field("lastCandidate", &CoreGame::lastCandidate)
      .field("score_local", &CoreGame::score_local)
      .field("score_visiting", &CoreGame::score_visiting)
      .field("target_oponent_goal", &CoreGame::target_oponent_goal)
      .field("scorerTime", &CoreGame::scorerTime)
      .field("bFirstHalf", &CoreGame::bFirstHalf)
      .enumField("kindCompetition", &CoreGame::kindCompetition, kKindCompetitionNames)
      .field("spriteShieldLocal", &CoreGame::spriteShieldLocal)
      .field("spriteShieldVisit", &CoreGame::spriteShieldVisit)
      .field("finalSound", &CoreGame::finalSound)
      .field("playedFinalSound", &CoreGame::playedFinalSound)
      .field("Level_failed_Screen", &CoreGame::Level_failed_Screen)
      .field("levelfail", &CoreGame::levelfail)
      .field("Score_Bar_Img", &CoreGame::Score_Bar_Img)
      .field("Level_time_Text", &CoreGame::Level_time_Text)
      .field("Level_Reward_Coin_Text", &CoreGame::Level_Reward_Coin_Text)
      .field("Total_Coin_Text", &CoreGame::Total_Coin_Text)
      .field("Cash_Icon", &CoreGame::Cash_Icon)
      .field("User_Goal_Img", &CoreGame::User_Goal_Img)
      .field("Opponent_Goal_Img", &CoreGame::Opponent_Goal_Img)
      .field("Level_Times", &CoreGame::Level_Times)
      .field("IsWin", &CoreGame::IsWin)
      .field("Level_Reward_Coins", &CoreGame::Level_Reward_Coins)
      .field("Win_Stars", &CoreGame::Win_Stars)
      .enumField("difficulty", &CoreGame::difficulty, kDifficultyNames)
      .field("colorsTeamLocal", &CoreGame::colorsTeamLocal)
      .field("colorsTeamVisit", &CoreGame::colorsTeamVisit)
      .field("timeToChangeTimeMatch", &CoreGame::timeToChangeTimeMatch)
      .field("homeTeamName", &CoreGame::homeTeamName)
      .field("awayTeamName", &CoreGame::awayTeamName)
      .op("finishShieldTween", &CoreGame::finishShieldTween)
      .op("LoadScene", &CoreGame::LoadScene)
      .op("Nothing", &CoreGame::Nothing)
      .op("Disable_Level_No_Text", &CoreGame::Disable_Level_No_Text)
      .op("PlayFinalSound", &CoreGame::PlayFinalSound)
      .op("wingame1", &CoreGame::wingame1)
      .op("Level_Win", &CoreGame::Level_Win);
}

}  // namespace fb
