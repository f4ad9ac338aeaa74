// The roster XML: reading never crashes, and a roster that passes the checks has what the match
// relies on (at most the keeper and eleven, speeds in range or left to the scene, a kit of at most
// eight colours from 0 to 1).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "match/roster.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fb::Roster roster;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!fb::parseRoster(text, roster).empty()) return 0;
  fb::checkRoster(roster);
  if (roster.players.size() > fb::kMaxRosterEntries) fb::fuzz::broken("too many players after the check");
  for (size_t k = 1; k < roster.players.size(); ++k) {
    const fb::RosterEntry& e = roster.players[k];
    if (!e.keepSceneSpeed && !(e.speed >= fb::kMinRosterSpeed && e.speed <= fb::kMaxRosterSpeed))
      fb::fuzz::broken("a speed outside the range after the check");
  }
  for (const auto* kit : {&roster.colors, &roster.colors2}) {
    if (kit->size() > fb::kKitColours) fb::fuzz::broken("more than eight kit colours");
    for (const fb::Color& c : *kit)
      if (!(c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1)) fb::fuzz::broken("a kit colour");
  }
  return 0;
}
