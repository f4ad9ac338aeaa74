// Sound: the synthesised clips in content/Sounds, the WAV reader, headless clip timing, and the
// SDL2_mixer backend on SDL's dummy driver (a real mixing thread, no sound card).
#include "platform/audio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/sdl_audio.h"
#include "platform/wav.h"

namespace fb {
namespace {

namespace fs = std::filesystem;

// ---- building WAV files byte by byte ----

std::string le(uint32_t v, int bytes) {
  std::string s;
  // Writes the lowest byte first, the order WAV files use. For example, 44100 is 0xAC44, so
  // le(44100, 2) gives the bytes 44 AC.
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// The size field counts the body without its padding. An odd body gets one zero byte after it so
// that the next chunk starts at an even offset: "abc" is stored with size 3 but takes up 12 bytes
// with its header.
std::string chunk(const std::string& id, const std::string& body) {
  return id + le(static_cast<uint32_t>(body.size()), 4) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

// Describes 16-bit PCM. The byte rate and the frame size follow from two bytes a sample: stereo at
// 22050 gives 88200 bytes a second and 4 bytes a frame.
std::string fmtChunk(int channels, int rate) {
  return chunk("fmt ",
               le(1, 2) + le(channels, 2) + le(rate, 4) + le(rate * channels * 2, 4) + le(channels * 2, 2) + le(16, 2));
}

std::string pcm(int frames, int channels) {
  std::string s;
  for (int i = 0; i < frames * channels; ++i) {
    // The cast goes through int16_t first because converting a negative double straight to an
    // unsigned type is undefined. The second cast keeps the bit pattern, which le then splits.
    s += le(static_cast<uint16_t>(static_cast<int16_t>(3000 * std::sin(i * 0.06))), 2);
  }
  return s;
}

std::string riff(const std::string& chunks) {
  // The RIFF size covers "WAVE" and the chunks but not the eight bytes before them, hence the 4.
  return "RIFF" + le(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

std::string monoWav(float seconds) {
  return riff(fmtChunk(1, 44100) + chunk("data", pcm(static_cast<int>(seconds * 44100), 1)));
}

// A content folder of its own, removed afterwards.
class TempContent {
 public:
  // The process id keeps test programs running side by side out of each other's folder. Within one
  // process the name is the same each time, so only one of these may be alive at once.
  TempContent() : dir_(fs::temp_directory_path() / ("fb_audio_test_" + std::to_string(::getpid()))) {
    fs::create_directories(dir_ / "Sounds");
  }
  ~TempContent() {
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string dir() const { return dir_.string(); }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::string path = (dir_ / "Sounds" / (name + ".wav")).string();
    // The stream is a temporary that is closed at the end of this statement, so the bytes are in
    // the file before the path reaches a reader.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

 private:
  fs::path dir_;
};

// ---- the synthesised sounds ----

TEST(WavTest, EverySynthesisedSoundIsAShortMonoClipPeakingNearMinusOneDecibel) {
  struct Sound {
    const char* name;
    float minSeconds, maxSeconds;
  };
  const Sound sounds[] = {{"kick", 0.15f, 0.5f},      {"pass", 0.1f, 0.5f},     {"whistle", 0.5f, 0.8f},
                          {"closing_whistle", 2, 4},  {"crowd", 8, 10},         {"goal_cheer", 3.5f, 5},
                          {"keeper_ground", 0.2f, 1}, {"click", 0.01f, 0.15f},  {"win_music", 4, 6.5f},
                          {"skid", 0.4f, 1.2f},       {"footstep", 0.08f, 0.4f}};
  const std::string dir = FB_CONTENT_DIR;
  auto readme = readFile(dir + "/Sounds/README.md");
  ASSERT_TRUE(readme);
  uintmax_t bytes = 0;
  for (const Sound& s : sounds) {
    SCOPED_TRACE(s.name);
    const std::string path = soundPath(dir, s.name);
    auto wav = readWav16(path);
    ASSERT_TRUE(wav);
    bytes += fs::file_size(path);
    EXPECT_EQ(wav->info.channels, 1);
    EXPECT_EQ(wav->info.sampleRate, 44100);
    EXPECT_GE(wav->info.seconds(), s.minSeconds);
    EXPECT_LE(wav->info.seconds(), s.maxSeconds);
    const auto& x = wav->samples;
    int peak = 0;
    double step = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      peak = std::max(peak, std::abs(int(x[i])));
      // Adds up the absolute difference between neighbours. The first sample has none before it,
      // which is why the mean below divides by one less than the size.
      if (i) step += std::abs(x[i] - x[i - 1]);
    }
    step /= double(x.size() - 1);
    // -1 dBFS is 29204; nothing reaches full scale.
    EXPECT_GT(peak, 27500);
    EXPECT_LT(peak, 31000);
    if (std::string(s.name) == "crowd") {
      // Seamless loop: the wrap from the last sample to the first is an ordinary step, and the
      // level on both sides of it matches.
      EXPECT_LT(std::abs(x.back() - x.front()), 4 * step);
      // Level over 2205 samples, a twentieth of a second at 44100, taken once at the start of the
      // loop and once at its end.
      auto rms = [&](size_t from) {
        double sum = 0;
        for (size_t i = from; i < from + 2205; ++i) sum += double(x[i]) * x[i];
        return std::sqrt(sum / 2205);
      };
      const double ratio = rms(0) / rms(x.size() - 2205);
      EXPECT_GT(ratio, 0.67);
      EXPECT_LT(ratio, 1.5);
    } else {
      EXPECT_EQ(x.front(), 0);  // faded: no click when it starts or stops
      EXPECT_EQ(x.back(), 0);
    }
    // The README has to list each sound by its file name in backticks.
    EXPECT_NE(readme->find(std::string("`") + s.name + ".wav`"), std::string::npos);
  }
  // All the clips together must stay under 3 MiB.
  EXPECT_LT(bytes, 3u << 20);
}

TEST(WavTest, HeaderReaderFindsTheDataWhereverItIsAndRejectsWhatIsNotAWav) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<uint32_t> dataBytes;  // nullopt: rejected
    int channels, rate;
  };
  // 2205 frames of two channels at two bytes each make 8820 bytes, the same count as the 0.1 s
  // mono file in the first row.
  const std::string stereo = pcm(2205, 2);
  const std::string full = monoWav(1.0f);
  const Case cases[] = {
      {"plain", monoWav(0.1f), 8820, 1, 44100},
      {"odd-sized chunks on both sides of the format",
       riff(chunk("junk", "abc") + fmtChunk(2, 22050) + chunk("LIST", "hello") + chunk("data", stereo)), 8820, 2,
       22050},
      {"cut short: the bytes count, not the header", full.substr(0, 44 + 2000), 2000, 1, 44100},
      {"data before the format", riff(chunk("data", stereo) + fmtChunk(2, 22050)), std::nullopt, 0, 0},
      {"no data", riff(fmtChunk(1, 44100)), std::nullopt, 0, 0},
      {"not RIFF", "hello, this is text and not sound", std::nullopt, 0, 0},
  };
  TempContent content;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row overwrites the same file, so it has to be read before the next one is written.
    auto info = readWavInfo(content.write("case", c.bytes));
    ASSERT_EQ(info.has_value(), c.dataBytes.has_value());
    if (!info) continue;
    EXPECT_EQ(info->dataBytes, *c.dataBytes);
    EXPECT_EQ(info->channels, c.channels);
    EXPECT_EQ(info->sampleRate, c.rate);
    // Bytes divided by bytes per second: 8820 / (2 * 2 * 22050) is 0.1 s for the stereo row.
    EXPECT_FLOAT_EQ(info->seconds(), float(*c.dataBytes) / float(2 * c.channels * c.rate));
  }
  EXPECT_FALSE(readWavInfo(content.dir() + "/Sounds/missing.wav"));
  // A name that climbs out of the Sounds folder yields an empty path instead of one that points
  // elsewhere.
  EXPECT_EQ(soundPath(content.dir(), "../../etc/passwd"), "");
}

// ---- headless timing ----

TEST(AudioTest, RecordingAudioTimesClipsByTheirFilesAndEndsALoopWithItsPass) {
  TempContent content;
  content.write("quarter", monoWav(0.25f));
  RecordingAudio audio(content.dir());
  // A length set by hand needs no file. The third row has neither a file nor a set length and is
  // timed as one second.
  audio.setClipLength("set", 0.5f);
  struct Case {
    const char* clip;
    float alive, gone;  // still playing after `alive` seconds, ended after `gone`
  };
  for (const Case& c : {Case{"quarter", 0.24f, 0.26f}, Case{"set", 0.49f, 0.51f}, Case{"no_file", 0.99f, 1.01f}}) {
    SCOPED_TRACE(c.clip);
    int v = audio.play("src", c.clip, 1, false);
    audio.advance(c.alive);
    EXPECT_TRUE(audio.isPlaying(v));
    audio.advance(c.gone - c.alive);
    EXPECT_FALSE(audio.isPlaying(v));
  }
  int loop = audio.play("src", "quarter", 1, true);
  audio.advance(0.6f);  // into the third pass, 0.15 s of it left
  // Switching the loop off does not cut the sound: of the 0.15 s left in this pass, the first
  // advance below uses 0.1 and the second runs past the end.
  audio.setLoop(loop, false);
  audio.advance(0.1f);
  EXPECT_TRUE(audio.isPlaying(loop));
  audio.advance(0.1f);
  EXPECT_FALSE(audio.isPlaying(loop));
}

TEST(AudioTest, TheRecorderKeepsEachNameOnceAndItsLogReadsThemBack) {
  RecordingAudio audio;
  audio.setClipLength("kick", 0.5f);
  std::vector<std::string> sources;
  // Only eight different names among forty, so entries 0 and 8 come from equal but separate
  // strings.
  for (int i = 0; i < 40; ++i) sources.push_back("Players/Player" + std::to_string(i % 8) + "/Feet");
  for (const std::string& s : sources) audio.play(s, "kick", 1, false);
  ASSERT_EQ(audio.log().size(), sources.size());
  for (size_t i = 0; i < sources.size(); ++i) EXPECT_EQ(audio.log()[i].source, sources[i]);
  EXPECT_EQ(audio.log()[0].clip.data(), audio.log()[39].clip.data());  // one copy of "kick"
  // Equal data pointers, and not just equal text, show that the repeated name was stored once.
  EXPECT_EQ(audio.log()[0].source.data(), audio.log()[8].source.data());
}

// ---- the pass tracker, fed by hand ----

TEST(MixerPassTest, TheTrackerBlanksEverythingAfterThePassThatDoesNotRepeat) {
  struct Feed {
    bool loop;  // set just before these bytes are mixed
    int bytes;
  };
  struct Case {
    const char* what;
    uint32_t length;
    std::vector<Feed> feeds;
    std::string heard;  // 'x' sound kept, '.' blanked
    int passes;
    bool ended;
  };
  // In the third row 13 bytes loop, leaving 7 of the second pass. With looping off those 7 are
  // kept and the last 5 are blanked, which makes 20 heard and two passes. In the fifth row, 10
  // bytes of a 4-byte sound are two passes and a half, so 2 of the next 5 finish the third pass
  // and 3 are blanked.
  const Case cases[] = {
      {"a one-shot ends inside a buffer", 10, {{false, 16}}, "xxxxxxxxxx......", 1, true},
      {"a loop wraps across buffers", 10, {{true, 7}, {true, 7}, {true, 11}}, std::string(25, 'x'), 2, false},
      {"looping off lets the pass finish", 10, {{true, 13}, {false, 12}}, std::string(20, 'x') + ".....", 2, true},
      {"after the end there is only silence", 10, {{false, 10}, {false, 4}}, std::string(10, 'x') + "....", 1, true},
      {"many short passes in one buffer", 4, {{true, 10}, {false, 5}}, std::string(12, 'x') + "...", 3, true},
      {"looping back on before the end", 10, {{false, 5}, {true, 10}}, std::string(15, 'x'), 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PassTracker t;
    t.start(c.length, c.feeds.front().loop);
    std::string heard;
    for (const Feed& f : c.feeds) {
      t.loop = f.loop;
      // The filler just has to be nonzero, so that the bytes the tracker blanks can be told from
      // those it leaves alone.
      std::vector<uint8_t> buffer(f.bytes, 0x55);
      t.mix(buffer.data(), f.bytes);
      for (uint8_t b : buffer) heard += b ? 'x' : '.';
    }
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(t.passes.load(), c.passes);
    EXPECT_EQ(t.ended.load(), c.ended);
  }
}

// ---- the mixer on the dummy driver ----

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string because the pointer from getenv may no longer hold after
    // the variable is changed.
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) oldDriver_ = old;
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    content_.write("long", monoWav(2.0f));
    content_.write("tick", monoWav(0.02f));
    oldSink_ = setLogSink([this](const std::string& line) { logged_.push_back(line); });
  }
  void TearDown() override {
    // The sink captures this fixture, so it has to be replaced before the fixture and its list of
    // lines are destroyed.
    setLogSink(std::move(oldSink_));
    if (oldDriver_) {
      ::setenv("SDL_AUDIODRIVER", oldDriver_->c_str(), 1);
    } else {
      ::unsetenv("SDL_AUDIODRIVER");
    }
  }
  // Runs frames (advance, then a 2 ms nap) until `done` or about three seconds have gone by: the
  // mixer thread usually answers within 150 ms, the margin is for a loaded sanitizer run.
  static bool within(MixerAudio& audio, const std::function<bool()>& done) {
    for (int i = 0; i < 1500; ++i) {
      // Checked before advancing, so when the condition becomes true the caller sees the audio as
      // it was at that moment, before another advance can free the channel.
      if (done()) return true;
      audio.advance(0.002f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  int logCount(const std::string& text) const {
    int n = 0;
    for (const auto& l : logged_) n += l.find(text) != std::string::npos;
    return n;
  }

  TempContent content_;
  std::vector<std::string> logged_;

 private:
  std::optional<std::string> oldDriver_;
  LogSink oldSink_;
};

TEST_F(MixerTest, OneShotsOverlapOnTheirOwnChannelsAndStopAlone) {
  MixerAudio audio(content_.dir());
  ASSERT_TRUE(audio.hasDevice());
  int a = audio.play("src", "long", 1, false);
  int b = audio.play("src", "long", 1, false);
  ASSERT_TRUE(audio.isPlaying(a));
  ASSERT_TRUE(audio.isPlaying(b));
  const int channelA = audio.channelOf(a);
  EXPECT_NE(channelA, audio.channelOf(b));
  audio.stop(a);
  EXPECT_FALSE(audio.isPlaying(a));
  // Asks SDL_mixer itself, since the voice id being forgotten would not prove that the channel
  // went quiet.
  EXPECT_EQ(Mix_Playing(channelA), 0);
  EXPECT_TRUE(audio.isPlaying(b));
  // The freed channel goes to the next voice, which the old id does not see as its own.
  int c = audio.play("src", "long", 1, false);
  EXPECT_EQ(audio.channelOf(c), channelA);
  EXPECT_FALSE(audio.isPlaying(a));
  audio.advance(0.016f);
  EXPECT_TRUE(audio.isPlaying(b));
  EXPECT_TRUE(audio.isPlaying(c));
  // Neither id belongs to a voice here. The calls just have to return.
  audio.stop(0);
  audio.stop(12345);
}

TEST_F(MixerTest, AFullMixerGivesTheOldestOneShotsChannelAwayButNeverALoops) {
  MixerAudio audio(content_.dir());
  ASSERT_TRUE(audio.hasDevice());
  std::vector<int> voices;
  // Takes up every channel, with a loop as the oldest voice and one-shots after it. The loop is
  // the one that would be cut if age alone decided.
  for (int i = 0; i < MixerAudio::kChannels; ++i) voices.push_back(audio.play("src", "long", 1, i == 0));
  int extra = audio.play("src", "long", 1, false);
  EXPECT_TRUE(audio.isPlaying(voices[0])) << "the loop keeps its channel";
  EXPECT_FALSE(audio.isPlaying(voices[1])) << "the oldest one-shot gave way";
  EXPECT_TRUE(audio.isPlaying(extra));
  // Some of these ids may have lost their channel already, as voices[1] has. Changing them must
  // not disturb the voice that took it over.
  for (int v : voices) audio.setLoop(v, true);
  audio.setLoop(extra, true);
  EXPECT_FALSE(audio.isPlaying(audio.play("src", "long", 1, false))) << "only loops left: silent";
}

TEST_F(MixerTest, VolumeIsTheVoicesTimesTheListenersAndFollowsBoth) {
  MixerAudio audio(content_.dir());
  ASSERT_TRUE(audio.hasDevice());
  int v = audio.play("src", "long", 0.5f, false);
  const int channel = audio.channelOf(v);
  // Passing -1 reads the volume without setting it. SDL_mixer's full volume is 128, so 0.5 for the
  // voice and 1 for the listener give 64, and halving the listener as well gives 32.
  EXPECT_EQ(Mix_Volume(channel, -1), 64);
  audio.setListenerVolume(0.5f);
  EXPECT_EQ(Mix_Volume(channel, -1), 32);
  audio.setVolume(v, 1);
  EXPECT_EQ(Mix_Volume(channel, -1), 64);
  audio.setListenerVolume(0);
  EXPECT_EQ(Mix_Volume(channel, -1), 0);
}

TEST_F(MixerTest, AOneShotEndsAfterOnePassAndAdvanceFreesItsChannel) {
  MixerAudio audio(content_.dir());
  ASSERT_TRUE(audio.hasDevice());
  int v = audio.play("src", "tick", 1, false);
  ASSERT_TRUE(within(audio, [&] { return !audio.isPlaying(v); }));
  // The voice has ended but its channel is not freed until the next advance, so the pass count can
  // still be read here. After that advance both queries return -1.
  EXPECT_EQ(audio.passes(v), 1);
  audio.advance(0.016f);
  EXPECT_EQ(audio.channelOf(v), -1);
  EXPECT_EQ(audio.passes(v), -1);
}

TEST_F(MixerTest, ALoopPlaysOnAcrossFramesAndEndsWithThePassItIsInWhenSwitchedOff) {
  MixerAudio audio(content_.dir());
  ASSERT_TRUE(audio.hasDevice());
  int v = audio.play("src", "tick", 1, true);
  bool playedThrough = true;
  ASSERT_TRUE(within(audio, [&] {
    // Sampled on each poll, so a voice that was briefly reported as ended between two passes would
    // fail the test.
    playedThrough = playedThrough && audio.isPlaying(v);
    return audio.passes(v) >= 3;
  }));
  EXPECT_TRUE(playedThrough);
  audio.setLoop(v, false);
  const int passesAtOff = audio.passes(v);
  int passesAtEnd = -1;
  ASSERT_TRUE(within(audio, [&] {
    if (audio.isPlaying(v)) return false;
    passesAtEnd = audio.passes(v);  // read before an advance frees the channel
    return true;
  }));
  EXPECT_GE(passesAtEnd, passesAtOff);
  // At most the pass under way when looping was switched off may still complete. The count can
  // also stay the same, if that pass had just ended when it was read.
  EXPECT_LE(passesAtEnd, passesAtOff + 1);
}

TEST_F(MixerTest, AMissingClipIsReportedOnceAndItsVoicesAreSilent) {
  MixerAudio audio(content_.dir());
  ASSERT_TRUE(audio.hasDevice());
  // The repeated name shows that a missing clip is logged once and not once per voice. The last
  // name leads out of the Sounds folder and is treated as missing too.
  for (const char* clip : {"nowhere", "nowhere", "../escape"}) {
    int v = audio.play("src", clip, 1, true);
    // Even a silent voice gets a nonzero id, so callers can go on to use it in the calls below
    // without checking first.
    EXPECT_NE(v, 0);
    EXPECT_FALSE(audio.isPlaying(v));
    audio.setLoop(v, false);
    audio.setVolume(v, 0.3f);
    audio.stop(v);
  }
  audio.advance(0.016f);
  EXPECT_EQ(logCount("'nowhere'"), 1);
  EXPECT_EQ(logCount("'../escape'"), 1);
}

TEST_F(MixerTest, WithoutADeviceItSaysSoOnceAndTimesVoicesSilently) {
  struct Case {
    const char* what;
    const char* driver;
    bool holdTheDevice;
  };
  for (const Case& c : {Case{"no such driver", "fb_no_such_driver", false}, Case{"device taken", "dummy", true}}) {
    SCOPED_TRACE(c.what);
    // Emptied for each row, because the message is expected once from each mixer that finds no
    // device.
    logged_.clear();
    ::setenv("SDL_AUDIODRIVER", c.driver, 1);
    std::optional<MixerAudio> first;
    // Stays alive until the end of the row and keeps the device open, so the second mixer below
    // cannot get it.
    if (c.holdTheDevice) first.emplace(content_.dir());
    MixerAudio audio(content_.dir());
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_EQ(logCount("no sound device"), 1);
    int v = audio.play("src", "long", 1, false);
    // With no mixing thread, a voice's time comes from advance alone. The file lasts 2 s, so the
    // voice is alive at 1.9 and over at 2.1.
    audio.advance(1.9f);
    EXPECT_TRUE(audio.isPlaying(v));
    audio.advance(0.2f);
    EXPECT_FALSE(audio.isPlaying(v));
  }
}

}  // namespace
}  // namespace fb
