// One level panel of "Career_Mode": a button per level index, open up to the saved progress
// (career u, or training t), a padlock over each closed one, the glow on the level to play
// next and the reward button (a rewarded ad) beside it. Choosing a level keeps it in the run
// state and leads on 4 s later: team selection in career, the training task in training.
// The career panel holds its levels on two pages; it starts on the second once u reaches 6.
#pragma once

#include <vector>

#include "platform/component.h"

namespace fb {

class Level_Selection : public Component {
 public:
  static constexpr float kLoadingDelay = 1.0f, kSceneDelay = 4.0f;
  static constexpr int kMoveAtProgress = 6, kTrophyAbove = 10;
  static inline thread_local Ref<Level_Selection> instance;
  // Level_no_to_Enable_Trophy is run state: RunState::Level_no_to_Enable_Trophy.

  std::vector<Ref<GameObject>> Level_Buttons, Unlocked_Levels_Imgs, Glow_Imgs, Rewardbtn;
  Ref<GameObject> Content_To_Move, Current_Level_Postion, Next_Button, Trophies_Panel;
  Ref<GameObject> Start_Postion;  // where the content sits before it is moved (page one)
  bool is_Training_Mode = false;  // carried for the scene files; the run state decides

  void onEnable() override;
  void onStart() override;
  void Select_Level(int level_no);
  void Off_All_Glow_Imgs();
  void Loading_Screen_On();
  void Change_Scene_to_Change_Team();
  void Change_Scene_to_Training_Mode();
  void reward();
  void TrainingUnlockLevel();
  // The two pages of the career panel, for the arrows beside them.
  void Show_First_Page();
  void Show_Current_Page();
  void Refresh();
};

void registerLevelSelection();

}  // namespace fb
