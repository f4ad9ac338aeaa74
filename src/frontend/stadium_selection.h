// The stadium panel, the second panel of "SelectTeams": stadiums stay locked until bought (the
// price is spent, as for a team) and stadium 1 is always open. Pressing a stadium saves it in
// "Selected_Stadium", highlights it and 1.5 s later shows the loading screen; the match loads
// 4 s after that. Back returns to `Previous_Panel` without leaving the scene.
#pragma once

#include <string>
#include <vector>

#include "frontend/buy_team.h"
#include "platform/component.h"

namespace fb {

class UIText;

class Stadium_Selection : public Component {
 public:
  static inline thread_local Ref<Stadium_Selection> Hiraa;

  ObjectList Level_Buttons, Locked_Imgs, Glow_Imgs;
  std::vector<Ref<UIText>> Stadium_Prices_Text;
  std::vector<int> Stadium_Prices;
  ObjectList Stadiums;
  Ref<GameObject> Next_Button, InSufficient_Coins_Panel, Previous_Panel, Loading_Screen;
  Ref<UIText> coins;

  void onEnable() override;
  void onStart() override;

  void Select_stadium(int stadium_no);
  void Buy_Stadium(int buy_no);
  void Reward(int staduimNum);
  void Next_Button_Pressed();
  void Load_Next_Scene();
  void Close_InSufficient_Coins_Panel();
  void Back_Button_Pressed();
  void Off_All_Glow_Imgs();

 private:
  void showCoins();
};

void registerStadiumSelection();

}  // namespace fb
