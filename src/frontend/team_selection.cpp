/*
 * Drives the team-selection screen, with the saved preferences as the shared record of both team
 * names, the coins and the locks. Enabling the screen draws and stores the user's team, and a
 * delayed call draws the opponent against that stored name. On the change panel, one handler marks
 * a slot and another stores a name; leaving it with Next rereads the stored names and redraws both
 * icons from them. Names, icons, glows and locks are parallel lists joined by index, and their
 * lengths may differ, so the look-ups check the range.
 */
#include "frontend/team_selection.h"

#include <algorithm>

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

// Returns null for an index outside the list, negative ones included. The pointer refers into the
// list itself, so it must not be kept across a change to that list.
template <class T>
const T* entry(const std::vector<T>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}

// The icon keeps its present sprite when the object, its image or the list entry is missing, so
// callers may pass an index such as -1 for an unknown team.
void setSprite(const Ref<GameObject>& o, const std::vector<std::string>& sprites, int i) {
  GameObject* g = o.get();
  UIImage* image = g ? g->getComponent<UIImage>() : nullptr;
  if (const std::string* s = entry(sprites, i); image && s) image->sprite = *s;
}

void removeBanner() { Engine::current().services().ads->removeBanner(); }

}  // namespace

// The list starts as a copy of the known team names, in the same order, so that a position in it
// agrees with teamIndex.
Team_Selection::Team_Selection() {
  for (std::string_view n : kTeamNames) shieldSprites.emplace_back(n);
}

// Yields a name for every index: one out of range is logged and gives the first entry, and an
// empty list gives team 0. With eight names, index 8 therefore returns the name at 0.
std::string Team_Selection::nameAt(int index) const {
  if (const std::string* n = entry(shieldSprites, index)) return *n;
  logLine("team selection: no team at index %d (the screen lists %zu); taking the first team", index,
          shieldSprites.size());
  return shieldSprites.empty() ? teamName(0) : shieldSprites.front();
}

void Team_Selection::onEnable() {
  instance = this;
  PrefStore& p = prefs();
  // Slot 1 is opened in the store before showLocks draws the locks from the same keys.
  p.setInt(numberedKey(keys::kTeamsPrefix, 1), 1);
  // Slot 0 has no lock handling: its lock, if the scene gives it one, stays as placed.
  showLocks(p, keys::kTeamsPrefix, Locked_Team, 1, static_cast<int>(Teams.size()));
  removeBanner();
  // Off_All_Panels hides the team-selection panel too, so it has to run before that panel is
  // shown.
  Off_All_Panels();
  setShown(Team_Selection_Panel, true);
  setShown(TeamSelection_Next_Button, true);
  invoke("Off_Opponent_Team_Animated_Scroller", 2.0f);
  // One short of the list, so the last name ("Germany") is never the user's draw.
  int names = static_cast<int>(shieldSprites.size());
  // The upper bound is exclusive: eight names give range(0, 7) and a draw from 0 to 6. A list of
  // one name or none skips the draw and takes index 0.
  User_Team_no = names > 1 ? Engine::current().random.range(0, names - 1) : 0;
  p.setString(localOrVisiting_PlayerSetting, nameAt(User_Team_no));
  setSprite(Your_Team_Icon, Your_Selected_Team_Imgs, User_Team_no);
  std::string fault;
  // Called only for its fault report; the balance itself is drawn by onFrame.
  readCoins(p, &fault);
  if (!fault.empty()) logLine("team selection: %s", fault.c_str());
}

void Team_Selection::onStart() { removeBanner(); }

// shownCoins_ starts at -1 and the balance shown is never below 0, so the first frame with a text
// always writes it, even for an empty purse.
void Team_Selection::onFrame() {
  UIText* text = coins.get();
  if (!text) return;
  // A balance held as text reads 0 here too; the full check (and its log line) runs when the
  // screen opens and on a purchase, so a frame costs one look-up and no allocation.
  int shown = std::max(0, prefs().getInt(keys::Total_Coins.name));
  if (shown == shownCoins_) return;  // the text is rebuilt only when the balance moves
  shownCoins_ = shown;
  text->text = std::to_string(shown);
}

// Stores the opponent's name and sets the icon from one index. Opponent_Team_No is left as it was,
// so the caller's draw stays readable afterwards.
void Team_Selection::showOpponent(int index) {
  prefs().setString(keys::Visit.name, nameAt(index));
  setSprite(Opponent_Team_Image, Opponent_Team_Icons, index);
}

// Runs 2 s after the screen opens and swaps the spinning scroller for the drawn opponent. The
// comparison uses the stored user name rather than User_Team_no, because
// Change_Your_Team_by_String updates only the stored name. If the user has the name at index 3 and
// the draw is 3, the name at index 4 is stored and shown, while Opponent_Team_No stays 3.
void Team_Selection::Off_Opponent_Team_Animated_Scroller() {
  setShown(Animated_Scroll_Content, false);
  setShown(Opponent_Team_Image, true);
  int names = static_cast<int>(shieldSprites.size());
  Opponent_Team_No = names > 1 ? Engine::current().random.range(0, names - 1) : 0;
  // A draw of the user's own team takes the next name; the draw never reaches the last one, so
  // the next always exists.
  bool same = nameAt(Opponent_Team_No) == prefs().getString(localOrVisiting_PlayerSetting);
  showOpponent(same ? Opponent_Team_No + 1 : Opponent_Team_No);
  setShown(TeamSelection_Next_Button, true);
  setShown(TeamSelection_Change_Button, false);
}

