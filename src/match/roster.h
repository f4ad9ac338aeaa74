// A team's roster file, read and checked apart from the scene it dresses. Reading refuses a file
// that does not follow the format (no <players> or <colors>, a missing attribute, a speed or a
// colour that is not a number); checking then mends values a player could not sensibly play
// with and says what it changed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/math.h"

namespace fb {

struct RosterEntry {
  std::string name, skin, type;
  float speed = 1;
  std::string speedText;  // as written, for the check's message
  bool keepSceneSpeed = false;  // the speed could not be used: the player keeps the scene's
};

struct Roster {
  std::vector<RosterEntry> players;
  std::vector<Color> colors;
  std::vector<Color> colors2;  // the second kit; empty when there is none
  std::string colors2Fault;    // why a second kit present in the file was left out
};

constexpr size_t kKitColours = 8;
// Running speeds are factors of the scene's run: half as fast is the slowest that still reaches
// the ball, twice as fast the quickest whose runs the camera and the keepers still follow.
constexpr float kMinRosterSpeed = 0.5f, kMaxRosterSpeed = 2.0f;
// The keeper and eleven: no side of any size needs more, so longer lists are not rosters.
constexpr size_t kMaxRosterEntries = 12;

// An empty string when `text` is a roster, else the fault (with the line for broken XML).
std::string parseRoster(const std::string& text, Roster& out);

// Mends what `parseRoster` let through but no match should get: no entry after the keeper's, more
// than kMaxRosterEntries entries, speeds out of range (clamped) or not a number (the scene's speed
// stays), roles no rule knows (the scene's role stays). Returns one note per mend.
std::vector<std::string> checkRoster(Roster& roster);

}  // namespace fb
