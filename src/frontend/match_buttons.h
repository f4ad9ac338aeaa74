// Three small buttons any screen may hold: start a friendly match (team selection after 0.1 s),
// go home (the main menu after 1 s, game speed back to normal first), and play a friendly in
// this scene (shows its stadium panel, no scene change); and restart the match being played.
#pragma once

#include "platform/component.h"

namespace fb {

class FriendlyMatch : public Component {
 public:
  static constexpr float kDelay = 0.1f;
  void OnClick();
};

class HomeButtonHUD : public Component {
 public:
  static constexpr float kDelay = 1.0f;
  void OnClick();
};

// Plays the match again: normal speed, then the same match (or the training task) after 0.2 s.
class RestartHUD : public Component {
 public:
  static constexpr float kDelay = 0.2f;
  void OnClick();
};

class PlayMatchHUD : public Component {
 public:
  Ref<GameObject> Stadium_Selection_Panel;
  void OnClick();
};

void registerMatchButtons();

}  // namespace fb
