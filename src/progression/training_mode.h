// Training: five short tasks in one scene, each with its own set-up, objective and controls.
// The controller shows the objective with the game all but still, opens the task's controls on
// OK, and the goal volumes and the ball's contact rules end it.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ui.h"

namespace fb {

class Ball;

class Training_Mode_Controller : public Component {
 public:
  static inline thread_local Ref<Training_Mode_Controller> instance;
  static constexpr int kFirstLevel = 1, kLastLevel = 5;
  // The game's speed while a panel of the task is up: everything stands still but the buttons.
  static constexpr float kPanelTimeScale = 0.000001f;

  std::vector<Ref<GameObject>> Levels;  // indexed by level number; entry 0 is not a task
  Ref<GameObject> joystick, Pass_button, Shoot_button, Pause_button;
  Ref<GameObject> Objective_Panel;
  Ref<GameObject> Level_Cash_Bar, Top_Coins_Bar;
  Ref<UIText> Objective_Text;
  std::vector<std::string> Task_Objective_Texts;  // indexed by level number

  void onCreate() override;
  void onEnable() override;
  void onStart() override;
  void onFrame() override;
  void onDestroy() override;
  void Training_Ok_Button_Pressed();

  // The level being played, brought into 1..5 with one log line when the run state holds
  // anything else (the level selection always writes a task's number).
  static int checkedLevel();

 private:
  Ball* ball() const;
  void openControls(bool stick, bool pass, bool shoot);
};

// The task's target: a ball that enters the volume completes the task 0.4 s later.
class Training_Mode_Goal : public Component {
 public:
  static constexpr float kDelay = 0.4f;
  void onTriggerEnter(Collider& other) override;
  void Task_Done();
};

// On the human side's root: which of its players take part in the task.
class Training_Mode_Player_Activation : public Component {
 public:
  static constexpr float kDelay = 0.001f;
  void onStart() override;
  void Activation_Of_Players();
};

// One task's set-up, on its entry of the controller's Levels: where the ball and the human side's
// players stand when the task starts, and which of the other side take part (they stand where
// the scene puts them).
class Training_Task_Layout : public Component {
 public:
  Vec3 ball{0};
  Ref<GameObject> holder;    // starts the task with the ball at his feet
  Ref<GameObject> homeSide;  // its children take the places in `home`, in order
  std::vector<Vec3> home;
  Ref<GameObject> awaySide;  // its children not in `away` sit the task out
  std::vector<Ref<GameObject>> away;

  void onEnable() override;

 private:
  static void place(GameObject& o, Vec3 at);
};

void registerTrainingMode();

}  // namespace fb
