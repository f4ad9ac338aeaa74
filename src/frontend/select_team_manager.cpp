/*
 * Turns a team index into everything the preview shows. Stepping, jumping and starting all set the
 * index and then go through IndexChanged, which wraps it, finds the name, swaps the crest, saves
 * the name and loads the roster colours. Two linked managers compare their teams through the saved
 * keys, so the name must be saved before that comparison. Roster text is parsed into local values
 * first and reaches the shared colours only when it is wholly valid.
 */
#include "frontend/select_team_manager.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <pugixml.hpp>

#include "state/team_names.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mesh_renderer.h"
#include "platform/number_text.h"
#include "platform/particles.h"
#include "platform/ui.h"
#include "state/saved_keys.h"
#include "platform/registry.h"

namespace fb {

namespace {

constexpr int kLastIndex = 7;  // the wrap goes by the eight names, whatever the lists hold
constexpr size_t kKitColours = 8;

// Takes the part after the last slash, so a path ending in "/Italy" matches the team name "Italy";
// a path with no slash is used whole.
std::string spriteName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads one colour attribute, ignoring spaces and tabs around the number. Both ends of the range,
// 0 and 255, are accepted.
bool channel(pugi::xml_node c, const char* name, float& out) {
  std::string_view s = c.attribute(name).value();
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return parseDecimal(s, out) && std::isfinite(out) && out >= 0 && out <= 255;
}

// The kit colours of a roster text, or a fault. The roster is the document's second node (the
// first is the XML declaration); only its first "colors" element counts.
std::string readKit(const std::string& text, std::vector<Color>& out, int& players) {
  pugi::xml_document doc;
  // The declaration flag is needed because pugixml drops the XML declaration by default, and the
  // roster would then no longer be the second node.
  if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration))
    return "not well-formed XML";
  // Missing nodes need no check here: pugixml returns an empty node for them, and the test below
  // catches it.
  pugi::xml_node root = doc.first_child().next_sibling();
  pugi::xml_node colors = root.child("colors");
  if (root.type() != pugi::node_element || !colors) return "no <colors> in the roster element";
  for (pugi::xml_node c : colors.children()) {
    // Tested before the ninth entry is read, so it is a fault whatever it holds. This limit also
    // lets the caller copy the result into eight slots.
    if (out.size() == kKitColours) return "more than 8 colours";
    float rgb[3];
    for (int k = 0; k < 3; ++k) {
      const char* names[3] = {"red", "green", "blue"};
      if (!channel(c, names[k], rgb[k]))
        return "colour " + std::to_string(out.size()) + " has no " + names[k] + " from 0 to 255";
    }
    // Scales to the 0 to 1 range, so 255 becomes 1 and 51 becomes 0.2.
    out.push_back({rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f});
  }
  // Counts the children of any name; the caller only asks whether there are none.
  players = static_cast<int>(std::distance(root.child("players").begin(), root.child("players").end()));
  return {};
}

}  // namespace

SelectTeamManager::SelectTeamManager() : colorsTeam(kKitColours, Color{0, 0, 0, 0}) {
  for (std::string_view n : kTeamNames) shieldSprites.emplace_back(n);
}

void SelectTeamManager::onStart() {
  escudo = gameObject().getComponent<UIImage>();
  PrefStore& p = Engine::current().prefs();
  // Both keys are rewritten at each start, so teams chosen earlier do not carry over into this
  // screen.
  writeString(p, keys::Local, "Italy");
  writeString(p, keys::Visit, "EEUU");
  // A key that is neither of the two leaves the index as it was set.
  if (localOrVisiting_PlayerSetting == keys::Local.name) index = teamIndex("Italy");
  if (localOrVisiting_PlayerSetting == keys::Visit.name) index = teamIndex("EEUU");
  writeString(p, keys::CupTeam, "Italy");
  IndexChanged();
}

