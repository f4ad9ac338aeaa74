/*
 * Polls the ad service in onFrame and makes the card follow it, rewriting the texts only when the
 * whole-second count or the kind of ad changes. Close only asks the service to close; the card is
 * hidden by a later onFrame, once neither flag is set.
 */
#include "platform/ad_card.h"

#include <cmath>
#include <cstdio>

#include "platform/engine.h"
#include "platform/ui.h"

namespace fb {

void AdCard::onFrame() {
  Ads* ads = Engine::current().services().ads.get();
  const bool rewarded = ads && ads->rewardedPending();
  const bool interstitial = ads && ads->interstitialShowing();
  GameObject* c = card.get();
  if (!c) return;
  // No ad, and the card already hidden: every frame of play.
  if (!rewarded && !interstitial && !c->activeSelf()) {
    shownSeconds_ = -2;
    return;
  }
  show(c, ads, rewarded, interstitial);
}

void AdCard::show(GameObject* c, Ads* ads, bool rewarded, bool interstitial) {
  if (c->activeSelf() != (rewarded || interstitial)) c->setActive(rewarded || interstitial);
  if (!rewarded && !interstitial) {
    // Matches neither the -1 of an interstitial nor a count from 0 up, so the next ad writes its
    // texts.
    shownSeconds_ = -2;
    return;
  }
  // Rounded up: 4.2 s left reads 5, and 0 appears only when the time has run out.
  const int seconds = rewarded ? static_cast<int>(std::ceil(ads->rewardedSecondsLeft())) : -1;
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  if (UIText* t = countdown.get()) {
    if (rewarded) {
      char line[32];
      std::snprintf(line, sizeof line, "REWARD IN %d", seconds);
      t->text = line;
    } else {
      t->text = "BACK TO THE GAME WHEN YOU LIKE";
    }
  }
  if (UIText* t = closeLabel.get()) t->text = rewarded ? "SKIP" : "CLOSE";
}

void AdCard::Close() {
  if (Ads* ads = Engine::current().services().ads.get()) ads->closeCard();
}

void registerAdCard() {
  registerType<AdCard>("AdCard")
      .field("card", &AdCard::card)
      .field("countdown", &AdCard::countdown)
      .field("closeLabel", &AdCard::closeLabel)
      .op("Close", &AdCard::Close);
}

}  // namespace fb
