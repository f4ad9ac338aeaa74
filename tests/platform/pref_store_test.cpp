/*
 * Checks a preference store that maps string keys to an int, a float or a string, first held in
 * memory and then backed by a JSON file. The file tests mostly follow one path: put bytes on disk
 * or set values, flush or destroy the store, then open a second store on the same path or read the
 * raw file. Log lines, write counts and leftover files are checked along with the values, since
 * losing or rewriting data silently would count as a failure. The helpers compare values exactly
 * and keep environment changes inside one scope.
 */
#include "platform/pref_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/log.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using fb::FilePrefStore;
using fb::PrefStore;
using fb::PrefValue;

// Each test gets its own folder under this prefix.
class PrefsDir : public fb::test::TempDir {
 public:
  PrefsDir() : fb::test::TempDir("fb-prefs-test") {}
};
using fb::test::readFile;
using fb::test::writeFile;
using fb::test::LogCapture;

// Sets (or with nullopt removes) an environment variable for one scope.
class EnvOverride {
 public:
  // Keeps the name pointer without copying it, so the name must outlive this object; string
  // literals do. The variable belongs to the whole process, so the change is visible to all code
  // until the destructor runs.
  EnvOverride(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied because the text getenv returns may be changed or freed by the
    // setenv or unsetenv below. A variable that was unset leaves old_ empty, which differs from
    // one set to an empty string.
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvOverride() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Floats by bit pattern, so -0.0f and 0.0f differ.
void expectIdentical(const PrefValue& actual, const PrefValue& expected, const std::string& key) {
  // Has to be an ASSERT: it leaves this helper on a type mismatch, before std::get<float> below
  // could throw. It ends only the helper, so the calling test carries on.
  ASSERT_EQ(actual.index(), expected.index()) << key;
  if (const float* f = std::get_if<float>(&expected)) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(actual)), std::bit_cast<std::uint32_t>(*f))
        << key << ": " << *f;
  } else {
    EXPECT_EQ(actual, expected) << key;
  }
}

// Picks the setter from the type the value holds, so 5 goes through setInt and 5.0f through
// setFloat. A value holds one type at a time, so no more than one of the calls is made.
void setValue(PrefStore& prefs, const std::string& key, const PrefValue& v) {
  if (const int* i = std::get_if<int>(&v)) prefs.setInt(key, *i);
  if (const float* f = std::get_if<float>(&v)) prefs.setFloat(key, *f);
  if (const std::string* s = std::get_if<std::string>(&v)) prefs.setString(key, *s);
}

// A getter of the wrong type gives its default and does not convert, so a stored 0 and a missing
// key look alike unless hasKey is asked. Keys are case-sensitive.
TEST(PrefStoreTest, AbsentAndMistypedKeysReadAsDefaults) {
  fb::MemoryPrefStore prefs;
  EXPECT_FALSE(prefs.hasKey("team"));
  EXPECT_EQ(prefs.getInt("team"), 0);
  EXPECT_EQ(prefs.getFloat("team"), 0.0f);
  EXPECT_EQ(prefs.getString("team"), "");

  prefs.setString("team", "Spain");
  EXPECT_TRUE(prefs.hasKey("team"));
  EXPECT_FALSE(prefs.hasKey("Team"));
  EXPECT_EQ(prefs.getInt("team"), 0);
  EXPECT_EQ(prefs.getFloat("team"), 0.0f);
  EXPECT_EQ(prefs.getString("Team"), "");
}

TEST(PrefStoreTest, SetReplacesValueAndType) {
  fb::MemoryPrefStore prefs;
  // Each step changes the type under the same key. The single entry after every step shows that
  // the old value is replaced, not kept beside the new one in a slot for its own type.
  const PrefValue steps[] = {5, 0.5f, std::string("five"), 7};
  for (const PrefValue& v : steps) {
    setValue(prefs, "k", v);
    const auto entries = prefs.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "k");
    expectIdentical(entries[0].second, v, "k");
  }
  EXPECT_EQ(prefs.getInt("k"), 7);
  EXPECT_EQ(prefs.getString("k"), "");
}

TEST(PrefStoreTest, EntriesAreSortedByKey) {
  fb::MemoryPrefStore prefs;
  for (const char* key : {"b", "a", "B", "", "ab"}) prefs.setInt(key, 1);
  std::vector<std::string> keys;
  for (const auto& [key, value] : prefs.entries()) keys.push_back(key);
  // The order is by byte value, not by alphabet: the empty key comes first, "B" (0x42) sorts
  // before "a" (0x61), and a prefix such as "a" comes before "ab".
  EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a", "ab", "b"}));
}

