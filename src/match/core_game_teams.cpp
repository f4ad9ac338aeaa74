// Team rosters and kits: each side's XML roster gives its players' names, roles and speeds, the
// shirt-number texture and up to eight kit colours ("colors"), and may carry a second kit
// ("colors2") that the away side wears when its first shirt clashes with the home shirt. A
// roster is checked whole before anything is applied, so a broken file leaves that side exactly
// as the scene built it; a broken second kit is only left out.
#include <algorithm>
#include <cmath>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "match/core_game.h"
#include "match/kit_contrast.h"
#include "match/player.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mesh_renderer.h"
#include "platform/number_text.h"
#include "state/saved_keys.h"
#include "state/team_names.h"

namespace fb {

namespace {

constexpr size_t kKitColours = 8;
constexpr Color kNoColour{0, 0, 0, 0};

struct RosterEntry {
  std::string name, skin, type;
  float speed = 0;
};

struct Roster {
  std::vector<RosterEntry> players;
  std::vector<Color> colors;
  std::vector<Color> colors2;  // the second kit; empty when there is none
  std::string colors2Fault;    // why a second kit present in the file was left out
};

std::string_view trim(std::string_view s) {
  const char* space = " \t\r\n";
  size_t from = s.find_first_not_of(space);
  if (from == std::string_view::npos) return {};
  return s.substr(from, s.find_last_not_of(space) - from + 1);
}

// Decimal point only, whatever the machine's locale says.
bool parseNumber(const char* text, float& out) {
  std::string_view s = trim(text);
  if (s.empty()) return false;
  return parseDecimal(s, out) && std::isfinite(out);
}

std::string quoted(const char* s) { return std::string("\"") + s + "\""; }

// The attribute's text, or a fault naming what is missing.
std::string attribute(pugi::xml_node e, const char* name, const std::string& where, std::string& out) {
  pugi::xml_attribute a = e.attribute(name);
  if (!a) return where + " has no " + quoted(name) + " attribute";
  out = a.value();
  return {};
}

std::string readPlayer(pugi::xml_node e, const std::string& where, RosterEntry& out) {
  std::string speed;
  const std::pair<const char*, std::string*> fields[] = {
      {"name", &out.name}, {"skin", &out.skin}, {"speed", &speed}, {"type", &out.type}};
  for (const auto& [name, value] : fields) {
    std::string fault = attribute(e, name, where, *value);
    if (!fault.empty()) return fault;
  }
  if (!parseNumber(speed.c_str(), out.speed) || out.speed < 0)
    return where + " has speed " + quoted(speed.c_str()) + ", not a decimal number of 0 or more";
  return {};
}

std::string readColour(pugi::xml_node e, const std::string& where, Color& out) {
  float rgb[3] = {};
  const char* names[3] = {"red", "green", "blue"};
  for (int c = 0; c < 3; ++c) {
    std::string text;
    std::string fault = attribute(e, names[c], where, text);
    if (!fault.empty()) return fault;
    if (!parseNumber(text.c_str(), rgb[c]) || rgb[c] < 0 || rgb[c] > 255)
      return where + " has " + names[c] + " " + quoted(text.c_str()) + ", not a number from 0 to 255";
  }
  out = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f};
  return {};
}

// Every child of a list must be an element; `read` checks one entry.
template <class T, class Read>
std::string readList(pugi::xml_node list, const char* listName, Read read, std::vector<T>& out) {
  int index = 0;
  for (pugi::xml_node e : list.children()) {
    std::string where = std::string(listName) + " entry " + std::to_string(index++);
    if (e.type() != pugi::node_element) return "<" + std::string(listName) + "> holds text, not only elements";
    T value{};
    std::string fault = read(e, where + " <" + e.name() + ">", value);
    if (!fault.empty()) return fault;
    out.push_back(std::move(value));
  }
  return {};
}

std::string readKit(pugi::xml_node list, const char* listName, std::vector<Color>& out) {
  std::string fault = readList(list, listName, readColour, out);
  if (fault.empty() && out.size() > kKitColours)
    fault = std::to_string(out.size()) + " colours in <" + listName + ">, at most " + std::to_string(kKitColours) +
            " fit a kit";
  return fault;
}

long lineOf(const std::string& text, ptrdiff_t offset) {
  auto end = text.begin() + std::clamp<ptrdiff_t>(offset, 0, static_cast<ptrdiff_t>(text.size()));
  return 1 + std::count(text.begin(), end, '\n');
}

std::string parseRoster(const std::string& text, Roster& out) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration);
  if (!parsed)
    return "not well-formed XML at line " + std::to_string(lineOf(text, parsed.offset)) + ": " + parsed.description();
  // The roster is the node after the XML declaration; its name does not matter.
  pugi::xml_node root = doc.first_child().next_sibling();
  if (root.type() != pugi::node_element) return "no roster element after the XML declaration";
  pugi::xml_node players = root.child("players");
  pugi::xml_node colors = root.child("colors");
  if (!players) return "the roster element has no <players>";
  if (!colors) return "the roster element has no <colors>";
  std::string fault = readList(players, "players", readPlayer, out.players);
  if (fault.empty()) fault = readKit(colors, "colors", out.colors);
  if (!fault.empty()) return fault;
  if (pugi::xml_node second = root.child("colors2")) {
    out.colors2Fault = readKit(second, "colors2", out.colors2);
    if (!out.colors2Fault.empty()) out.colors2.clear();
  }
  return {};
}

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
  // Colours first: every player of the side is painted with the new kit.
  const std::vector<Color>& kit = kitToWear(roster, rival);
  if (colors.size() < kKitColours) colors.resize(kKitColours, kNoColour);
  for (size_t j = 0; j < kit.size(); ++j) colors[j] = kit[j];
  for (size_t k = 0; k < roster.players.size(); ++k) {
    const RosterEntry& e = roster.players[k];
    int i = static_cast<int>(k);
    (core.*choose)(i, e.name, e.skin, e.type, nullptr);
    if (Player* p = i >= 1 ? playerAt(players, i - 1) : nullptr) p->Speed = e.speed;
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
