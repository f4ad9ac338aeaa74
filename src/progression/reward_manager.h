// Rewarded ads turned into their rewards. A reward button carries an IdSetter that tells the
// screen's RewardManager which reward it stands for, and asks for the ad; when the ad has run
// to its end the dispatch grants that reward: coins (+500 or doubled), a mode, a training
// level, a stadium or a team slot, or one step of the two chains of level-button unlocks,
// whose saved "CASE" flags are applied again whenever the screen starts. An ad closed early
// grants nothing and leaves the id set. Coins shows the balance.
#pragma once

#include <vector>

#include "platform/component.h"

namespace fb {

class UIText;

class RewardManager : public Component {
 public:
  static constexpr int kCoinGift = 500;
  static inline thread_local Ref<RewardManager> Instance;

  int _ID = -1;
  int stadiumNumber = 0, TeamNumber = 0;
  std::vector<Ref<GameObject>> LevelButtons, LevelButtonslock, LevelButtonsUnlock;
  std::vector<Ref<GameObject>> LevelButtonshira, LevelButtonslockhira, LevelButtonsUnlockhira;
  std::vector<Ref<GameObject>> warningpanelreward;
  Ref<GameObject> Rwaard, warningpanel, warningpanel1;

  void onCreate() override;
  void onStart() override;
  void OnEndRewardedAds();
  // Asks the advertising layer for a rewarded ad whose completion calls the live dispatch.
  void ShowRewardedAd();

 private:
  void firstChainStep(int k);
  void secondChainStep(int k);
};

class IdSetter : public Component {
 public:
  int ID = 0, stadium = 0, team = 0;
  void GetId();
};

class Coins : public Component {
 public:
  Ref<UIText> Total_Coins_Text;
  void onFrame() override;

 private:
  int shown_ = -1;
};

void registerRewards();

}  // namespace fb
