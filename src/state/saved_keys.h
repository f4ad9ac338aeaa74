// Every key the game keeps in the preference store, with its value type, and the values that
// live for one run of the app only. Keys built from a prefix and a number are the prefix and
// the plain decimal number, nothing between ("Teams" and 3 give "Teams3").
#pragma once

#include <string>

#include "platform/pref_store.h"

namespace fb {

enum class KeyType { Int, Float, String };

struct SavedKey {
  const char* name;
  KeyType type;
};

namespace keys {
inline constexpr SavedKey SetPrivacy{"SetPrivacy", KeyType::Int};
inline constexpr SavedKey Total_Coins{"Total_Coins", KeyType::Int};
inline constexpr SavedKey Unlocked_Levels_Of_Panel1{"Unlocked_Levels_Of_Panel1", KeyType::Int};
inline constexpr SavedKey Unlocked_Levels_Of_Training_Mode{"Unlocked_Levels_Of_Training_Mode", KeyType::Int};
inline constexpr SavedKey IsTrainingModeCompleted{"IsTrainingModeCompleted", KeyType::Int};
inline constexpr SavedKey IsTrainingModeCompletedd{"IsTrainingModeCompletedd", KeyType::Int};
inline constexpr SavedKey Local{"Local", KeyType::String};
inline constexpr SavedKey Visit{"Visit", KeyType::String};
inline constexpr SavedKey KindCompetition{"KindCompetition", KeyType::String};
inline constexpr SavedKey LevelOfDifficulty{"LevelOfDifficulty", KeyType::String};
inline constexpr SavedKey Music{"Music", KeyType::Float};
inline constexpr SavedKey Sound{"Sound", KeyType::Float};
inline constexpr SavedKey Goals{"Goals", KeyType::Int};
inline constexpr SavedKey TimeMatch{"TimeMatch", KeyType::Int};
inline constexpr SavedKey NeverPlayed{"NeverPlayed", KeyType::String};
inline constexpr SavedKey ScoreLocal{"ScoreLocal", KeyType::Int};
inline constexpr SavedKey ScoreVisit{"ScoreVisit", KeyType::Int};
inline constexpr SavedKey Selected_Stadium{"Selected_Stadium", KeyType::Int};
inline constexpr SavedKey CupTeam{"CupTeam", KeyType::String};
// Touch controls: stick 0 fixed or 1 floating (it appears where the thumb lands on the left
// half), a size factor and an opacity for the stick and buttons, and 1 to swap the sides.
inline constexpr SavedKey Stick_Mode{"Stick_Mode", KeyType::Int};
inline constexpr SavedKey Controls_Size{"Controls_Size", KeyType::Float};
inline constexpr SavedKey Controls_Opacity{"Controls_Opacity", KeyType::Float};
inline constexpr SavedKey Left_Handed{"Left_Handed", KeyType::Int};
inline constexpr SavedKey warningpanel{"warningpanel", KeyType::Int};
inline constexpr SavedKey warningpanell{"warningpanell", KeyType::Int};
inline constexpr SavedKey warningpanel1{"warningpanel1", KeyType::Int};
// The two unlock chains of rewarded ads, step by step.
inline constexpr SavedKey CASE2_1{"CASE2_1", KeyType::Int};
inline constexpr SavedKey CASE_2{"CASE_2", KeyType::Int};
inline constexpr SavedKey CASE1_3{"CASE1_3", KeyType::Int};
inline constexpr SavedKey CASE2_4{"CASE2_4", KeyType::Int};
inline constexpr const char* kChain2[] = {"CASE3", "CASE4", "CASE5", "CASE6", "CASE7", "CASE8", "CASE9", "CASE10"};
// Prefixes of numbered keys (int flags): career mode buttons, team slots, stadiums, progress panel.
inline constexpr const char* kModePrefix = "Mode";
inline constexpr const char* kTeamsPrefix = "Teams";
inline constexpr const char* kStadiumPrefix = "Stadium";
inline constexpr const char* kPanelPrefix = "Unlocked_Levels_Of_Panel";
}  // namespace keys

inline std::string numberedKey(const char* prefix, int n) { return prefix + std::to_string(n); }

// Typed access: reading a key as another type than the table gives is a programming error.
int readInt(const PrefStore& s, const SavedKey& k);
float readFloat(const PrefStore& s, const SavedKey& k);
std::string readString(const PrefStore& s, const SavedKey& k);
void writeInt(PrefStore& s, const SavedKey& k, int v);
void writeFloat(PrefStore& s, const SavedKey& k, float v);
void writeString(PrefStore& s, const SavedKey& k, const std::string& v);
inline bool hasKey(const PrefStore& s, const SavedKey& k) { return s.hasKey(k.name); }

// Run state: one per thread (the thread of its engine), never saved, back to these defaults on
// every launch.
struct RunState {
  static inline thread_local bool is_Training_Mode = false;  // the level screens were entered through training
  static inline thread_local int Selected_Level_No = 0;      // the level the user picked
  static inline thread_local int Level_no_to_Enable_Trophy = 0;
  static void reset();
};

// Lets the headless runner set and probe run-state values by name.
void registerRunState();

}  // namespace fb