void SelectTeamManager::IndexChanged() {
  // Past either end the index goes to the opposite one: -1 becomes 7 and 8 becomes 0. A jump far
  // outside does the same, so 12 also becomes 0.
  if (index < 0) index = kLastIndex;
  if (index > kLastIndex) index = 0;
  std::string name = index < static_cast<int>(shieldSprites.size()) ? shieldSprites[static_cast<size_t>(index)]
                                                                     : teamName(index);
  // Without a crest of that name the old sprite stays; if several match, the last one wins.
  if (UIImage* image = escudo.get())
    for (const std::string& s : shields)
      if (spriteName(s) == name) image->sprite = s;
  if (ParticleSystem* burst = ps.get()) burst->Play();
  Engine::current().prefs().setString(localOrVisiting_PlayerSetting, name);
  SetTeamColors(name);
}

void SelectTeamManager::ShowTeam(int team) {
  index = team;
  IndexChanged();
}

// In a friendly, stepping up from team 2 while the other manager holds 3 lands on 3 and then moves
// on to 4; stepping down from 4 ends on 2. The second pass repeats all of IndexChanged, so the
// burst, the save and the roster load happen twice.
void SelectTeamManager::step(int by) {
  index += by;
  IndexChanged();
  PrefStore& p = Engine::current().prefs();
  SelectTeamManager* other = otherManager.get();
  if (!other || readString(p, keys::KindCompetition) != "Friendly") return;
  if (p.getString(localOrVisiting_PlayerSetting) == p.getString(other->localOrVisiting_PlayerSetting)) {
    index += by;
    IndexChanged();
  }
}

void SelectTeamManager::Up() { step(1); }
void SelectTeamManager::Down() { step(-1); }

void SelectTeamManager::SetTeamColors(std::string _localTeam) {
  const Resources& res = Engine::current().resources();
  std::string path = "Teams/" + _localTeam;
  std::optional<std::string> text = res.loadText(path);
  std::vector<Color> kit;
  int players = 0;
  // The kit is still a local list here, so a roster that fails at its fifth colour changes nothing
  // in the preview.
  std::string fault = text ? readKit(*text, kit, players) : "no such roster";
  if (!fault.empty()) {
    logLine("team preview: %s: %s; the preview keeps its colours", res.fullPath(path + ".xml").c_str(), fault.c_str());
    return;
  }
  // Entries past the roster's colours keep what an earlier team left there.
  if (colorsTeam.size() < kKitColours) colorsTeam.resize(kKitColours, Color{0, 0, 0, 0});
  // The resize above guarantees eight slots even when the registered list was shorter, and the kit
  // never holds more than eight.
  std::copy(kit.begin(), kit.end(), colorsTeam.begin());
  MeshRenderer* mesh = meshPlayer.get();
  if (!mesh || players == 0) return;  // painting once per player node: none, no paint
  // Material j takes colour j, and materials beyond the list become transparent black.
  for (size_t j = 0; j < mesh->materials.size(); ++j) {
    Color c = j < colorsTeam.size() ? colorsTeam[j] : Color{0, 0, 0, 0};
    mesh->materials[j].setColor("_Color", c);
    mesh->materials[j].setColor("_UnlitColor", c);
  }
}

void registerSelectTeamManager() {
  registerType<SelectTeamManager>("SelectTeamManager")
      .field("ps", &SelectTeamManager::ps)
      .field("escudo", &SelectTeamManager::escudo)
      .field("localOrVisiting_PlayerSetting", &SelectTeamManager::localOrVisiting_PlayerSetting)
      .field("shieldSprites", &SelectTeamManager::shieldSprites)
      .field("shields", &SelectTeamManager::shields)
      .field("index", &SelectTeamManager::index)
      .field("otherManager", &SelectTeamManager::otherManager)
      .field("meshPlayer", &SelectTeamManager::meshPlayer)
      .field("colorsTeam", &SelectTeamManager::colorsTeam)
      .op("Up", &SelectTeamManager::Up)
      .op("Down", &SelectTeamManager::Down)
      .op("IndexChanged", &SelectTeamManager::IndexChanged)
      .op("ShowTeam", &SelectTeamManager::ShowTeam)
      .op("SetTeamColors", &SelectTeamManager::SetTeamColors);
}

}  // namespace fb
