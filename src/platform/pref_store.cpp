#include "platform/pref_store.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/host.h"
#include "platform/json_text.h"
#include "platform/log.h"

namespace fb {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Enough for any sane number of backups; a bound keeps a broken folder from
// turning startup into an endless loop.
constexpr int kMaxBackups = 10000;
// A save is a few kilobytes; anything this large is not one of ours.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

std::string errnoText() { return std::strerror(errno); }

// Asks the JSON writer itself, so what we accept is exactly what it can save.
bool isValidUtf8(const std::string& s) {
  try {
    (void)json(s).dump();
    return true;
  } catch (const json::exception&) {
    return false;
  }
}

bool sameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) {
    const float g = std::get<float>(b);
    return std::memcmp(f, &g, sizeof g) == 0;  // bit for bit: -0 and NaN payloads count
  }
  return a == b;
}

// Logs and returns false for values the file format could not hold faithfully.
bool acceptable(const std::string& key, const PrefValue& v) {
  if (!isValidUtf8(key)) {
    logLine("prefs: refused a key that is not valid UTF-8");
    return false;
  }
  const float* f = std::get_if<float>(&v);
  if (f && !std::isfinite(*f)) {
    logLine("prefs: refused non-finite float for \"%s\"", key.c_str());
    return false;
  }
  const std::string* s = std::get_if<std::string>(&v);
  if (s && !isValidUtf8(*s)) {
    logLine("prefs: refused string for \"%s\": not valid UTF-8", key.c_str());
    return false;
  }
  return true;
}

// Each value is wrapped in an object naming its type, so 5, 5.0f and "5"
// come back as what they were.
json encodeValue(const PrefValue& v) {
  json out = json::object();
  if (const int* i = std::get_if<int>(&v)) {
    out["int"] = *i;
  } else if (const float* f = std::get_if<float>(&v)) {
    // The writer prints the shortest text that reads back as the same
    // double, and a float widened to double narrows back exactly.
    out["float"] = static_cast<double>(*f);
  } else {
    out["string"] = std::get<std::string>(v);
  }
  return out;
}

std::optional<PrefValue> decodeInt(const json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(INT_MAX)) return static_cast<int>(u);
  } else if (v.is_number_integer()) {
    const auto s = v.get<std::int64_t>();
    if (s >= INT_MIN && s <= INT_MAX) return static_cast<int>(s);
  }
  return std::nullopt;
}

std::optional<PrefValue> decodeFloat(const json& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  // Narrowing an out-of-range double is undefined, so check first.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
  return static_cast<float>(d);
}

std::optional<PrefValue> decodeValue(const json& entry) {
  if (!entry.is_object() || entry.size() != 1) return std::nullopt;
  const std::string& type = entry.begin().key();
  const json& v = entry.begin().value();
  if (type == "int") return decodeInt(v);
  if (type == "float") return decodeFloat(v);
  if (type == "string" && v.is_string()) return v.get<std::string>();
  return std::nullopt;
}

std::string encodeAll(const std::map<std::string, PrefValue>& values) {
  json doc = json::object();
  for (const auto& [key, v] : values) doc[key] = encodeValue(v);
  // Replacing bad bytes is only a guard: set() never stores them.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool readWholeFile(const std::string& path, std::string& out, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open: " + errnoText();
    return false;
  }
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  const bool ok = !std::ferror(f);
  if (!ok) error = "cannot read: " + errnoText();
  std::fclose(f);
  return ok;
}

bool tryLoad(const std::string& path, const std::function<bool(const json&)>& decode,
             std::string& reason) {
  std::string text;
  if (!readWholeFile(path, text, reason)) return false;
  try {
    json doc = parseJsonText(text, reason);
    if (doc.is_discarded()) return false;
    if (decode(doc)) return true;
    reason = "unexpected content";
  } catch (const std::exception&) {
    reason = "unexpected content";
  }
  return false;
}


std::string freeBackupName(const std::string& path) {
  for (int n = 1; n <= kMaxBackups; ++n) {
    std::string candidate = path + ".corrupt-" + std::to_string(n);
    std::error_code ec;
    // symlink_status so that a dangling link still counts as taken.
    if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found) return candidate;
  }
  return "";
}

// A copy of a file that is read only in part, kept beside it under the first free backup name.
std::string keepCopy(const std::string& path) {
  const std::string backup = freeBackupName(path);
  std::error_code ec;
  if (backup.empty() || !fs::copy_file(path, backup, ec) || ec) return "";
  return backup;
}

void setAside(const std::string& path, const char* tag, const std::string& reason) {
  const std::string backup = freeBackupName(path);
  std::error_code ec;
  if (!backup.empty()) fs::rename(path, backup, ec);
  if (backup.empty() || ec) {
    logLine("%s: %s is corrupt or unreadable (%s) and could not be moved aside; starting empty",
            tag, path.c_str(), reason.c_str());
    return;
  }
  logLine("%s: %s is corrupt or unreadable (%s); moved it to %s and starting empty", tag,
          path.c_str(), reason.c_str(), backup.c_str());
}

bool writeAndSync(std::FILE* f, const std::string& contents) {
  if (std::fwrite(contents.data(), 1, contents.size(), f) != contents.size()) return false;
  return std::fflush(f) == 0 && fsync(fileno(f)) == 0;
}

