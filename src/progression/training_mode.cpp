/*
 * Runs one training task from its objective to its result panel. The controller holds the game at
 * the panel time scale while the objective is up, and the OK press opens the task's controls and
 * restores normal speed. The ball entering the goal volume leads to the result panel and slows the
 * game again. Two further components choose the players who take part and set the starting
 * positions. The selected level in the run state ties these together, and the controller corrects
 * it on start.
 */
#include "progression/training_mode.h"

#include "match/ball.h"
#include "match/core_game.h"
#include "match/player.h"
#include "match/training_hooks.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics_scene.h"
#include "platform/registry.h"
#include "state/saved_keys.h"

namespace fb {

namespace {

void show(const Ref<GameObject>& o, bool visible) {
  if (GameObject* g = o.get()) g->setActive(visible);
}

// The scale belongs to the whole engine, so whoever slows the game for a panel depends on that
// panel's way out to restore it.
void setTimeScale(float s) { Engine::current().time.timeScale = s; }

// Gives a pointer into the list, or null when the index is outside it, so the range test and the
// fetch are one step for the caller.
template <class T>
const T* at(const std::vector<T>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}

// A free function, so that it can serve as the plain hook in TrainingHooks; it looks up the
// controller at each call and does nothing without one.
void hideCoinBars() {
  if (Training_Mode_Controller* c = Training_Mode_Controller::instance.get()) {
    show(c->Top_Coins_Bar, false);
    show(c->Level_Cash_Bar, false);
  }
}

}  // namespace

// ---- controller ----

int Training_Mode_Controller::checkedLevel() {
  int level = RunState::Selected_Level_No;
  if (level >= kFirstLevel && level <= kLastLevel) return level;
  int fixed = level < kFirstLevel ? kFirstLevel : kLastLevel;
  logLine("training: level %d is not a task, playing level %d", level, fixed);
  // Written back because the OK press and Activation_Of_Players read the level from the run state
  // again.
  RunState::Selected_Level_No = fixed;
  return fixed;
}

// Still from the scene's very first frame, so nothing scheduled at the start falls due behind
// the objective.
void Training_Mode_Controller::onCreate() { setTimeScale(kPanelTimeScale); }

void Training_Mode_Controller::onEnable() {
  instance = this;
  TrainingHooks::hideCoinBars = &hideCoinBars;
}

void Training_Mode_Controller::onDestroy() {
  // Only the current controller clears these. If another has been enabled in the meantime, the
  // instance and the hook are its own and must survive this one's end.
  if (instance == this) {
    instance.reset();
    TrainingHooks::hideCoinBars = nullptr;
  }
}

// The match's own ball comes first; the scene search covers a missing CoreGame or an unset ball.
// The result may still be null, so callers test it.
Ball* Training_Mode_Controller::ball() const {
  if (CoreGame* core = CoreGame::Instance.get())
    if (Ball* b = core->Ball.get()) return b;
  return scene().findObjectOfType<Ball>();
}

// A control is a visible button and a flag on the ball. Both are set here together so that they
// cannot disagree.
void Training_Mode_Controller::openControls(bool stick, bool pass, bool shoot) {
  show(joystick, stick);
  show(Pass_button, pass);
  show(Shoot_button, shoot);
  if (Ball* b = ball()) {
    b->stickEnabled = stick;
    b->passEnabled = pass;
    b->shootEnabled = shoot;
  }
}

void Training_Mode_Controller::onStart() {
  int level = checkedLevel();
  // The level is used directly as the index, so entry 1 belongs to task 1. The other sets are not
  // hidden here and must start inactive.
  if (const Ref<GameObject>* set = at(Levels, level)) show(*set, true);
  show(Objective_Panel, true);
  if (UIText* t = Objective_Text.get())
    if (const std::string* words = at(Task_Objective_Texts, level)) t->text = *words;
  show(Pause_button, true);
  // The coin bar shows the balance it is named for (a training task earns nothing).
  if (GameObject* bar = Top_Coins_Bar.get())
    if (Transform* t = bar->transform.find("Coins"))
      if (UIText* coins = t->gameObject().getComponent<UIText>())
        coins->text = std::to_string(readInt(Engine::current().prefs(), keys::Total_Coins));
  // Controls, teams and input stay off behind the objective until Training_Ok_Button_Pressed
  // brings them back.
  openControls(false, false, false);
  if (CoreGame* core = CoreGame::Instance.get()) {
    show(core->Player_Team_to_Off, false);
    show(core->Opponent_Team_to_Off, false);
    show(core->Control_Input, false);
  }
  setTimeScale(kPanelTimeScale);
}

// The match's pause menu starts, and resumes, at normal speed: while the objective is up the
// game stays still behind it.
void Training_Mode_Controller::onFrame() {
  // Only a scale of exactly 1 is replaced, so any other scale set meanwhile is left alone.
  if (Objective_Panel && Objective_Panel->activeInHierarchy() && Engine::current().time.timeScale == 1.0f)
    setTimeScale(kPanelTimeScale);
}

void Training_Mode_Controller::Training_Ok_Button_Pressed() {
  CoreGame* core = CoreGame::Instance.get();
  if (core) {
    show(core->Player_Team_to_Off, true);
    show(core->Opponent_Team_to_Off, true);
  }
  // The panel has to go as well as the time scale: while it is active, onFrame would turn normal
  // speed back into the panel's.
  show(Objective_Panel, false);
  switch (RunState::Selected_Level_No) {
    case 1:
    case 3:
      openControls(true, false, false);
      break;
    case 2:
      openControls(false, true, false);
      break;
    case 4:
      openControls(false, false, true);
      break;
    case 5:
      openControls(true, false, true);
      break;
    // The controls then stay closed, as onStart left them.
    default:
      break;
  }
  if (core) show(core->Control_Input, true);
  setTimeScale(1);
}

// ---- goal volume ----

void Training_Mode_Goal::onTriggerEnter(Collider& other) {
  // Players can enter the volume too, so only the object tagged as the ball counts.
  if (other.gameObject().tag == "Ball") invoke("Task_Done", kDelay);
}

void Training_Mode_Goal::Task_Done() {
  CoreGame* core = CoreGame::Instance.get();
  if (core) {
    if (GameObject* panel = core->completepanel.get()) {
      // An active panel at scale 0 would still be invisible, so both the scale and the active flag
      // are set.
      panel->transform.setLocalScale(Vec3(1));
      panel->setActive(true);
    }
    // Input goes off so the ball cannot be played behind the panel.
    show(core->Control_Input, false);
    show(core->Player_Team_to_Off, false);
    show(core->Score_Card, false);
  }
  hideCoinBars();
  setTimeScale(Training_Mode_Controller::kPanelTimeScale);
  Engine::current().services().ads->showInterstitial();
}

// ---- players ----

void Training_Mode_Player_Activation::onStart() { invoke("Activation_Of_Players", kDelay); }

void Training_Mode_Player_Activation::Activation_Of_Players() {
  int level = RunState::Selected_Level_No;
  // For a level outside the tasks the side keeps the players it has.
  if (level < 1 || level > 5) return;
  Transform& side = transform();
  // Task 2 opens only the pass button and keeps two players, while the other tasks keep one.
  int kept = level == 2 ? 2 : 1;
  // Everyone is switched off first and then the leading children on again, so the order of the
  // children decides who plays; a side with fewer children than needed just keeps them all.
  for (int i = 0; i < side.childCount(); ++i) side.child(i)->gameObject().setActive(false);
  for (int i = 0; i < kept && i < side.childCount(); ++i) side.child(i)->gameObject().setActive(true);
}

// ---- set-up ----

void Training_Task_Layout::place(GameObject& o, Vec3 to) {
  o.transform.setPosition(to);
  // The player's remembered positions move along; otherwise they would still hold the place from
  // before the layout.
  if (Player* p = o.getComponent<Player>()) p->initialPosition = p->originalPosition = to;
}

void Training_Task_Layout::onEnable() {
  if (Ball* b = scene().findObjectOfType<Ball>()) {
    b->transform().setPosition(ball);
    if (Rigidbody* body = b->body()) {
      // Moving the ball does not stop it, so its speed and spin are cleared as well.
      body->setVelocity(Vec3(0));
      body->setAngularVelocity(Vec3(0));
    }
    // With no holder set, the ball's owner is left as it was.
    if (holder) b->owner = holder;
  }
  // Positions pair with children by index, and the shorter of the two ends the loop: with 2
  // positions and 5 children the last 3 stay where they are.
  if (GameObject* side = homeSide.get())
    for (int i = 0; i < static_cast<int>(home.size()) && i < side->transform.childCount(); ++i)
      place(side->transform.child(i)->gameObject(), home[static_cast<size_t>(i)]);
  // The away list names the objects that take part rather than positions. Nobody is moved, and an
  // empty list switches the whole side off.
  if (GameObject* side = awaySide.get())
    for (int i = 0; i < side->transform.childCount(); ++i) {
      GameObject& o = side->transform.child(i)->gameObject();
      bool takesPart = false;
      for (const Ref<GameObject>& a : away) takesPart |= a.get() == &o;
      o.setActive(takesPart);
    }
}

void registerTrainingMode() {
  registerType<Training_Mode_Controller>("Training_Mode_Controller")
      .field("Levels", &Training_Mode_Controller::Levels)
      .field("joystick", &Training_Mode_Controller::joystick)
      .field("Pass_button", &Training_Mode_Controller::Pass_button)
      .field("Shoot_button", &Training_Mode_Controller::Shoot_button)
      .field("Pause_button", &Training_Mode_Controller::Pause_button)
      .field("Objective_Panel", &Training_Mode_Controller::Objective_Panel)
      .field("Level_Cash_Bar", &Training_Mode_Controller::Level_Cash_Bar)
      .field("Top_Coins_Bar", &Training_Mode_Controller::Top_Coins_Bar)
      .field("Objective_Text", &Training_Mode_Controller::Objective_Text)
      .field("Task_Objective_Texts", &Training_Mode_Controller::Task_Objective_Texts)
      .op("Training_Ok_Button_Pressed", &Training_Mode_Controller::Training_Ok_Button_Pressed);
  // Task_Done is started by name from the goal trigger, so this string and the one given to invoke
  // must agree.
  registerType<Training_Mode_Goal>("Training_Mode_Goal").op("Task_Done", &Training_Mode_Goal::Task_Done);
  registerType<Training_Mode_Player_Activation>("Training_Mode_Player_Activation")
      .op("Activation_Of_Players", &Training_Mode_Player_Activation::Activation_Of_Players);
  registerType<Training_Task_Layout>("Training_Task_Layout")
      .field("ball", &Training_Task_Layout::ball)
      .field("holder", &Training_Task_Layout::holder)
      .field("homeSide", &Training_Task_Layout::homeSide)
      .field("home", &Training_Task_Layout::home)
      .field("awaySide", &Training_Task_Layout::awaySide)
      .field("away", &Training_Task_Layout::away);
}

}  // namespace fb
