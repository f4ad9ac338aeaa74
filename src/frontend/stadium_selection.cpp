/*
 * Runs the stadium panel on top of the saved preferences, which hold the locks, the coins and the
 * choice. Enabling the panel rebuilds its display from them; a press on a stadium stores the
 * choice and starts a chain of two delayed calls that ends in the match scene. Just before that
 * scene is requested, the two saved team names are checked, since the match depends on them.
 */
#include "frontend/stadium_selection.h"

#include "frontend/interactive_sound.h"
#include "state/team_names.h"
#include "frontend/scene_flow.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "state/checked_keys.h"
#include "platform/registry.h"

namespace fb {

namespace {

using flow::prefs;
Ads& ads() { return *Engine::current().services().ads; }

// The match reads the two names back; one that is none of the eight gets a team that is.
void checkTeam(PrefStore& p, const SavedKey& key, const std::string& avoid) {
  // A key that was never stored is left alone; only a stored name that is no team is replaced. The
  // fallback is the first team, or the second when the first is the name to avoid.
  std::string name = p.getString(key.name);
  if (!p.hasKey(key.name) || teamIndex(name) >= 0) return;
  std::string fallback = teamName(0) == avoid ? teamName(1) : teamName(0);
  logLine("stadium panel: the saved \"%s\" team \"%s\" is not a team; the match takes %s", key.name, name.c_str(),
          fallback.c_str());
  p.setString(key.name, fallback);
}

}  // namespace

void Stadium_Selection::onEnable() {
  ads().removeBanner();
  // Stored before the locks are drawn, so that stadium 1 already counts as open when showLocks
  // runs.
  prefs().setInt(numberedKey(keys::kStadiumPrefix, 1), 1);
  setShown(Next_Button, false);
  showLocks(prefs(), keys::kStadiumPrefix, Locked_Imgs, 0, static_cast<int>(Level_Buttons.size()));
  Off_All_Glow_Imgs();
  showCoins();
}

void Stadium_Selection::onStart() {
  showCoins();
  Hiraa = this;
  ads().removeBanner();
}

// A fault in the stored balance is only logged; the number readCoins returned is shown either way.
// Nothing refreshes this text per frame, so a change of balance has to call this again.
void Stadium_Selection::showCoins() {
  std::string fault;
  int balance = readCoins(prefs(), &fault);
  if (!fault.empty()) logLine("stadium panel: %s", fault.c_str());
  if (UIText* t = coins.get()) t->text = std::to_string(balance);
}

void Stadium_Selection::Select_stadium(int stadium_no) {
  playSharedClick();
  if (stadium_no < 0 || stadium_no >= static_cast<int>(Level_Buttons.size())) {
    logLine("stadium panel: no stadium %d (the panel has %zu); nothing chosen", stadium_no, Level_Buttons.size());
    return;
  }
  // Only the range is checked here, not whether the stadium is unlocked.
  writeInt(prefs(), keys::Selected_Stadium, stadium_no);
  Off_All_Glow_Imgs();
  // The glow list may be shorter than the button list; a stadium without a glow is still chosen.
  if (stadium_no < static_cast<int>(Glow_Imgs.size())) setShown(Glow_Imgs[static_cast<size_t>(stadium_no)], true);
  invoke("Next_Button_Pressed", 1.5f);
  ads().showInterstitial();
}

void Stadium_Selection::Buy_Stadium(int buy_no) {
  playSharedClick();
  // A purchase opens only its own stadium; the next one's buy button is not shown by it.
  Purchase r = buyItem(prefs(), keys::kStadiumPrefix, Stadium_Prices, Locked_Imgs, buy_no, true, false, "stadium");
  if (r == Purchase::TooDear) setShown(InSufficient_Coins_Panel, true);
  // The coins text is redrawn only after a completed purchase, the one result here that spends
  // coins.
  if (r == Purchase::Bought) showCoins();
}

// Unlocks without touching the coins, so the balance text needs no refresh.
void Stadium_Selection::Reward(int staduimNum) {
  playSharedClick();
  if (staduimNum < 0 || staduimNum >= static_cast<int>(Level_Buttons.size())) {
    logLine("stadium panel: no stadium %d to unlock (the panel has %zu)", staduimNum, Level_Buttons.size());
    return;
  }
  unlockItem(prefs(), keys::kStadiumPrefix, Locked_Imgs, staduimNum, true);
}

void Stadium_Selection::Next_Button_Pressed() {
  ads().removeBanner();
  setShown(Loading_Screen, true);
  gameObject().setActive(false);
  // The panel's object is already inactive at this point, so loading the match relies on the
  // delayed call still firing for it. With the 1.5 s before this method, the match is requested
  // 5.5 s after the press.
  invoke("Load_Next_Scene", 4.0f);
}

// Local is settled first because its final name is what Visit's fallback must avoid. If neither
// stored name is a team, Local becomes team 0 and Visit, avoiding that, becomes team 1.
void Stadium_Selection::Load_Next_Scene() {
  PrefStore& p = prefs();
  checkTeam(p, keys::Local, {});
  checkTeam(p, keys::Visit, p.getString(keys::Local.name));
  Engine::current().requestScene("Football_Match");
}

void Stadium_Selection::Close_InSufficient_Coins_Panel() {
  playSharedClick();
  setShown(InSufficient_Coins_Panel, false);
}

void Stadium_Selection::Back_Button_Pressed() {
  playSharedClick();
  gameObject().setActive(false);
  setShown(Previous_Panel, true);
  ads().showInterstitial();
}

void Stadium_Selection::Off_All_Glow_Imgs() {
  for (const Ref<GameObject>& g : Glow_Imgs) setShown(g, false);
}

void registerStadiumSelection() {
  registerType<Stadium_Selection>("Stadium_Selection")
      .field("Level_Buttons", &Stadium_Selection::Level_Buttons)
      .field("Locked_Imgs", &Stadium_Selection::Locked_Imgs)
      .field("Glow_Imgs", &Stadium_Selection::Glow_Imgs)
      .field("Stadium_Prices_Text", &Stadium_Selection::Stadium_Prices_Text)
      .field("Stadium_Prices", &Stadium_Selection::Stadium_Prices)
      .field("Stadiums", &Stadium_Selection::Stadiums)
      .field("Next_Button", &Stadium_Selection::Next_Button)
      .field("InSufficient_Coins_Panel", &Stadium_Selection::InSufficient_Coins_Panel)
      .field("Previous_Panel", &Stadium_Selection::Previous_Panel)
      .field("Loading_Screen", &Stadium_Selection::Loading_Screen)
      .field("coins", &Stadium_Selection::coins)
      .op("Select_stadium", &Stadium_Selection::Select_stadium)
      .op("Buy_Stadium", &Stadium_Selection::Buy_Stadium)
      .op("Reward", &Stadium_Selection::Reward)
      .op("Next_Button_Pressed", &Stadium_Selection::Next_Button_Pressed)
      .op("Load_Next_Scene", &Stadium_Selection::Load_Next_Scene)
      .op("Close_InSufficient_Coins_Panel", &Stadium_Selection::Close_InSufficient_Coins_Panel)
      .op("Back_Button_Pressed", &Stadium_Selection::Back_Button_Pressed)
      .op("Off_All_Glow_Imgs", &Stadium_Selection::Off_All_Glow_Imgs);
}

}  // namespace fb
