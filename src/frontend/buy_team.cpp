/*
 * Handles locks and purchases for numbered items. buyItem checks the index, the price and then the
 * balance, and only after all three pass does it unlock the item, taking coins first if asked to.
 * unlockItem saves the item's key as 1, and showLocks rebuilds the same display from those keys,
 * so the two must agree on that value.
 */
#include "frontend/buy_team.h"

#include "platform/log.h"
#include "state/checked_keys.h"

namespace fb {

namespace {
GameObject* at(const ObjectList& list, int n) {
  return n >= 0 && n < static_cast<int>(list.size()) ? list[static_cast<size_t>(n)].get() : nullptr;
}

void showFirstChild(const ObjectList& locks, int n) {
  if (GameObject* lock = at(locks, n); lock && lock->transform.childCount() > 0)
    lock->transform.child(0)->gameObject().setActive(true);
}
}  // namespace

void setShown(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.get()) g->setActive(shown);
}

void unlockItem(PrefStore& prefs, const char* prefix, const ObjectList& locks, int n, bool openNext) {
  if (GameObject* lock = at(locks, n)) lock->setActive(false);
  prefs.setInt(numberedKey(prefix, n), 1);
  if (openNext) showFirstChild(locks, n + 1);
}

// With `from` 1, `count` 3 and only item 1 saved as 1, lock 1 is hidden, lock 2 gets its first
// child shown, and the next pass shows lock 2 itself.
void showLocks(const PrefStore& prefs, const char* prefix, const ObjectList& locks, int from, int count) {
  for (int n = from; n < count; ++n) {
    if (prefs.getInt(numberedKey(prefix, n)) == 1) {
      if (GameObject* lock = at(locks, n)) lock->setActive(false);
      showFirstChild(locks, n + 1);
    } else if (GameObject* lock = at(locks, n)) {
      lock->setActive(true);
    }
  }
}

Purchase buyItem(PrefStore& prefs, const char* prefix, const std::vector<int>& prices, const ObjectList& locks, int n,
                 bool spend, bool openNext, const char* what) {
  if (n < 0 || n >= static_cast<int>(prices.size())) {
    logLine("%s %d has no price (the scene lists %zu); nothing bought", what, n, prices.size());
    return Purchase::NoSuchItem;
  }
  std::string fault;
  int coins = readCoins(prefs, &fault);
  if (!fault.empty()) logLine("%s", fault.c_str());
  int price = prices[static_cast<size_t>(n)];
  // A negative price would pass the balance check and add coins: 100 coins at -50 would leave 150.
  if (price < 0) {
    logLine("%s %d has the price %d, below 0; nothing bought", what, n, price);
    return Purchase::NoSuchItem;
  }
  if (coins < price) return Purchase::TooDear;
  if (spend) prefs.setInt(keys::Total_Coins.name, coins - (spend ? price : 0));
  unlockItem(prefs, prefix, locks, n, openNext);
  return Purchase::Bought;
}

}  // namespace fb