TEST(PrefStoreTest, FileRoundTripKeepsTypesAndExactValues) {
  PrefsDir dir;
  const std::string path = dir.file("prefs.json");
  // The values sit at the edges of what text can carry: floats with no short decimal form, the
  // smallest denormal, negative zero, and strings with control characters. The one with an
  // embedded NUL needs its explicit length of 3, or it would end after "a". "Key" and "key" must
  // stay two entries.
  const std::map<std::string, PrefValue> values = {
      {"int.min", INT_MIN},
      {"int.max", INT_MAX},
      {"int.zero", 0},
      {"float.tenth", 0.1f},
      {"float.third", 1.0f / 3.0f},
      {"float.negzero", -0.0f},
      {"float.min", FLT_MIN},
      {"float.denorm", std::numeric_limits<float>::denorm_min()},
      {"float.max", FLT_MAX},
      {"float.lowest", std::numeric_limits<float>::lowest()},
      {"float.after1", std::nextafter(1.0f, 2.0f)},
      {"str.empty", std::string()},
      {"str.unicode", std::string("Ñandú ⚽ 日本 😀")},
      {"str.escapes", std::string("quote\" back\\slash\nnew\ttab\x01")},
      {"str.nul", std::string("a\0b", 3)},
      {"", std::string("empty key")},
      {"key with \"quotes\", \\ and\nbreak", 42},
      {"ключ", 1.5f},
      {"Key", 1},
      {"key", 2},
  };
  {
    FilePrefStore prefs(path);
    for (const auto& [key, v] : values) setValue(prefs, key, v);
    prefs.flush();
  }
  FilePrefStore reread(path);
  const auto entries = reread.entries();
  // Equal sizes catch a lost key, and the lookup in the loop catches one that came back altered.
  ASSERT_EQ(entries.size(), values.size());
  for (const auto& [key, v] : entries) {
    ASSERT_TRUE(values.contains(key)) << key;
    expectIdentical(v, values.at(key), key);
  }
}

TEST(PrefStoreTest, FlushWritesOnlyWhenAValueChanges) {
  struct Case {
    const char* name;
    PrefValue first;
    PrefValue second;
    bool changes;
  };
  // A change means a different type or different bits, not just a different number. 0.0f and -0.0f
  // compare equal yet count as a change, and so do 5 and 5.0f.
  const Case cases[] = {
      {"same int", 5, 5, false},
      {"other int", 5, 6, true},
      {"same float", 0.5f, 0.5f, false},
      {"negative zero", 0.0f, -0.0f, true},
      {"same string", std::string("Spain"), std::string("Spain"), false},
      {"int to float", 5, 5.0f, true},
      {"int to string", 5, std::string("5"), true},
  };
  PrefsDir dir;
  LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(std::string(c.name) + ".json");
    {
      FilePrefStore prefs(path);
      prefs.flush();
      // Flushing a store that was never set must not create a file, not even an empty one.
      EXPECT_EQ(prefs.writeCount(), 0);
      EXPECT_FALSE(fs::exists(path));
      setValue(prefs, "k", c.first);
      prefs.flush();
      // Read after the first flush, so the comparison below covers the second set and the two
      // flushes after it. A changed value must raise the version by exactly one, which also means
      // that flushing leaves it alone.
      const auto version = prefs.version();
      setValue(prefs, "k", c.second);
      prefs.flush();
      prefs.flush();
      // The first value costs one write. A changed second value adds one more, and the extra flush
      // adds none, so 5 then 6 gives 2 while 5 then 5 gives 1.
      EXPECT_EQ(prefs.writeCount(), c.changes ? 2 : 1);
      EXPECT_EQ(prefs.version(), version + (c.changes ? 1 : 0));
    }
    // Values loaded from the file count as unchanged too.
    FilePrefStore reopened(path);
    setValue(reopened, "k", c.second);
    reopened.flush();
    EXPECT_EQ(reopened.writeCount(), 0);
  }
  EXPECT_TRUE(log.lines.empty());
}

