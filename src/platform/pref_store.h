// The game's only persistent settings: a key-value store of int, float and
// string values. The engine flushes it once per frame, so flushing is cheap
// when nothing changed and never throws or crashes on bad files.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace fb {

using PrefValue = std::variant<int, float, std::string>;

class PrefStore {
 public:
  virtual ~PrefStore() = default;

  // Absent keys, and keys holding another type, read as 0, 0.0f and "".
  int getInt(const std::string& key) const;
  float getFloat(const std::string& key) const;
  std::string getString(const std::string& key) const;
  bool hasKey(const std::string& key) const;

  // A key holds exactly one value; a set replaces both value and type.
  // Values the file could not hold faithfully are refused with a log line:
  // non-finite floats, and keys or strings that are not valid UTF-8.
  void setInt(const std::string& key, int v);
  void setFloat(const std::string& key, float v);
  void setString(const std::string& key, const std::string& v);

  // Called at the end of every frame and at exit; persists only if a set
  // changed something since the last flush.
  virtual void flush() {}

  // Every key with its value, sorted by key (byte order).
  std::vector<std::pair<std::string, PrefValue>> entries() const;

  // Goes up with every set that changes something, so a reader that follows a value every frame
  // can keep its copy until the store has changed.
  std::uint64_t version() const { return version_; }

 protected:
  PrefStore() = default;

  // Marks the store dirty only when the value or its type really changes;
  // floats compare by bit pattern so that -0.0f replacing 0.0f is kept.
  void set(const std::string& key, PrefValue v);

  std::map<std::string, PrefValue> values_;
  bool dirty_ = false;
  std::uint64_t version_ = 0;
};

// Keeps everything in memory; flush does nothing.
class MemoryPrefStore : public PrefStore {};

// Backed by a small JSON file. Not thread-safe: used from the main loop only.
class FilePrefStore : public PrefStore {
 public:
  // A missing file gives an empty store (the file appears on the first
  // flush that has something to write). An unreadable or corrupt file is
  // renamed to "<path>.corrupt-<n>" with one log line and the store starts
  // empty.
  explicit FilePrefStore(std::string path);
  ~FilePrefStore() override;
  FilePrefStore(const FilePrefStore&) = delete;
  FilePrefStore& operator=(const FilePrefStore&) = delete;

  // Writes atomically if dirty. On failure logs (once per run of failures,
  // as flush runs every frame) and keeps the store dirty to retry next time.
  void flush() override;

  const std::string& path() const;
  // How many times flush went to the disk, successful or not.
  int writeCount() const;

 private:
  std::string path_;
  int writeCount_ = 0;
  bool failing_ = false;
};

// The folder for the game's own files, with a trailing '/'. The folder is
// created if needed; "./" if the system offers no such folder.
std::string dataFolder();
// dataFolder() + "prefs.json".
std::string defaultPrefPath();

// Helpers for the small JSON files kept in the data folder.

// Writes "<path>.tmp", syncs it to disk and renames it over `path`, so a crash
// leaves either the old or the new file, never a torn one. On failure returns
// false with a reason in `error` and leaves any existing file untouched.
bool writeFileAtomically(const std::string& path, const std::string& contents,
                         std::string& error);

enum class JsonLoad { Missing, Loaded, Corrupt, Refused };

// Reads and parses `path` and hands the document to `decode`, which returns
// false (or throws a JSON error) if the shape is wrong. An unreadable,
// unparsable, too large (over 4 MB) or rejected file is renamed aside to
// "<path>.corrupt-<n>" (first free n) with one log line starting with `tag`.
// Anything but a regular file (a pipe, a device, a folder) is left alone and
// refused with one log line. Never throws.
JsonLoad loadJsonFile(const std::string& path, const char* tag,
                      const std::function<bool(const nlohmann::json&)>& decode);

}  // namespace fb
