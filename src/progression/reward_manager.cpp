/*
 * Keeps one pending reward id and grants it when a rewarded ad completes. IdSetter copies its
 * numbers into the live RewardManager, ShowRewardedAd asks for the ad, and OnEndRewardedAds
 * chooses the reward by the id it finds then, so the id must be set before the ad ends. Grants go
 * to the saved store or to another live screen. On start the saved chain flags are replayed
 * through the same step functions that a fresh grant uses, and Coins notices a changed balance by
 * itself.
 */
#include "progression/reward_manager.h"

#include "frontend/interactive_sound.h"
#include "frontend/scene_flow.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "progression/ladder.h"
#include "progression/level_selection.h"
#include "progression/live_ops.h"
#include "state/saved_keys.h"

namespace fb {

namespace {

// An index past the end gives null, which the chains rely on: step 8 of the second chain also asks
// for object 9.
GameObject* entry(const std::vector<Ref<GameObject>>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
}

void show(const std::vector<Ref<GameObject>>& list, int i, bool visible) {
  if (GameObject* o = entry(list, i)) o->setActive(visible);
}

void makeInteractive(const std::vector<Ref<GameObject>>& list, int i) {
  if (GameObject* o = entry(list, i))
    if (UIButton* b = o->getComponent<UIButton>()) b->interactable = true;
}

// Step k of a chain: its object gives way to the next step's, its lock goes, its button opens.
void chainStep(const std::vector<Ref<GameObject>>& objects, const std::vector<Ref<GameObject>>& locks,
               const std::vector<Ref<GameObject>>& buttons, int k, bool showNext) {
  // For k = 2, object 2 and lock 2 disappear, object 3 appears and button 2 opens. Steps count
  // from 1, so entry 0 of the lists is never the step's own.
  show(objects, k, false);
  if (showNext) show(objects, k + 1, true);
  show(locks, k, false);
  makeInteractive(buttons, k);
}

// Position decides the step: element k - 1 is the flag of step k. The key names do not follow that
// order, and sorting them would hand saved flags to other steps.
constexpr const SavedKey* kChain1[] = {&keys::CASE2_1, &keys::CASE_2, &keys::CASE1_3, &keys::CASE2_4};
constexpr int kChain1Steps = 4, kChain2Steps = 8;

}  // namespace

void RewardManager::onCreate() { Instance = this; }

void RewardManager::onStart() {
  const PrefStore& p = flow::prefs();
  // The steps must be replayed upwards. With 1 and 2 saved, step 1 shows object 2 and step 2 hides
  // it again, leaving object 3; the other way round object 2 would come back.
  for (int k = 1; k <= kChain2Steps; ++k)
    if (p.getInt(keys::kChain2[k - 1]) == 1) secondChainStep(k);
  for (int k = 1; k <= kChain1Steps; ++k)
    if (readInt(p, *kChain1[k - 1]) == 1) firstChainStep(k);
}

void RewardManager::firstChainStep(int k) {
  // The last step of the first chain has no step after it to show.
  chainStep(LevelButtons, LevelButtonslock, LevelButtonsUnlock, k, k < kChain1Steps);
}

void RewardManager::secondChainStep(int k) {
  chainStep(LevelButtonshira, LevelButtonslockhira, LevelButtonsUnlockhira, k, true);
}

void RewardManager::OnEndRewardedAds() {
  PrefStore& p = flow::prefs();
  switch (_ID) {
    case 0:
      writeInt(p, keys::Total_Coins, ladder::addCoins(ladder::coins(p), kCoinGift));
      break;
    case 1:
      writeInt(p, keys::Total_Coins, ladder::doubleCoins(ladder::coins(p)));
      // Only the live button is closed; nothing about it is saved.
      if (GameObject* o = Rwaard.get())
        if (UIButton* b = o->getComponent<UIButton>()) b->interactable = false;
      break;
    case 2:
    case 4:
    case 5:
    case 6: {
      // Id 3 is a different reward, so the first chain's ids have a gap: 2 is step 1, while 4, 5
      // and 6 are steps 2, 3 and 4.
      const int k = _ID == 2 ? 1 : _ID - 2;
      firstChainStep(k);
      // The flag is what lets onStart repeat this step the next time the screen opens.
      writeInt(p, *kChain1[k - 1], 1);
      break;
    }
    case 3:
      writeInt(p, keys::IsTrainingModeCompleted, 1);
      break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14: {
      // Ids 7 to 14 map to steps 1 to 8.
      const int k = _ID - 6;
      secondChainStep(k);
      p.setInt(keys::kChain2[k - 1], 1);
      break;
    }
    case 15:
      if (Level_Selection* l = Level_Selection::instance.get()) l->reward();
      break;
    case 16:
      playSharedClick();
      writeInt(p, keys::warningpanel1, 1);
      flow::show(warningpanel1, false);
      break;
    case 17:
      // The result can be ignored here because callLive logs a missing screen or operation itself.
      callLive("Stadium_Selection", "Reward", stadiumNumber);
      break;
    case 18:
      callLive("Team_Selection", "RewardTeam", TeamNumber);
      break;
    case 19:
      writeInt(p, keys::IsTrainingModeCompletedd, 1);
      break;
    // Also reached when an ad completes before any GetId, as the id starts at -1.
    default:
      logLine("rewards: no reward has id %d; nothing granted", _ID);
      break;
  }
}

void RewardManager::ShowRewardedAd() {
  Ads* ads = flow::services().ads.get();
  if (!ads) return;
  // The callback captures nothing and looks the manager up when the ad ends, so it does not hold
  // on to one that may have gone with its screen.
  ads->showRewarded("reward", [](RewardedResult r) {
    if (r != RewardedResult::Completed) return;
    if (RewardManager* m = Instance.get()) m->OnEndRewardedAds();
  });
}

void IdSetter::GetId() {
  RewardManager* m = RewardManager::Instance.get();
  if (!m) {
    logLine("rewards: a reward button was pressed on a screen without a RewardManager");
    return;
  }
  // All three numbers are copied whatever the id, so no stadium or team number lingers from an
  // earlier button.
  m->_ID = ID;
  m->stadiumNumber = stadium;
  m->TeamNumber = team;
}

void Coins::onFrame() {
  const int c = ladder::coins(flow::prefs());
  // The balance is never negative and shown_ starts at -1, so the first frame writes the text even
  // for 0 coins; later frames write only on a change.
  if (c == shown_) return;
  shown_ = c;
  if (UIText* t = Total_Coins_Text.get()) t->text = std::to_string(c);
}

void registerRewards() {
  registerType<RewardManager>("RewardManager")
      .field("_ID", &RewardManager::_ID)
      .field("stadiumNumber", &RewardManager::stadiumNumber)
      .field("TeamNumber", &RewardManager::TeamNumber)
      .field("LevelButtons", &RewardManager::LevelButtons)
      .field("LevelButtonslock", &RewardManager::LevelButtonslock)
      .field("LevelButtonsUnlock", &RewardManager::LevelButtonsUnlock)
      .field("LevelButtonshira", &RewardManager::LevelButtonshira)
      .field("LevelButtonslockhira", &RewardManager::LevelButtonslockhira)
      .field("LevelButtonsUnlockhira", &RewardManager::LevelButtonsUnlockhira)
      .field("warningpanelreward", &RewardManager::warningpanelreward)
      .field("Rwaard", &RewardManager::Rwaard)
      .field("warningpanel", &RewardManager::warningpanel)
      .field("warningpanel1", &RewardManager::warningpanel1)
      .op("OnEndRewardedAds", &RewardManager::OnEndRewardedAds)
      .op("ShowRewardedAd", &RewardManager::ShowRewardedAd);
  registerType<IdSetter>("IdSetter")
      .field("ID", &IdSetter::ID)
      .field("stadium", &IdSetter::stadium)
      .field("team", &IdSetter::team)
      .op("GetId", &IdSetter::GetId);
  registerType<Coins>("Coins").field("Total_Coins_Text", &Coins::Total_Coins_Text);
}

}  // namespace fb