TEST(PrefStoreTest, RefusesValuesTheFileCouldNotHold) {
  struct Case {
    const char* name;
    std::function<void(PrefStore&)> set;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"nan", [](PrefStore& p) { p.setFloat("k", std::nanf("")); }},
      {"infinity", [inf](PrefStore& p) { p.setFloat("k", inf); }},
      {"minus infinity", [inf](PrefStore& p) { p.setFloat("k", -inf); }},
      {"stray byte", [](PrefStore& p) { p.setString("k", "bad \xff byte"); }},
      {"lone surrogate", [](PrefStore& p) { p.setString("k", "\xed\xa0\x80"); }},
      {"overlong key", [](PrefStore& p) { p.setInt("\xc0\xaf", 1); }},
  };
  PrefsDir dir;
  FilePrefStore prefs(dir.file("prefs.json"));
  prefs.setFloat("k", 1.5f);
  prefs.flush();
  // All cases share one store, so a refused set must leave the earlier 1.5f in place. The last
  // case uses a different key, and there the entry count is what would show a wrongly accepted
  // value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    c.set(prefs);
    EXPECT_EQ(log.lines.size(), 1u);
    ASSERT_EQ(prefs.entries().size(), 1u);
    EXPECT_EQ(prefs.getFloat("k"), 1.5f);
    prefs.flush();
    // Still the one write from before the loop: a refused value must not mark the store as
    // changed.
    EXPECT_EQ(prefs.writeCount(), 1);
  }
}

TEST(PrefStoreTest, FlushReplacesTheFileThroughATempFile) {
  PrefsDir dir;
  const std::string path = dir.file("prefs.json");
  writeFile(path, R"({"old": {"int": 1}})");
  writeFile(path + ".tmp", "left over by a crash");
  FilePrefStore prefs(path);
  prefs.setInt("a", 5);
  prefs.setFloat("b", 0.5f);
  prefs.setString("c", "x");
  prefs.flush();
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  const auto doc = nlohmann::json::parse(readFile(path));
  // Parsed documents are compared, so key order and spacing in the file don't matter. The "old"
  // entry must survive although only the other three keys were set.
  EXPECT_EQ(doc, nlohmann::json::parse(
                     R"({"a": {"int": 5}, "b": {"float": 0.5}, "c": {"string": "x"},
                         "old": {"int": 1}})"));
}

TEST(PrefStoreTest, FailedFlushKeepsTheOldFileAndRetries) {
  PrefsDir dir;
  const std::string path = dir.file("prefs.json");
  { FilePrefStore(path).setInt("a", 1); }
  const std::string before = readFile(path);

  LogCapture log;
  FilePrefStore prefs(path);
  prefs.setInt("a", 2);
  // A folder in the temp file's place defeats the write even for root.
  fs::create_directories(path + ".tmp/blocker");
  // The folder at the temp path has something in it, so removing it as if it were a single file
  // fails too. Two failed flushes in a row must log just one line, while the new value stays in
  // memory.
  prefs.flush();
  prefs.flush();
  EXPECT_EQ(readFile(path), before);
  EXPECT_EQ(prefs.getInt("a"), 2);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];

  fs::remove_all(path + ".tmp");
  prefs.flush();
  // Failed attempts count as well: two that were blocked plus the one that succeeded make 3. The
  // value was not set again, so the store must have remembered that it still had something to
  // save.
  EXPECT_EQ(prefs.writeCount(), 3);
  EXPECT_EQ(FilePrefStore(path).getInt("a"), 2);
}

TEST(PrefStoreTest, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The garbage case passes its length of 9 because it starts with a NUL and would otherwise be an
  // empty string. The last case holds 5u << 20, or 5242880, characters in one string; it is
  // well-formed JSON, so only its size can rule it out.
  const Case cases[] = {
      {"garbage bytes", std::string("\0\xff\xfe junk\n", 9)},
      {"empty file", ""},
      {"truncated", R"({"a": {"int": 5})"},
      {"not an object", "[1, 2, 3]"},
      // Copying or walking a tree this deep would overflow the stack.
      {"nested too deep", std::string(100000, '[') + std::string(100000, ']')},
      {"too large", "{\"a\": {\"string\": \"" + std::string(5u << 20, 'x') + "\"}}"},
  };
  PrefsDir dir;
  const std::string path = dir.file("prefs.json");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier backups stay, so each case also checks that the first free n is taken.
    const std::string backup = path + ".corrupt-" + std::to_string(++n);
    writeFile(path, c.bytes);
    // Must exist before the store is built, because loading and its logging happen in the
    // constructor.
    LogCapture log;
    FilePrefStore prefs(path);
    EXPECT_TRUE(prefs.entries().empty());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(readFile(backup), c.bytes);
    ASSERT_EQ(log.lines.size(), 1u);
    // The backup name starts with the same path, so the trailing space is needed to show that the
    // original file is named in its own right.
    EXPECT_NE(log.lines[0].find(path + " "), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(backup), std::string::npos) << log.lines[0];
  }
}

