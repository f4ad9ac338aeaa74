// The team-selection screen of "SelectTeams": the user's team is drawn at random when the screen
// opens, an opponent 2 s later (the next name when the draw hits the user's team); the user may
// change team on the change-team panel, whose slots stay locked until bought; Next goes on to the
// stadium panel and Back to the main menu. The chosen names go to the saved keys (the user's to
// `localOrVisiting_PlayerSetting`, normally "Local"; the opponent's to "Visit") for the match.
#pragma once

#include <string>
#include <vector>

#include "frontend/buy_team.h"
#include "platform/component.h"

namespace fb {

class UIText;

class Team_Selection : public Component {
 public:
  static inline thread_local Ref<Team_Selection> instance;

  Ref<GameObject> Team_Selection_Panel, Stadium_Selection_Panel, Change_Team_Panel, Setting_Panel, Store_Panel;
  Ref<GameObject> TeamSelection_Change_Button, TeamSelection_Next_Button;
  Ref<GameObject> Animated_Scroll_Content, Opponent_Team_Image;
  std::vector<std::string> Opponent_Team_Icons;  // sprites by team index
  int User_Team_no = 0, Opponent_Team_No = 0;
  std::string localOrVisiting_PlayerSetting = "Local";
  std::vector<std::string> shieldSprites;  // the team names
  ObjectList Glow_Imgs, Players_Name_List;
  Ref<GameObject> Your_Team_Icon;
  std::vector<std::string> Your_Selected_Team_Imgs;
  Ref<GameObject> Change_Team_Next_Button;
  ObjectList Locked_Team;
  std::vector<int> Team_Prices;
  Ref<GameObject> InSufficient_Coins_Panel;
  ObjectList Teams;
  Ref<UIText> coins;

  Team_Selection();
  void onEnable() override;
  void onStart() override;
  void onFrame() override;

  void TeamSelection_Next_Button_Pressed();
  void Back_Button_Pressed();
  void Open_Change_Team_Panel();
  void Change_Your_Team_by_String(std::string team_name);
  void Change_Your_Team_by_Int(int team_no);
  void Change_Team_Next_Button_Pressed();
  void BuyTeam(int Team_no);
  void RewardTeam(int teamNum);
  void Open_Setting_Panel();
  void Close_Setting_Panel();
  void Open_Store_Panel();
  void Close_Store_Panel();
  void Close_InSufficient_Coins_Panel();
  void Off_All_Panels();
  void Off_All_Glow_Imgs();
  void Off_Opponent_Team_Animated_Scroller();

 private:
  std::string nameAt(int index) const;
  void showOpponent(int index);
  int shownCoins_ = -1;
};

void registerTeamSelection();

}  // namespace fb
