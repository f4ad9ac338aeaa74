/*
 * Cycles two saved settings through fixed tables. The stored value is the only state: each press
 * reads it back as a table index, steps that index round the table, saves the entry found there,
 * and rebuilds both labels from the saved values.
 */
#include "frontend/match_settings.h"

#include <array>
#include <string>

#include "frontend/interactive_sound.h"
#include "frontend/scene_flow.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "state/saved_keys.h"

namespace fb {

namespace {

constexpr std::array<const char*, 3> kDifficulties = {"Easy", "Medium", "Hard"};
// The order of the entries is the order in which presses step through them.
constexpr std::array<int, 3> kLengths = {3, 5, 10};
// These are positions in the tables, not values: index 1 is "Medium" above and 5 minutes here.
constexpr int kDefaultDifficulty = 1, kDefaultLength = 1;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return s;
}

}  // namespace

int MatchSettings::difficultyIndex() {
  const PrefStore& p = flow::prefs();
  if (!hasKey(p, keys::LevelOfDifficulty)) return kDefaultDifficulty;
  std::string saved = p.getString(keys::LevelOfDifficulty.name);
  // The match is exact and case-sensitive, so a saved "hard" reads as Medium.
  for (size_t i = 0; i < kDifficulties.size(); ++i)
    if (saved == kDifficulties[i]) return static_cast<int>(i);
  return kDefaultDifficulty;
}

int MatchSettings::matchLengthIndex() {
  const PrefStore& p = flow::prefs();
  int saved = p.getInt(keys::TimeMatch.name);
  for (size_t i = 0; i < kLengths.size(); ++i)
    if (saved == kLengths[i]) return static_cast<int>(i);
  return kDefaultLength;
}

void MatchSettings::showLabels() {
  if (UIText* t = Difficulty_Text.get())
    t->text = "DIFFICULTY: " + upper(kDifficulties[static_cast<size_t>(difficultyIndex())]);
  if (UIText* t = Match_Length_Text.get())
    t->text = "MATCH: " + std::to_string(kLengths[static_cast<size_t>(matchLengthIndex())]) + " MIN";
}

void MatchSettings::Next_Difficulty() {
  playSharedClick();
  // The modulo wraps the last choice to the first: Hard is 2, and (2 + 1) % 3 gives 0, Easy. An
  // unknown saved value counts as Medium, so the next press saves Hard.
  size_t next = static_cast<size_t>(difficultyIndex() + 1) % kDifficulties.size();
  writeString(flow::prefs(), keys::LevelOfDifficulty, kDifficulties[next]);
  showLabels();
}

void MatchSettings::Next_Match_Length() {
  playSharedClick();
  size_t next = static_cast<size_t>(matchLengthIndex() + 1) % kLengths.size();
  writeInt(flow::prefs(), keys::TimeMatch, kLengths[next]);
  showLabels();
}

void registerMatchSettings() {
  registerType<MatchSettings>("MatchSettings")
      .field("Difficulty_Text", &MatchSettings::Difficulty_Text)
      .field("Match_Length_Text", &MatchSettings::Match_Length_Text)
      .op("Next_Difficulty", &MatchSettings::Next_Difficulty)
      .op("Next_Match_Length", &MatchSettings::Next_Match_Length);
}

}  // namespace fb