void Team_Selection::TeamSelection_Next_Button_Pressed() {
  playSharedClick();
  // Stored on the way to the stadium panel, so leaving by Back does not write it.
  writeString(prefs(), keys::KindCompetition, "Friendly");
  setShown(Stadium_Selection_Panel, true);
  setShown(Team_Selection_Panel, false);
}

void Team_Selection::Back_Button_Pressed() {
  playSharedClick();
  Engine::current().requestScene("MainMenu");
}

void Team_Selection::Open_Change_Team_Panel() {
  playSharedClick();
  Off_All_Panels();
  setShown(Change_Team_Panel, true);
}

// Stores the name without touching the icon or the slot marks; Change_Your_Team_by_Int handles
// those. An unknown name is refused, so the earlier choice survives.
void Team_Selection::Change_Your_Team_by_String(std::string team_name) {
  playSharedClick();
  if (teamIndex(team_name) < 0) {
    logLine("team selection: \"%s\" is not a team; the user's team stays %s", team_name.c_str(),
            prefs().getString(localOrVisiting_PlayerSetting).c_str());
    return;
  }
  prefs().setString(localOrVisiting_PlayerSetting, team_name);
}

// Marks the slot and previews its icon but stores nothing, so on its own it does not change the
// user's team. A bad slot number returns before the old marks are cleared.
void Team_Selection::Change_Your_Team_by_Int(int team_no) {
  playSharedClick();
  if (team_no < 0 || team_no >= static_cast<int>(shieldSprites.size())) {
    logLine("team selection: no team slot %d (the screen has %zu)", team_no, shieldSprites.size());
    return;
  }
  Off_All_Glow_Imgs();
  // The glow and name lists may be shorter than the team list; a slot without an entry simply has
  // no mark to show.
  if (const Ref<GameObject>* g = entry(Glow_Imgs, team_no)) setShown(*g, true);
  if (const Ref<GameObject>* l = entry(Players_Name_List, team_no)) setShown(*l, true);
  setSprite(Your_Team_Icon, Your_Selected_Team_Imgs, team_no);
  setShown(Change_Team_Next_Button, true);
}

void Team_Selection::Change_Team_Next_Button_Pressed() {
  playSharedClick();
  Off_All_Panels();
  PrefStore& p = prefs();
  std::string user = p.getString(localOrVisiting_PlayerSetting);
  // The user's name is repaired first, since both the comparison with the opponent and the icon
  // below depend on it.
  if (teamIndex(user) < 0) {
    logLine("team selection: the saved user team \"%s\" is not a team; taking %s", user.c_str(), nameAt(0).c_str());
    user = nameAt(0);
    p.setString(localOrVisiting_PlayerSetting, user);
  }
  if (user == p.getString(keys::Visit.name)) showOpponent(Opponent_Team_No + 1);
  // The preview on the change panel steps the saved names without the icons: show what is saved.
  setSprite(Your_Team_Icon, Your_Selected_Team_Imgs, teamIndex(user));
  // The opponent's name is read again here because showOpponent may just have replaced it. A
  // stored name that is no team leaves the icon unchanged.
  setSprite(Opponent_Team_Image, Opponent_Team_Icons, teamIndex(p.getString(keys::Visit.name)));
  setShown(TeamSelection_Change_Button, false);
  setShown(TeamSelection_Next_Button, true);
  setShown(Team_Selection_Panel, true);
}

// The slot number is handed on unchecked together with the lists it indexes. No coin refresh is
// needed after a purchase, because onFrame notices the new balance.
void Team_Selection::BuyTeam(int Team_no) {
  playSharedClick();
  Purchase r = buyItem(prefs(), keys::kTeamsPrefix, Team_Prices, Locked_Team, Team_no, true, true, "team slot");
  if (r == Purchase::TooDear) setShown(InSufficient_Coins_Panel, true);
}

// Unlocks a slot without spending coins. The limit is the number of team slots, not the length of
// the lock list.
void Team_Selection::RewardTeam(int teamNum) {
  if (teamNum < 0 || teamNum >= static_cast<int>(Teams.size())) {
    logLine("team selection: no team slot %d to unlock (the screen has %zu)", teamNum, Teams.size());
    return;
  }
  unlockItem(prefs(), keys::kTeamsPrefix, Locked_Team, teamNum, true);
}

