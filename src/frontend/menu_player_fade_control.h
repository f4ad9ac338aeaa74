// The menu's kit showcase: a player model (this object) with a second one, `backGuy`, one unit
// behind it. Every 5 s the front player changes into the next team's kit: from 3 s to 4 s the
// front fades out while the back player, fading in with the new kit texture, walks forward into
// its place; from 4 s the front takes the new texture and fades back in; at 5 s everything is
// reset for the next team. Skin is the second material and kit the first of each model's mesh.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"

namespace fb {

class Material;

class MenuPlayerFadeControl : public Component {
 public:
  static constexpr float periodTimeFade = 5.0f;
  Ref<GameObject> backGuy;
  float timeToFade = 0;
  float alpha = 1.0f;
  std::vector<std::string> teamNames{"Argentina", "EEUU", "England", "France", "Germany", "Italy", "Spain", "Brazil"};
  int indexTeam = 1;
  bool onlyOneTick = true;

  void onStart() override;
  void onFrame() override;

 private:
  void placeBackGuy();
  Material* matCarne_ = nullptr;
  Material* matTraje_ = nullptr;
  Material* matCarneBack_ = nullptr;
  Material* matTrajeBack_ = nullptr;
  std::vector<std::string> textures_;  // by team, made once so that frames build no paths
};

void registerMenuPlayerFadeControl();

}  // namespace fb
