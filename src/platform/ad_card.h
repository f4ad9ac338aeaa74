// The house card that stands for an advertisement: full screen, modal, with our own artwork
// and a close button. For a rewarded ad it counts down the seconds left (the reward comes when
// they run out; closing first gives nothing); an interstitial can be closed at once. The card
// only shows what the advertising layer (services.h) decides; it sits on an object that stays
// active, with the card itself as a hidden child.
#pragma once

#include "platform/component.h"

namespace fb {

class Ads;
class UIText;

class AdCard : public Component {
 public:
  Ref<GameObject> card;
  Ref<UIText> countdown;   // "REWARD IN 5" while a rewarded ad runs, a line of its own otherwise
  Ref<UIText> closeLabel;  // "SKIP" before a rewarded ad has run out, "CLOSE" for an interstitial

  void onFrame() override;
  void Close();

 private:
  // The card shown or hidden, and its texts, when an ad runs or the card is still up.
  [[gnu::noinline]] void show(GameObject* shownCard, Ads* ads, bool rewarded, bool interstitial);
  int shownSeconds_ = -2;  // the number the countdown text shows; -1 for an interstitial
};

void registerAdCard();

}  // namespace fb
