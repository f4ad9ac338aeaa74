// The match controller: reads the saved match options, has both teams built, holds the score
// and the team lists, and runs the match phases once per frame: play, the short phases after a
// goal (celebration, restart by the conceding keeper, everyone back to their spots) and full
// time, where it hands over to the win or fail sequence.
#pragma once

#include <string>
#include <vector>

#include "match/match_types.h"
#include "platform/component.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace fb {

class Ball;
class GoalKeeper;
class Player;
class ScorerTimeHUD;
class AudioSource;

class CoreGame final : public Component {
 public:
  static inline thread_local Ref<CoreGame> Instance;

  int a = 0;
  bool end = false;
  Ref<GameObject> completepanel;
  Ref<GameObject> fifaaudio;
  Ref<GameObject> winaudio;
  Ref<GameObject> DualJoystick;
  Ref<GameObject> Player_Team_to_Off, Opponent_Team_to_Off;
  Ref<GameObject> Control_Input;
  Ref<GameObject> Score_Card;
  std::vector<Ref<Player>> playersLocal, playersVisit;
  std::string localTeam, visitTeam;
  bool scoredbylocal = false, scoredbyvisiting = false;
  InGameState state = InGameState::PLAYING;
  std::vector<GameObject*> players;
  std::vector<GameObject*> oponents;
  Ref<GameObject> goalkeeper;
  Ref<GameObject> GoalKeeper_Opponent;
  Ref<GameObject> lastTouched;
  float timeToChangeState = 0;
  Ref<fb::Ball> Ball;
  Vec3 center{0};
  std::string whoLastTouched;
  Ref<GameObject> areaCorner;
  Ref<GameObject> goalKeeper;
  float timeToKickOff = 4.0f;
  Ref<GameObject> lastCandidate;
  int score_local = 0, score_visiting = 0;
  Vec3 target_oponent_goal{0};
  Ref<ScorerTimeHUD> scorerTime;
  int bFirstHalf = 0;
  eKindCompetition kindCompetition = eKindCompetition::FRIENDLY;
  Ref<UIImage> spriteShieldLocal, spriteShieldVisit;
  std::string finalSound;
  bool playedFinalSound = false;
  Ref<GameObject> Level_failed_Screen;
  bool levelfail = false;
  Ref<GameObject> Score_Bar_Img;
  Ref<UIText> Level_time_Text, Level_Reward_Coin_Text, Total_Coin_Text;
  Ref<GameObject> Cash_Icon;
  Ref<GameObject> User_Goal_Img, Opponent_Goal_Img;
  std::vector<float> Level_Times;
  bool IsWin = true;
  std::vector<int> Level_Reward_Coins;
  std::vector<Ref<GameObject>> Win_Stars;
  LevelOfDifficulty difficulty = LevelOfDifficulty::MEDIUM;
  // Transparent black until a roster paints them.
  std::vector<Color> colorsTeamLocal = std::vector<Color>(8, Color{0, 0, 0, 0}),
                     colorsTeamVisit = std::vector<Color>(8, Color{0, 0, 0, 0});
  float timeToChangeTimeMatch = 1.0f;
  // The teams whose rosters were asked for ("EEUU" and "Germany" without saved choices); the
  // result panels name them.
  std::string homeTeamName, awayTeamName;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onDestroy() override;

  InGameState GetState() const { return state; }
  void SetState(InGameState s) { state = s; }
  static bool CheckIfGKisFlying(const GoalKeeper& gk);
  GameObject* SearchPlayerNearBall(const std::vector<GameObject*>& arrayPlayers) const;
  void PutPlayersInCornerArea(const std::vector<GameObject*>& arrayPlayers, TypePlayer type);
  void finishShieldTween();
  Routine LoadScene(std::string name);
  void Nothing() {}
  void Disable_Level_No_Text();

  // Teams and kits.
  void LoadTeams(const std::string& local, const std::string& visit);
  void ChoosePlayerSingle(int i, const std::string& name, const std::string& skin, const std::string& type,
                          GameObject* player = nullptr);
  void ChooseOponentSingle(int i, const std::string& name, const std::string& skin, const std::string& type,
                           GameObject* player = nullptr);
  void ChangeMaterialMacOX(GameObject* _go);

  // End of the match.
  Routine PlayFinalSound();
  Routine wingame1();
  void Level_Win();

 private:
  void stepPlaying();
  void stepPreGoal();
  void stepGoal();
  void stepPrepareToKickOff();
  void stepKickOff();
  void failSequence();
  void startFullTimeClips();
  void holdBallStill();
  void giveBallToKeeper(GameObject* keeper);
  AudioSource* ownSound() const;

  bool fullTimeClipsStarted_ = false;
};

void registerCoreGame();

}  // namespace fb
