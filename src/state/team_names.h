// The eight national teams in the order every list of the game uses: a team's index is the
// index of its slot, icon, crest and price on the selection screens.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace fb {

inline constexpr std::array<std::string_view, 8> kTeamNames = {"France", "England", "Spain", "Brazil",
                                                               "Argentina", "Italy", "EEUU", "Germany"};
inline constexpr int kTeamCount = static_cast<int>(kTeamNames.size());

// The team's index, or -1 for a name that is none of the eight.
inline int teamIndex(std::string_view name) {
  for (int i = 0; i < kTeamCount; ++i)
    if (kTeamNames[static_cast<size_t>(i)] == name) return i;
  return -1;
}

inline std::string teamName(int index) { return std::string(kTeamNames[static_cast<size_t>(index)]); }

}  // namespace fb
