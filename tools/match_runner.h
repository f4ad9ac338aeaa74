// Whole matches headless: the human side played by the autopilot through the stick and the
// pass and shoot keys, everything else by the game. Reports what happened, deterministically.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "camera_stats.h"

namespace fb {

struct MatchOptions {
  std::string home = "Spain";
  std::string away = "Italy";
  uint64_t seed = 1;
  std::string difficulty = "Medium";
  int timeMatch = 5;  // real minutes for the 90 clock minutes
  bool autopilot = true;
  bool cameraStats = false;  // project the pitch and the ball through the camera every frame
  bool logScores = true;     // the headless leaderboard logs every report; a batch keeps quiet
};

struct GoalRecord {
  int minute;
  bool home;
};

struct MatchReport {
  int homeGoals = 0, awayGoals = 0;
  std::vector<GoalRecord> goals;
  int homeShots = 0, awayShots = 0;
  int homeSaves = 0, awaySaves = 0;  // catches by that side's keeper
  int homePasses = 0, awayPasses = 0;
  double homePossession = 0.5;  // share of the frames in which a side held the ball
  double simulatedSeconds = 0;
  double longestUntouched = 0;  // seconds of play without anyone touching the ball
  double ballHighest = 0;     // metres, the ball's highest point in play
  double ballAbove5m = 0;     // seconds of play with the ball above 5 m
  double playingSeconds = 0;  // seconds in the playing phase
  CameraFigures camera;       // filled with MatchOptions::cameraStats
  int badPositions = 0;         // frames with a NaN position or the ball out of the enclosure
  bool stalled = false;         // full time never came
  bool loaded = true;
  std::vector<std::string> log;  // the lines the match logged (filled by runMatches)
};

MatchReport runMatch(const MatchOptions& options);

// Called on the calling thread of runMatches now and then: matches finished and the game seconds
// they simulated.
using BatchProgress = std::function<void(int done, double simulatedSeconds)>;

// Plays `matches` matches with the seeds options.seed, options.seed + 1, ... on `jobs` threads,
// each with its own engine. The reports come back by match index, so they are the same for any
// number of jobs; every match's log lines are collected in its report instead of printed.
std::vector<MatchReport> runMatches(const MatchOptions& options, int matches, int jobs,
                                    const BatchProgress& progress = nullptr);
void printReport(const MatchReport& r, const MatchOptions& o, bool json, std::ostream& out);

// football-sim match/batch command lines; return the process exit code.
int matchCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
int batchCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace fb
