/*
 * Reads the scene directory afresh on each call and keeps nothing between calls; the membership
 * test, the joined list and the choice of opening scene all rest on that one listing.
 */
#include "platform/first_scene.h"

#include <algorithm>
#include <filesystem>

#include "platform/log.h"

namespace fb {

std::vector<std::string> sceneNames(const Resources& res) {
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code overloads keep a missing or unreadable directory from throwing: the loop ends
  // and the names found so far, perhaps none, are returned.
  for (std::filesystem::directory_iterator it(res.fullPath("scenes"), ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    if (p.extension() == ".json" && it->is_regular_file(ec)) names.push_back(p.stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string sceneList(const Resources& res) {
  std::string list;
  for (const std::string& n : sceneNames(res)) list += (list.empty() ? "" : ", ") + n;
  return list.empty() ? "none" : list;
}

bool sceneExists(const Resources& res, const std::string& name) {
  std::vector<std::string> names = sceneNames(res);
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string firstScene(const Resources& res) {
  std::string name = res.setting("firstScene", kFirstScene);
  // The built-in name is accepted unchecked, so the default costs no directory read.
  if (name == kFirstScene || sceneExists(res, name)) return name;
  logLine("settings: firstScene \"%s\" is no scene in %s (there are: %s); opening %s", name.c_str(),
          res.fullPath("scenes").c_str(), sceneList(res).c_str(), kFirstScene);
  return kFirstScene;
}

}  // namespace fb
