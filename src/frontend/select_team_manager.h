// A team preview: Up and Down step through the eight teams (wrapping round), each step shows the
// team's crest, plays a little burst, writes the team to the manager's saved key ("Local" or
// "Visit") and paints the preview player in the kit colours of the team's roster. In a friendly
// the two managers never show the same team: a step onto the other's team steps once more.
// At start it writes "Local" = "Italy" and "Visit" = "EEUU" and shows its own key's team.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"

namespace fb {

class MeshRenderer;
class ParticleSystem;
class UIImage;

class SelectTeamManager : public Component {
 public:
  Ref<ParticleSystem> ps;
  Ref<UIImage> escudo;                                  // taken from its own object at start
  std::string localOrVisiting_PlayerSetting = "Local";  // "Local" or "Visit"
  std::vector<std::string> shieldSprites;               // the team names
  std::vector<std::string> shields;                     // crest sprites, named after the teams
  int index = 0;
  Ref<SelectTeamManager> otherManager;
  Ref<MeshRenderer> meshPlayer;
  std::vector<Color> colorsTeam;  // 8 kit colours, transparent black until a roster fills them

  SelectTeamManager();
  void onStart() override;
  void Up();
  void Down();
  void IndexChanged();
  // Jumps to a team by its index (a slot button of the change panel), then as IndexChanged.
  void ShowTeam(int team);
  // Reads the kit colours of "Teams/" + name and paints `meshPlayer`. A missing or broken roster
  // leaves colours and paint as they were, with one log line.
  void SetTeamColors(std::string _localTeam);

 private:
  void step(int by);
};

void registerSelectTeamManager();

}  // namespace fb
