/*
 * Finds the content folder and reads text from it. The folder is fixed at construction; loadText
 * resolves relative paths against it, and setting goes through loadText once, then answers from
 * memory. A file that is missing or cannot be opened comes back as an empty optional.
 */
#include "platform/resources.h"

#include "platform/json_text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace fb {

// An empty file gives an empty string, which differs from the nullopt of a file that did not open.
std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Resources::Resources(std::string contentDir) : dir_(contentDir.empty() ? defaultContentDir() : std::move(contentDir)) {}

std::string Resources::defaultContentDir() {
  // An installed layout puts content/ next to bin/; a build tree uses the source folder.
  if (const char* env = std::getenv("FOOTBALL_CONTENT")) return env;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For /opt/game/bin/app the two parent steps give /opt/game, so the candidate is
    // /opt/game/content, accepted when it holds a scenes folder.
    auto beside = exe.parent_path().parent_path() / "content";
    if (std::filesystem::is_directory(beside / "scenes", ec)) return beside.string();
  }
  return FB_CONTENT_DIR;
}

std::optional<std::string> Resources::loadText(const std::string& path) const {
  if (path.find("..") != std::string::npos) return std::nullopt;  // content paths never leave the folder
  for (const char* ext : {"", ".xml", ".json", ".txt"}) {
    std::error_code ec;
    std::string full = fullPath(path + ext);
    // Skips a folder of the same name, so "Teams" can still find Teams.xml beside a Teams folder.
    if (!std::filesystem::is_regular_file(full, ec)) continue;
    if (auto text = readFile(full)) return text;
  }
  return std::nullopt;
}

std::string Resources::setting(const std::string& key, const std::string& fallback) const {
  if (!settingsRead_) {
    // Set before the read, so a missing or malformed file is not tried again at the next call.
    settingsRead_ = true;
    if (auto text = loadText("settings.json")) {
      std::string why;
      auto doc = parseJsonText(*text, why);
      if (doc.is_discarded() || !doc.is_object()) {
        logLine("content/settings.json is not a JSON object; using built-in settings");
      } else {
        for (auto it = doc.begin(); it != doc.end(); ++it)
          if (it->is_string()) settings_.emplace_back(it.key(), it->get<std::string>());
      }
    }
  }
  for (const auto& [name, value] : settings_)
    if (name == key) return value;
  return fallback;
}

}  // namespace fb
