// Content by path, relative to the content folder: "Teams/Spain" is content/Teams/Spain.xml.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fb {

class Resources {
 public:
  explicit Resources(std::string contentDir = {});
  const std::string& contentDir() const { return dir_; }
  // The file's text; tries the path as given, then with .xml, .json and .txt.
  std::optional<std::string> loadText(const std::string& path) const;
  std::string fullPath(const std::string& relative) const { return dir_ + "/" + relative; }
  static std::string defaultContentDir();
  // A value of content/settings.json (the first scene, the leaderboard id, store and privacy
  // addresses); `fallback` when the file or the key is missing. The file is read at the first
  // call only, so a goal that reports to the leaderboard reads no file.
  std::string setting(const std::string& key, const std::string& fallback = {}) const;

 private:
  std::string dir_;
  mutable bool settingsRead_ = false;
  mutable std::vector<std::pair<std::string, std::string>> settings_;  // the string values
};

std::optional<std::string> readFile(const std::string& path);

}  // namespace fb