TEST(PrefStoreTest, BadEntriesAreDroppedOneByOneAndTheRestKept) {
  struct Case {
    const char* name;
    const char* bad;  // the entry "bad" beside two good ones
  };
  // Both range cases are just past what the type holds: 2147483648 is INT_MAX + 1, and 1e39 is
  // above FLT_MAX, about 3.4e38.
  const Case cases[] = {
      {"bare value", "5"},
      {"unknown type", R"({"bool": true})"},
      {"two types", R"({"int": 5, "float": 5.0})"},
      {"int as text", R"({"int": "5"})"},
      {"fractional int", R"({"int": 1.5})"},
      {"int too big", R"({"int": 2147483648})"},
      {"float too big", R"({"float": 1e39})"},
      {"string as number", R"({"string": 5})"},
      {"null", R"({"int": null})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrefsDir dir;
    const std::string path = dir.file("prefs.json");
    const std::string text = std::string(R"({"Total_Coins": {"int": 1200}, "bad": )") + c.bad +
                             R"(, "Local": {"string": "Spain"}})";
    writeFile(path, text);
    LogCapture log;
    {
      FilePrefStore prefs(path);
      EXPECT_EQ(prefs.getInt("Total_Coins"), 1200);
      EXPECT_EQ(prefs.getString("Local"), "Spain");
      EXPECT_FALSE(prefs.hasKey("bad"));
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_NE(log.lines[0].find("\"bad\""), std::string::npos) << log.lines[0];
      // Checked while the store is still open, so the copy must be made during loading, before any
      // save could replace the file.
      EXPECT_EQ(readFile(path + ".corrupt-1"), text);  // the original stays beside it
    }
    // Saved back without the bad entry.
    FilePrefStore again(path);
    EXPECT_EQ(again.entries().size(), 2u);
    EXPECT_EQ(again.getInt("Total_Coins"), 1200);
  }
}

TEST(PrefStoreTest, OnlyRegularFilesAreReadAndNothingElseIsRenamed) {
  PrefsDir dir;
  struct Case {
    const char* name;
    std::string path;
  } cases[] = {
      {"a pipe", dir.file("fifo.json")},
      {"a device that never ends", dir.file("zero.json")},
      {"a folder", dir.file("folder.json")},
  };
  // Opening a pipe for reading normally waits for a writer, and reading /dev/zero never reaches an
  // end. A store that opened or read these before checking the file type would hang here instead
  // of failing.
  ASSERT_EQ(mkfifo(cases[0].path.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", cases[1].path);
  fs::create_directory(cases[2].path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    FilePrefStore prefs(c.path);
    EXPECT_TRUE(prefs.entries().empty());
    // symlink_status looks at the link itself, not at the device it points to, so this shows that
    // the link was left in place.
    EXPECT_TRUE(fs::exists(fs::symlink_status(c.path)));
    EXPECT_FALSE(fs::exists(c.path + ".corrupt-1"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("not a regular file"), std::string::npos) << log.lines[0];
  }
}

TEST(PrefStoreTest, AStaleTemporaryFileFromAKilledSaveIsRemovedAtStart) {
  PrefsDir dir;
  const std::string path = dir.file("prefs.json");
  writeFile(path, R"({"Goals": {"int": 7}})");
  writeFile(path + ".tmp", R"({"Goals": {"int": 8})");  // cut off mid-write
  FilePrefStore prefs(path);
  // The temp file carries the newer number, 8, but is incomplete. The last complete file wins, and
  // the leftover is gone without any flush.
  EXPECT_EQ(prefs.getInt("Goals"), 7);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(PrefStoreTest, DestructorFlushes) {
  PrefsDir dir;
  const std::string path = dir.file("prefs.json");
  { FilePrefStore(path).setString("team", "Spain"); }
  EXPECT_EQ(FilePrefStore(path).getString("team"), "Spain");
}

TEST(PrefStoreTest, DefaultPathIsInTheUsersDataFolder) {
  PrefsDir dir;
  const std::string data = dir.file("data");
  {
    EnvOverride xdg("XDG_DATA_HOME", data);
    EXPECT_EQ(fb::dataFolder(), data + "/fivea/football/");
    // Nothing here creates the folder, so the dataFolder call above must have made it, parents
    // included.
    EXPECT_TRUE(fs::is_directory(data + "/fivea/football"));
    EXPECT_EQ(fb::defaultPrefPath(), data + "/fivea/football/prefs.json");
  }
  // With no home to put it in, the current folder is used.
  EnvOverride xdg("XDG_DATA_HOME", std::nullopt);
  EnvOverride home("HOME", std::nullopt);
  LogCapture log;
  EXPECT_EQ(fb::dataFolder(), "./");
  EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