// Makes the rename itself survive a power cut; best effort, as some file
// systems do not support syncing a folder.
void syncFolderOf(const std::string& path) {
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  (void)fsync(fd);
  close(fd);
}

}  // namespace

int PrefStore::getInt(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : 0;
}

float PrefStore::getFloat(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0.0f;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : 0.0f;
}

std::string PrefStore::getString(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return "";
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : "";
}

bool PrefStore::hasKey(const std::string& key) const { return values_.contains(key); }

void PrefStore::setInt(const std::string& key, int v) { set(key, v); }

void PrefStore::setFloat(const std::string& key, float v) { set(key, v); }

void PrefStore::setString(const std::string& key, const std::string& v) { set(key, v); }

std::vector<std::pair<std::string, PrefValue>> PrefStore::entries() const {
  return {values_.begin(), values_.end()};
}

void PrefStore::set(const std::string& key, PrefValue v) {
  auto it = values_.find(key);
  // Checked before validating so the per-frame rewrite of an unchanged
  // value stays a single lookup.
  if (it != values_.end() && sameValue(it->second, v)) return;
  if (!acceptable(key, v)) return;
  values_.insert_or_assign(key, std::move(v));
  dirty_ = true;
  ++version_;
}

FilePrefStore::FilePrefStore(std::string path) : path_(std::move(path)) {
  // A save killed between writing the temporary file and renaming it leaves the old file whole
  // and the temporary behind: it is never read, so it goes.
  std::error_code ec;
  if (fs::symlink_status(path_ + ".tmp", ec).type() == fs::file_type::regular) fs::remove(path_ + ".tmp", ec);
  std::map<std::string, PrefValue> loaded;
  std::vector<std::string> dropped;
  // One bad entry costs that entry only: every other setting and the progress stay.
  auto decode = [&loaded, &dropped](const json& doc) {
    if (!doc.is_object()) return false;
    for (const auto& [key, entry] : doc.items()) {
      std::optional<PrefValue> v = decodeValue(entry);
      if (v) {
        loaded.emplace(key, std::move(*v));
      } else {
        dropped.push_back(key);
      }
    }
    return true;
  };
  if (loadJsonFile(path_, "prefs", decode) != JsonLoad::Loaded) return;
  values_ = std::move(loaded);
  if (dropped.empty()) return;
  const std::string copy = keepCopy(path_);
  for (const std::string& key : dropped)
    logLine("prefs: %s: dropped \"%s\", not an int, float or string this game can store (original kept as %s)",
            path_.c_str(), key.c_str(), copy.empty() ? "nothing: the copy failed" : copy.c_str());
  dirty_ = true;  // the next save writes the good entries back
}

FilePrefStore::~FilePrefStore() { flush(); }

void FilePrefStore::flush() {
  if (!dirty_) return;
  ++writeCount_;
  std::string error;
  bool ok = false;
  try {
    ok = writeFileAtomically(path_, encodeAll(values_), error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!ok) {
    if (!failing_) {
      logLine("prefs: could not save %s (%s); keeping settings in memory and retrying",
              path_.c_str(), error.c_str());
    }
    failing_ = true;
    return;
  }
  if (failing_) logLine("prefs: saved %s again", path_.c_str());
  persistDataFolder();
  failing_ = false;
  dirty_ = false;
}

const std::string& FilePrefStore::path() const { return path_; }

int FilePrefStore::writeCount() const { return writeCount_; }

std::string dataFolder() {
  char* raw = SDL_GetPrefPath("fivea", "football");
  if (!raw) {
    logLine("prefs: no data folder available (%s); using the current folder", SDL_GetError());
    return "./";
  }
  std::string folder(raw);
  SDL_free(raw);
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string defaultPrefPath() { return dataFolder() + "prefs.json"; }

bool writeFileAtomically(const std::string& path, const std::string& contents,
                         std::string& error) {
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    error = "cannot create " + tmp + ": " + errnoText();
    return false;
  }
  bool ok = writeAndSync(f, contents);
  if (!ok) error = "cannot write " + tmp + ": " + errnoText();
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    error = "cannot write " + tmp + ": " + errnoText();
  }
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = "cannot replace " + path + ": " + errnoText();
  }
  if (!ok) {
    std::remove(tmp.c_str());
    return false;
  }
  syncFolderOf(path);
  return true;
}

JsonLoad loadJsonFile(const std::string& path, const char* tag,
                      const std::function<bool(const nlohmann::json&)>& decode) {
  std::error_code ec;
  if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) return JsonLoad::Missing;
  // A pipe would hang the start, a device never end; neither is ours to rename.
  const fs::file_status st = fs::status(path, ec);
  if (ec || st.type() != fs::file_type::regular) {
    logLine("%s: %s is not a regular file; ignoring it and starting empty", tag, path.c_str());
    return JsonLoad::Refused;
  }
  std::string reason;
  if (std::uintmax_t size = fs::file_size(path, ec); !ec && size > kMaxFileBytes) {
    setAside(path, tag, "larger than 4 MB");
    return JsonLoad::Corrupt;
  }
  if (tryLoad(path, decode, reason)) return JsonLoad::Loaded;
  setAside(path, tag, reason);
  return JsonLoad::Corrupt;
}

}  // namespace fb
