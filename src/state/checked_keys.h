// Reads of saved keys that a hand-edited or damaged save file may have spoiled: a key that holds
// another type than the table gives, or a value out of its range, reads as a safe value and a
// fault text the caller logs once. Nothing here writes, so no other saved value is touched.
#pragma once

#include <string>

#include "platform/pref_store.h"
#include "state/saved_keys.h"

namespace fb {

enum class IntKey { Absent, Int, OtherType };

// Whether the key is absent, holds an int, or holds a float or a string.
IntKey intKeyState(const PrefStore& s, const std::string& key);

// The coin balance; 0 when "Total_Coins" is negative or not a whole number, with the fault
// text given to the caller or, without `fault`, logged in one line.
int readCoins(const PrefStore& s, std::string* fault = nullptr);

// An int key that should hold an index from 0 to count - 1; `fallback` with a fault text when it
// holds anything else. An absent key reads as `fallback` without a fault.
int readIndex(const PrefStore& s, const SavedKey& k, int count, int fallback, std::string* fault = nullptr);

}  // namespace fb
