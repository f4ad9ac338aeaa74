/*
 * Turns a team's XML text into player entries and kit colours, then bends the result to what a
 * match can use. parseRoster comes first: it walks the lists through readList, which hands each
 * element to the reader for a player or a colour. Faults travel up as strings, an empty one
 * meaning success, and the first one ends the reading, though a bad second kit costs only that
 * kit. checkRoster then changes the filled Roster in place and answers with notes instead of
 * refusing it.
 */
#include "match/roster.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <pugixml.hpp>
#include <sstream>
#include <string_view>
#include <utility>

#include "platform/number_text.h"

namespace fb {

namespace {

// The view points into the caller's text and must not outlive it. In " 1.5 " the ends found are 1
// and 3, so 3 characters remain; blank text gives an empty view, which parseNumber refuses.
std::string_view trim(std::string_view s) {
  const char* space = " \t\r\n";
  size_t from = s.find_first_not_of(space);
  if (from == std::string_view::npos) return {};
  return s.substr(from, s.find_last_not_of(space) - from + 1);
}

// Decimal point only, whatever the machine's locale says.
bool parseNumber(const std::string& text, float& out) {
  std::string_view s = trim(text);
  return !s.empty() && parseDecimal(s, out);
}

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// The attribute's text, or a fault naming what is missing.
std::string attribute(pugi::xml_node e, const char* name, const std::string& where, std::string& out) {
  pugi::xml_attribute a = e.attribute(name);
  // Only a missing attribute is a fault. One that is present but empty passes, so a player may
  // have an empty name, while an empty speed fails later as a number.
  if (!a) return where + " has no " + inQuotes(name) + " attribute";
  out = a.value();
  return {};
}

std::string readPlayer(pugi::xml_node e, const std::string& where, RosterEntry& out) {
  const std::pair<const char*, std::string*> fields[] = {
      {"name", &out.name}, {"skin", &out.skin}, {"speed", &out.speedText}, {"type", &out.type}};
  for (const auto& [name, value] : fields) {
    std::string fault = attribute(e, name, where, *value);
    if (!fault.empty()) return fault;
  }
  // A number of any size or sign is the check's business; only text that is no number a float
  // can hold makes the file something other than a roster.
  float speed = 0;
  if (!parseNumber(out.speedText, speed))
    return where + " has speed " + inQuotes(out.speedText) + ", not a decimal number";
  out.keepSceneSpeed = std::isnan(speed);  // no speed to clamp: the scene's is the only sane one
  if (!out.keepSceneSpeed) out.speed = speed;
  return {};
}

std::string readColour(pugi::xml_node e, const std::string& where, Color& out) {
  float rgb[3] = {};
  const char* names[3] = {"red", "green", "blue"};
  for (int c = 0; c < 3; ++c) {
    std::string text;
    std::string fault = attribute(e, names[c], where, text);
    if (!fault.empty()) return fault;
    // The range test is negated so that NaN, which fails both comparisons, is refused too. A value
    // of 51 ends up as 0.2.
    if (!parseNumber(text, rgb[c]) || !(rgb[c] >= 0 && rgb[c] <= 255))
      return where + " has " + names[c] + " " + inQuotes(text) + ", not a number from 0 to 255";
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
    // The default parse drops comments and blank text between tags, so only real text or CDATA is
    // refused here.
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
  // Counted after the whole list is read, so a bad colour is reported ahead of a kit that is too
  // long. Eight colours pass, nine do not.
  if (fault.empty() && out.size() > kKitColours)
    fault = std::to_string(out.size()) + " colours in <" + listName + ">, at most " + std::to_string(kKitColours) +
            " fit a kit";
  return fault;
}

long lineOf(const std::string& text, ptrdiff_t offset) {
  auto end = text.begin() + std::clamp<ptrdiff_t>(offset, 0, static_cast<ptrdiff_t>(text.size()));
  return 1 + std::count(text.begin(), end, '\n');
}

// The shortest text of a range end, with a point whatever the locale.
std::string speedWord(float v) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << v;
  return out.str();
}

}  // namespace

// Entries are appended and the lists are not emptied first, so pass a fresh Roster. After a fault
// it may hold the entries read before it.
std::string parseRoster(const std::string& text, Roster& out) {
  pugi::xml_document doc;
  // parse_declaration keeps the XML declaration as a node of its own, which the step to the next
  // sibling relies on: without a declaration the root itself is stepped over and the file is
  // refused.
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
    // This fault is stored, not returned, so the players and the first kit still load. Colours
    // read before the fault are thrown away, because an empty list stands for no second kit.
    out.colors2Fault = readKit(second, "colors2", out.colors2);
    if (!out.colors2Fault.empty()) out.colors2.clear();
  }
  return {};
}

std::vector<std::string> checkRoster(Roster& roster) {
  std::vector<std::string> notes;
  if (roster.players.size() <= 1)
    notes.push_back("no player entry after the keeper's: the players keep the scene's names, roles and speeds");
  if (roster.players.size() > kMaxRosterEntries) {
    notes.push_back(std::to_string(roster.players.size()) + " player entries, at most " +
                    std::to_string(kMaxRosterEntries) + " (the keeper and eleven): entries from " +
                    std::to_string(kMaxRosterEntries) + " on are left out");
    // Of 14 entries, 12 and 13 go. Cutting before the loop means dropped entries get no notes of
    // their own.
    roster.players.resize(kMaxRosterEntries);
  }
  // The keeper's entry (0) is never applied, so nothing in it needs mending.
  for (size_t k = 1; k < roster.players.size(); ++k) {
    RosterEntry& e = roster.players[k];
    const std::string where = "players entry " + std::to_string(k) + " (" + inQuotes(e.name) + ")";
    // Asked before the range test: speed still holds its default of 1 here, which would pass as if
    // the file had said so.
    if (e.keepSceneSpeed) {
      notes.push_back(where + ": speed " + inQuotes(e.speedText) + " is no usable number, the scene's speed stays");
    } else if (!(e.speed >= kMinRosterSpeed && e.speed <= kMaxRosterSpeed)) {
      // A speed of 3 becomes 2 and 0.2 becomes 0.5; the range ends themselves pass untouched.
      float mended = std::clamp(e.speed, kMinRosterSpeed, kMaxRosterSpeed);
      notes.push_back(where + ": speed " + inQuotes(e.speedText) + " is outside " + speedWord(kMinRosterSpeed) + " to " +
                      speedWord(kMaxRosterSpeed) + ", clamped to " + speedWord(mended));
      e.speed = mended;
    }
    // Compared exactly, case included. An unknown type is only noted, and the entry keeps the
    // file's word.
    if (e.type != "Defender" && e.type != "Middler" && e.type != "Striker" && e.type != "GoalKeeper")
      notes.push_back(where + ": type " + inQuotes(e.type) +
                      " is none of Defender, Middler, Striker, the scene's role stays");
  }
  return notes;
}

}  // namespace fb