// Opens over whatever is showing: no other panel is hidden, so closing it needs to restore
// nothing. The store panel works the same way.
void Team_Selection::Open_Setting_Panel() {
  playSharedClick();
  setShown(Setting_Panel, true);
}
void Team_Selection::Close_Setting_Panel() {
  playSharedClick();
  setShown(Setting_Panel, false);
}
void Team_Selection::Open_Store_Panel() {
  playSharedClick();
  setShown(Store_Panel, true);
}
void Team_Selection::Close_Store_Panel() {
  playSharedClick();
  setShown(Store_Panel, false);
}
// This panel is not among those Off_All_Panels hides, so a change of panel leaves it up until it
// is closed here.
void Team_Selection::Close_InSufficient_Coins_Panel() {
  playSharedClick();
  setShown(InSufficient_Coins_Panel, false);
}

// The list holds pointers to the members, so the references are not copied just to be hidden.
void Team_Selection::Off_All_Panels() {
  for (const Ref<GameObject>* o :
       {&Team_Selection_Panel, &Stadium_Selection_Panel, &Change_Team_Panel, &Setting_Panel, &Store_Panel})
    setShown(*o, false);
}

// Glows and player names are cleared together, which leaves one marked slot when
// Change_Your_Team_by_Int then shows its own pair.
void Team_Selection::Off_All_Glow_Imgs() {
  for (const Ref<GameObject>& g : Glow_Imgs) setShown(g, false);
  for (const Ref<GameObject>& l : Players_Name_List) setShown(l, false);
}

// The strings are the names by which methods are called later: the delayed call in onEnable uses
// the last one, so the two spellings must stay equal.
void registerTeamSelection() {
  registerType<Team_Selection>("Team_Selection")
      .field("Team_Selection_Panel", &Team_Selection::Team_Selection_Panel)
      .field("Stadium_Selection_Panel", &Team_Selection::Stadium_Selection_Panel)
      .field("Change_Team_Panel", &Team_Selection::Change_Team_Panel)
      .field("Setting_Panel", &Team_Selection::Setting_Panel)
      .field("Store_Panel", &Team_Selection::Store_Panel)
      .field("TeamSelection_Change_Button", &Team_Selection::TeamSelection_Change_Button)
      .field("TeamSelection_Next_Button", &Team_Selection::TeamSelection_Next_Button)
      .field("Animated_Scroll_Content", &Team_Selection::Animated_Scroll_Content)
      .field("Opponent_Team_Image", &Team_Selection::Opponent_Team_Image)
      .field("Opponent_Team_Icons", &Team_Selection::Opponent_Team_Icons)
      .field("User_Team_no", &Team_Selection::User_Team_no)
      .field("Opponent_Team_No", &Team_Selection::Opponent_Team_No)
      .field("localOrVisiting_PlayerSetting", &Team_Selection::localOrVisiting_PlayerSetting)
      .field("shieldSprites", &Team_Selection::shieldSprites)
      .field("Glow_Imgs", &Team_Selection::Glow_Imgs)
      .field("Players_Name_List", &Team_Selection::Players_Name_List)
      .field("Your_Team_Icon", &Team_Selection::Your_Team_Icon)
      .field("Your_Selected_Team_Imgs", &Team_Selection::Your_Selected_Team_Imgs)
      .field("Change_Team_Next_Button", &Team_Selection::Change_Team_Next_Button)
      .field("Locked_Team", &Team_Selection::Locked_Team)
      .field("Team_Prices", &Team_Selection::Team_Prices)
      .field("InSufficient_Coins_Panel", &Team_Selection::InSufficient_Coins_Panel)
      .field("Teams", &Team_Selection::Teams)
      .field("coins", &Team_Selection::coins)
      .op("TeamSelection_Next_Button_Pressed", &Team_Selection::TeamSelection_Next_Button_Pressed)
      .op("Back_Button_Pressed", &Team_Selection::Back_Button_Pressed)
      .op("Open_Change_Team_Panel", &Team_Selection::Open_Change_Team_Panel)
      .op("Change_Your_Team_by_String", &Team_Selection::Change_Your_Team_by_String)
      .op("Change_Your_Team_by_Int", &Team_Selection::Change_Your_Team_by_Int)
      .op("Change_Team_Next_Button_Pressed", &Team_Selection::Change_Team_Next_Button_Pressed)
      .op("BuyTeam", &Team_Selection::BuyTeam)
      .op("RewardTeam", &Team_Selection::RewardTeam)
      .op("Open_Setting_Panel", &Team_Selection::Open_Setting_Panel)
      .op("Close_Setting_Panel", &Team_Selection::Close_Setting_Panel)
      .op("Open_Store_Panel", &Team_Selection::Open_Store_Panel)
      .op("Close_Store_Panel", &Team_Selection::Close_Store_Panel)
      .op("Close_InSufficient_Coins_Panel", &Team_Selection::Close_InSufficient_Coins_Panel)
      .op("Off_All_Panels", &Team_Selection::Off_All_Panels)
      .op("Off_All_Glow_Imgs", &Team_Selection::Off_All_Glow_Imgs)
      .op("Off_Opponent_Team_Animated_Scroller", &Team_Selection::Off_Opponent_Team_Animated_Scroller);
}

}  // namespace fb
