// What the team slots and the stadiums share: lock objects over locked items, where the first
// child of a lock (its buy button) shows once the item before it is open, and purchases that
// spend coins. An index outside the lists is bad scene data: one log line, nothing changes.
#pragma once

#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/pref_store.h"

namespace fb {

using ObjectList = std::vector<Ref<GameObject>>;

void setShown(const Ref<GameObject>& o, bool shown);
// Hides lock n, writes prefix + n = 1 and, when `openNext`, shows the first child of lock n + 1.
void unlockItem(PrefStore& prefs, const char* prefix, const ObjectList& locks, int n, bool openNext);
// The lock display of items `from` to `count - 1` from their prefix + n keys.
void showLocks(const PrefStore& prefs, const char* prefix, const ObjectList& locks, int from, int count);

enum class Purchase { Bought, TooDear, NoSuchItem };
// Compares the balance with entry n of `prices`; when it covers the price, subtracts it if
// `spend`, unlocks the item and returns Bought. "Total_Coins" is written only on a purchase.
Purchase buyItem(PrefStore& prefs, const char* prefix, const std::vector<int>& prices, const ObjectList& locks, int n,
                 bool spend, bool openNext, const char* what);

}  // namespace fb
