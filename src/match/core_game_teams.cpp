// Team rosters and kits: each side's XML roster gives its players' names, roles and speeds, the
// shirt-number texture and up to eight kit colours ("colors"), and may carry a second kit
// ("colors2") that the away side wears when its first shirt clashes with the home shirt. A
// roster is checked whole before anything is applied, so a broken file leaves that side exactly
// as the scene built it; a broken second kit is only left out. Values no match should get (no
// players, too many, wild speeds, unknown roles) are mended and told in one line per roster.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "match/core_game.h"
#include "match/kit_contrast.h"
#include "match/player.h"
#include "match/roster.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mesh_renderer.h"
#include "state/saved_keys.h"
#include "state/team_names.h"

namespace fb {

namespace {

constexpr Color kNoColour{0, 0, 0, 0};

std::string readRoster(const std::string& path, Roster& out) {
  const Resources& res = Engine::current().resources();
  std::optional<std::string> text = res.loadText(path);
  if (!text) return "no such resource (looked for " + res.fullPath(path) + ".xml)";
  return parseRoster(*text, out);
}

Player* playerAt(const std::vector<Ref<Player>>& side, int index) {
  if (index < 0 || index >= static_cast<int>(side.size())) return nullptr;
  return side[static_cast<size_t>(index)].get();
}

// One line for all of a roster's mends; a file wrong everywhere shows its first few.
void logNotes(const std::string& path, const char* side, const std::vector<std::string>& notes) {
  constexpr size_t kShown = 3;
  if (notes.empty()) return;
  std::string text;
  for (size_t i = 0; i < notes.size() && i < kShown; ++i) text += (i ? "; " : "") + notes[i];
  if (notes.size() > kShown) text += "; and " + std::to_string(notes.size() - kShown) + " more";
  logLine("roster %s (the %s side) mended: %s", path.c_str(), side, text.c_str());
}

using ChooseFn = void (CoreGame::*)(int, const std::string&, const std::string&, const std::string&, GameObject*);

// The kit a side wears: the first, unless `rival` (the home kit, for the away side) is given and
// its shirt clashes with the first one and the roster has a second kit.
const std::vector<Color>& kitToWear(const Roster& roster, const std::vector<Color>* rival) {
  if (!rival || roster.colors2.empty() || rival->empty() || (*rival)[0].a <= 0) return roster.colors;
  return kitsClash(*rival, roster.colors) ? roster.colors2 : roster.colors;
}

// False, with nothing changed, when the roster cannot be read; `fault` says why.
bool applyRoster(CoreGame& core, const std::string& path, const char* side, std::vector<Color>& colors,
                 const std::vector<Ref<Player>>& players, ChooseFn choose, const std::vector<Color>* rival,
                 std::string& fault) {
  Roster roster;
  fault = readRoster(path, roster);
  if (!fault.empty()) return false;
  if (!roster.colors2Fault.empty())
    logLine("roster %s: second kit left out, the %s side wears its first kit: %s", path.c_str(), side,
            roster.colors2Fault.c_str());
  logNotes(path, side, checkRoster(roster));
  // Colours first: every player of the side is painted with the new kit.
  const std::vector<Color>& kit = kitToWear(roster, rival);
  if (colors.size() < kKitColours) colors.resize(kKitColours, kNoColour);
  for (size_t j = 0; j < kit.size(); ++j) colors[j] = kit[j];
  for (size_t k = 0; k < roster.players.size(); ++k) {
    const RosterEntry& e = roster.players[k];
    int i = static_cast<int>(k);
    (core.*choose)(i, e.name, e.skin, e.type, nullptr);
    if (Player* p = i >= 1 ? playerAt(players, i - 1) : nullptr)
      if (!e.keepSceneSpeed) p->Speed = e.speed;
  }
  return true;
}

void applyEntry(const std::vector<Ref<Player>>& side, const std::vector<Color>& colors, int i, const std::string& name,
                const std::string& skin, const std::string& type) {
  // Entry 0 is the keeper's; entries past the scene's players have nobody to dress.
  if (i < 1) return;
  Player* p = playerAt(side, i - 1);
  if (!p) return;
  std::string number = findTexture("Textures/Numbers/" + skin);
  if (MeshRenderer* body = p->gameObject().getComponentInChildren<MeshRenderer>())
    for (size_t j = 0; j < body->materials.size(); ++j) {
      Material& m = body->materials[j];
      Color kit = j < colors.size() ? colors[j] : kNoColour;
      m.setColor("_Color", kit);
      m.setColor("_UnlitColor", kit);
      m.setTexture("_DetailMaskTex", number);
    }
  if (type == "Striker") p->type = TypePlayer::ATTACKER;
  if (type == "Middler") p->type = TypePlayer::MIDDLER;
  if (type == "Defender") p->type = TypePlayer::DEFENDER;
  p->Name = name;
}

}  // namespace

void CoreGame::LoadTeams(const std::string& _localTeam, const std::string& _visitTeam) {
  const PrefStore& p = Engine::current().prefs();
  homeTeamName = hasKey(p, keys::Local) ? _localTeam : "EEUU";
  awayTeamName = hasKey(p, keys::Visit) ? _visitTeam : "Germany";
  // The home side always wears its first kit; the away side changes when the shirts clash. A
  // side whose team has no readable roster plays as the first team the other side is not.
  auto apply = [this](std::string& team, const std::string& other, const char* side, std::vector<Color>& colors,
                      const std::vector<Ref<Player>>& players, ChooseFn choose, const std::vector<Color>* rival) {
    std::string fault;
    if (applyRoster(*this, "Teams/" + team, side, colors, players, choose, rival, fault)) return;
    std::string fallback = teamName(0) == other ? teamName(1) : teamName(0);
    logLine("roster Teams/%s not applied (%s); the %s side plays as %s", team.c_str(), fault.c_str(), side,
            fallback.c_str());
    team = fallback;
    if (!applyRoster(*this, "Teams/" + team, side, colors, players, choose, rival, fault))
      logLine("roster Teams/%s not applied either (%s); the %s side keeps the scene's players and kit", team.c_str(),
              fault.c_str(), side);
  };
  apply(homeTeamName, awayTeamName, "home", colorsTeamLocal, playersLocal, &CoreGame::ChoosePlayerSingle, nullptr);
  apply(awayTeamName, homeTeamName, "away", colorsTeamVisit, playersVisit, &CoreGame::ChooseOponentSingle,
        &colorsTeamLocal);
}

void CoreGame::ChoosePlayerSingle(int i, const std::string& name, const std::string& skin, const std::string& type,
                                  GameObject*) {
  applyEntry(playersLocal, colorsTeamLocal, i, name, skin, type);
}

void CoreGame::ChooseOponentSingle(int i, const std::string& name, const std::string& skin, const std::string& type,
                                   GameObject*) {
  applyEntry(playersVisit, colorsTeamVisit, i, name, skin, type);
}

void CoreGame::ChangeMaterialMacOX(GameObject* _go) {
  MeshRenderer* body = _go ? _go->getComponentInChildren<MeshRenderer>() : nullptr;
  if (!body) return;
  // The plain look covers the first two materials; a body with fewer gets what it has.
  size_t n = std::min<size_t>(2, body->materials.size());
  for (size_t j = 0; j < n; ++j) {
    Material& m = body->materials[j];
    m.shader = "Specular";
    m.setColor("_Color", {0.8f, 0.8f, 0.8f, 1});
    m.setColor("_SpecColor", {1, 1, 1, 1});
    m.setFloat("_Shininess", 0);
  }
}

}  // namespace fb
