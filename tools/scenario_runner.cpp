/*
 * Runs a scripted JSON scenario against one engine and writes a line of JSON for each probe.
 * runScenario checks the top-level settings, builds the engine from them, stores saved keys and
 * run-state values, loads the first scene and hands the steps in order to a Runner. Of the steps
 * only `frames` and `seconds` run engine frames, both from one budget; the others act between
 * frames. A bad step throws Failure through fail(), which ends the scenario: runScenario catches
 * it, names the step on the error stream and returns 2.
 */
#include "scenario_runner.h"

#include "platform/json_text.h"

#include <cmath>
#include <ostream>

#include "game_types.h"
#include "platform/engine.h"
#include "platform/first_scene.h"
#include "platform/resources.h"
#include "platform/menu_navigator.h"
#include "platform/run_vars.h"
#include "platform/ui.h"

namespace fb {

namespace {

using Json = nlohmann::json;

// Not a std::exception, so runScenario catches it by its own type, apart from the JSON library's
// errors.
struct Failure {
  std::string what;
};

// Being noreturn, it lets functions that return a reference end in a fail() without a return
// statement.
[[noreturn]] void fail(const std::string& what) { throw Failure{what}; }

// Uses find because operator[] on a const JSON object must not be given a key that is absent.
std::string str(const Json& step, const char* key) {
  auto it = step.find(key);
  if (it == step.end() || !it->is_string()) fail(std::string("needs \"") + key + "\" as text");
  return it->get<std::string>();
}

// The JSON type picks the saved type: 1 is stored as an int, 1.0 as a float. The one-entry object
// form forces it, so {"float": 1} stores a float. A mismatch such as {"int": 1.5} matches no
// branch and ends in the failure, as do true and null.
void setPref(PrefStore& p, const std::string& key, const Json& v) {
  if (v.is_object() && v.size() == 1) {
    const std::string type = v.begin().key();
    const Json& value = v.begin().value();
    if (type == "int" && value.is_number_integer()) return p.setInt(key, value.get<int>());
    if (type == "float" && value.is_number()) return p.setFloat(key, value.get<float>());
    if (type == "string" && value.is_string()) return p.setString(key, value.get<std::string>());
  }
  if (v.is_number_integer()) return p.setInt(key, v.get<int>());
  if (v.is_number_float()) return p.setFloat(key, v.get<float>());
  if (v.is_string()) return p.setString(key, v.get<std::string>());
  fail("saved key \"" + key + "\" needs an int, a float, a string or {\"float\": 1}");
}

// Gives the value in its stored type, or JSON null for a key that was never saved, so a probe can
// tell a missing key from a 0.
Json prefValue(const PrefStore& p, const std::string& key) {
  for (const auto& [k, v] : p.entries())
    if (k == key) return std::visit([](const auto& x) { return Json(x); }, v);
  return nullptr;
}

// Carries out one step at a time. It holds references to the engine and the output, which must
// outlive it, and the frames the scenario may still run.
class Runner {
 public:
  Runner(Engine& e, std::ostream& out, float frameTime, long maxFrames)
      : engine_(e), out_(out), frameTime_(frameTime), framesLeft_(maxFrames) {}

  // The first key found in this order decides what the step does, and other step keys beside it
  // are ignored. A new kind of step needs a line here and its name in the message at the end.
  void step(const Json& s) {
    if (!s.is_object()) fail("a step is a JSON object");
    if (s.contains("frames")) return advanceFrames(s["frames"]);
    if (s.contains("seconds")) return advanceSeconds(s["seconds"]);
    if (s.contains("axis")) return axes(s["axis"]);
    if (s.contains("press")) return engine_.input.tapButton(str(s, "press"));
    if (s.contains("hold")) return engine_.input.setButton(str(s, "hold"), true);
    if (s.contains("release")) return engine_.input.setButton(str(s, "release"), false);
    if (s.contains("keyHold")) return engine_.input.setKey(str(s, "keyHold"), true);
    if (s.contains("keyRelease")) return engine_.input.setKey(str(s, "keyRelease"), false);
    if (s.contains("click")) return click(str(s, "click"));
    if (s.contains("call")) return call(s);
    if (s.contains("set")) return set(s);
    if (s.contains("ad")) return ad(str(s, "ad"));
    if (s.contains("probe")) return probe(s);
    if (s.contains("pref")) return prefs(s["pref"]);
    if (s.contains("move")) return move(s);
    if (s.contains("touchDown") || s.contains("touchMove") || s.contains("touchUp")) return touch(s);
    fail("unknown step (expected frames, seconds, axis, press, hold, release, keyHold, keyRelease, click, call, "
         "set, move, touchDown, touchMove, touchUp, ad, pref or probe)");
  }

 private:
  void frame() { engine_.frame(frameTime_); }

  // Checks the whole request against the budget before playing any of it. With 1000 frames in all,
  // a second step of 600 fails with 400 left and runs none. The count stays a double until then,
  // because a huge one would not fit the long that lround returns.
  void runFrames(double n, const char* what) {
    if (n > static_cast<double>(framesLeft_))
      fail(std::string(what) + " would run the scenario past its " + std::to_string(framesLeft_) + " frames left");
    long frames = std::lround(n);
    framesLeft_ -= frames;
    for (long i = 0; i < frames; ++i) frame();
  }

  // {"pref": {"IsTrainingModeCompletedd": 1}}: saved keys written between frames, as a reward would.
  void prefs(const Json& p) {
    if (!p.is_object()) fail("\"pref\" maps saved keys to values");
    for (auto it = p.begin(); it != p.end(); ++it) setPref(engine_.prefs(), it.key(), *it);
  }

  void advanceFrames(const Json& n) {
    // The value is compared as a double, which holds for signed and unsigned JSON integers alike.
    if (!n.is_number_integer() || n.get<double>() < 0) fail("\"frames\" needs a whole number of frames");
    runFrames(n.get<double>(), "\"frames\"");
  }

  void advanceSeconds(const Json& t) {
    if (!t.is_number() || t.get<double>() < 0) fail("\"seconds\" needs a number of seconds");
    // Whole frames of the scenario's frame time, rounded to the nearest: 1 s at 0.02 is 50 frames.
    runFrames(std::round(t.get<double>() / frameTime_), "\"seconds\"");
  }

  void axes(const Json& a) {
    if (!a.is_object()) fail("\"axis\" maps axis names to values");
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!it->is_number()) fail("axis \"" + it.key() + "\" needs a number");
      engine_.input.setAxis(it.key(), it->get<float>());
    }
  }

  // Asks the engine each time instead of keeping a pointer, because a frame or a click may change
  // the scene between steps.
  Scene& scene() {
    if (!engine_.scene()) fail("no scene is loaded");
    return *engine_.scene();
  }

  GameObject& object(const std::string& path) {
    GameObject* o = scene().resolve(path);
    if (!o) fail("no object \"" + path + "\" in scene " + scene().name());
    return *o;
  }

  // Finds the object by the path under `objectKey`, then its component by the exact type name
  // under "component". If the object has several of that type, the first one is taken.
  Component& component(const Json& s, const char* objectKey) {
    GameObject& o = object(str(s, objectKey));
    std::string type = str(s, "component");
    for (const auto& c : o.components())
      if (c->type().name == type) return *c;
    fail("object \"" + o.path() + "\" has no component " + type);
  }

  void click(const std::string& path) {
    GameObject& o = object(path);
    UIButton* b = o.getComponent<UIButton>();
    if (!b) fail("object \"" + path + "\" is not a button");
    b->click();  // a hidden or switched-off button ignores the click, as on screen
  }

  void call(const Json& s) {
    Component& c = component(s, "call");
    // A missing "arg" is passed as JSON null. The operation answers with an error text, and an
    // empty one means success.
    std::string err = callOperation(c, str(s, "op"), s.value("arg", Json()));
    if (!err.empty()) fail(err);
  }

  void set(const Json& s) {
    Component& c = component(s, "set");
    std::string name = str(s, "field");
    const FieldInfo* f = c.type().field(name);
    if (!f) fail(c.type().name + " has no field \"" + name + "\"");
    // Has to come before the read below: `s` is const, and operator[] with an absent key is
    // undefined there.
    if (!s.contains("value")) fail("needs \"value\"");
    std::string err = f->set(c, s["value"], scene());
    if (!err.empty()) fail(c.type().name + "." + name + ": " + err);
  }

  void move(const Json& s) {
    GameObject& o = object(str(s, "move"));
    Vec3 p;
    // Decoded into a local first, so a bad position fails the step without moving the object.
    std::string err = FieldCodec<Vec3>::set(p, s.value("position", Json()), scene());
    if (!err.empty()) fail("\"position\": " + err);
    o.transform.setPosition(p);
  }

  // {"touchDown": [x, y], "id": 1}: a finger in screen pixels of the 1280x720 headless screen.
  void touch(const Json& s) {
    // The last choice needs no test because step() comes here only if one of the three keys is
    // present; that also makes the lookup of s[kind] valid.
    const char* kind = s.contains("touchDown") ? "touchDown" : s.contains("touchMove") ? "touchMove" : "touchUp";
    Vec2 at;
    if (FieldCodec<Vec2>::set(at, s[kind], scene()) != "") fail(std::string("\"") + kind + "\" needs [x, y]");
    // Without an "id" the step means finger 0. One that is no number throws a JSON type error,
    // which runScenario reports with the step's number.
    int id = s.value("id", 0);
    if (s.contains("touchDown")) engine_.input.pointerDown(id, at);
    if (s.contains("touchMove")) engine_.input.pointerMove(id, at);
    if (s.contains("touchUp")) engine_.input.pointerUp(id, at);
  }

  void ad(const std::string& what) {
    // The pointer is null when the scenario sets "adsLayer" to false.
    if (!engine_.services().ads) fail("this scenario runs without an advertising layer");
    Ads& ads = *engine_.services().ads;
    // An answer with no ad waiting is an error, so a script notices when the ad it expected never
    // came up.
    if (!ads.rewardedPending()) fail("no rewarded ad is waiting for an answer");
    if (what == "complete") {
      ads.completePending();
    } else if (what == "skip") {
      ads.skipPending();
    } else {
      fail("\"ad\" is \"complete\" or \"skip\"");
    }
  }

  // Collects the answer in one object and writes it at the end, so a probe that fails prints no
  // half line. The optional "label" is copied unchanged, to tell probes of the same kind apart.
  void probe(const Json& s) {
    std::string what = str(s, "probe");
    Json line = {{"probe", what}};
    if (s.contains("label")) line["label"] = s["label"];
    if (what == "scene") {
      line["value"] = engine_.scene() ? Json(engine_.scene()->name()) : Json(nullptr);
    } else if (what == "requested") {
      line["value"] = engine_.lastRequestedScene();
    } else if (what == "timeScale") {
      line["value"] = engine_.time.timeScale;
    } else if (what == "time") {
      line["value"] = engine_.time.time;
    } else if (what == "pref") {
      std::string key = str(s, "key");
      line["key"] = key;
      line["value"] = prefValue(engine_.prefs(), key);
    } else if (what == "run") {
      std::string name = str(s, "name");
      // An unknown run-state name fails the step, unlike the "pref" probe, which answers null for
      // an unsaved key.
      if (!RunVars::instance().has(name)) fail("no run-state value \"" + name + "\"");
      line["name"] = name;
      line["value"] = RunVars::instance().get(name);
    } else if (what == "field") {
      // Here the path stands under "object", whereas call and set keep it under their own step
      // key.
      Component& c = component(s, "object");
      std::string name = str(s, "field");
      const FieldInfo* f = c.type().field(name);
      if (!f) fail(c.type().name + " has no field \"" + name + "\"");
      line["object"] = c.gameObject().path();
      line["component"] = c.type().name;
      line["field"] = name;
      line["value"] = f->get(c);
    } else if (what == "active") {
      GameObject& o = object(str(s, "object"));
      line["object"] = o.path();
      line["value"] = o.activeInHierarchy();
    } else if (what == "position") {
      GameObject& o = object(str(s, "object"));
      Vec3 p = o.transform.position();
      line["object"] = o.path();
      line["value"] = {p.x, p.y, p.z};
    } else if (what == "ui") {
      GameObject& o = object(str(s, "object"));
      line["object"] = o.path();
      line["value"] = uiState(o);
    } else if (what == "focus") {
      Component* f = engine_.navigator().focus();
      // Null when no element has the focus.
      line["value"] = f ? Json(f->gameObject().path()) : Json(nullptr);
    } else if (what == "analytics") {
      line["value"] = analytics();
    } else if (what == "ads") {
      if (!engine_.services().ads) fail("this scenario runs without an advertising layer");
      const Ads& a = *engine_.services().ads;
      line["value"] = {{"banner", a.bannerRequests()},         {"bannerShown", a.bannerShown()},
                       {"interstitial", a.interstitialRequests()}, {"appOpenLoads", a.appOpenLoads()},
                       {"appOpen", a.appOpenRequests()},         {"rewarded", a.rewardedRequests()}};
    } else if (what == "sounds") {
      line["value"] = sounds();
    } else if (what == "links") {
      auto* urls = dynamic_cast<RecordingUrlOpener*>(engine_.services().urls.get());
      // An opener of another kind keeps no list for this probe, so the answer is an empty array
      // and not a failure.
      line["value"] = urls ? Json(urls->opened()) : Json::array();
    } else {
      fail("unknown probe \"" + what +
           "\" (scene, timeScale, time, pref, run, field, active, position, ui, focus, analytics, ads, sounds, links)");
    }
    out_ << line.dump() << '\n';
  }

  // What a player sees of a UI element: shown or not, its text, whether its button takes presses.
  static Json uiState(const GameObject& o) {
    Json v = {{"shown", o.activeInHierarchy()}};
    if (const UIText* t = o.getComponent<UIText>()) v["text"] = t->text;
    // The flag alone is not enough: a button that is hidden or disabled reports false even if its
    // flag is set.
    if (const UIButton* b = o.getComponent<UIButton>()) v["interactable"] = b->interactable && b->isActiveAndEnabled();
    if (const UISlider* sl = o.getComponent<UISlider>()) v["slider"] = sl->value();
    if (const UIImage* i = o.getComponent<UIImage>()) v["color"] = {i->color.r, i->color.g, i->color.b, i->color.a};
    return v;
  }

  // Lists the recorded events in order and leaves the record as it is, so a second probe repeats
  // the earlier ones.
  Json analytics() const {
    Json list = Json::array();
    auto* a = dynamic_cast<MemoryAnalytics*>(engine_.services().analytics.get());
    if (!a) return list;
    for (const AnalyticsEvent& e : a->events()) {
      Json j = {{"event", e.name}};
      if (e.hasParam) {
        j["param"] = e.param;
        // An event has a text or a number as its value; a text that is not empty wins.
        j["value"] = e.text.empty() ? Json(e.value) : Json(e.text);
      }
      list.push_back(j);
    }
    return list;
  }

  // The sounds started since the last such probe, as "source: clip".
  Json sounds() {
    Json list = Json::array();
    auto* rec = dynamic_cast<RecordingAudio*>(&engine_.audio());
    if (!rec) return list;
    for (const AudioEvent& e : rec->log()) list.push_back(std::string(e.source) + ": " + std::string(e.clip));
    // Emptied after reading, which makes each probe start where the last one stopped.
    rec->clearLog();
    return list;
  }

  Engine& engine_;
  std::ostream& out_;
  float frameTime_;
  // One budget for the whole scenario, not per step, so a script cannot run without end.
  long framesLeft_;
};

}  // namespace

// Returns 0 when every step went through and 2 for any failure. The settings are checked before
// the engine is built, because the configuration is moved into it and cannot be changed through
// `cfg` afterwards.
int runScenario(const Json& sc, std::ostream& out, std::ostream& err, long maxFrames) {
  registerGameTypes();
  if (!sc.is_object()) {
    err << "scenario: the file must hold a JSON object\n";
    return 2;
  }
  // The JSON parser stores whole numbers from 0 up as unsigned, so -1, 1.5 and "1" are all refused
  // here.
  if (sc.contains("seed") && !sc["seed"].is_number_unsigned()) {
    err << "scenario: \"seed\" must be a whole number of 0 or more\n";
    return 2;
  }
  uint64_t seed = sc.value("seed", 1ull);
  const Json frameTimeValue = sc.value("frameTime", Json(1.0f / 60.0f));
  // A value that is no number becomes 0, so the range check below refuses it with the same
  // message.
  const double frameTime = frameTimeValue.is_number() ? frameTimeValue.get<double>() : 0;
  // Written as a negated test so that NaN, for which every comparison is false, is refused too.
  if (!(frameTime > 0) || frameTime > 1) {
    err << "scenario: \"frameTime\" must be above 0 and at most 1 second\n";
    return 2;
  }
  EngineConfig cfg;
  cfg.seed = seed;
  // The network is whatever the scenario says (default: none), never what this machine has.
  cfg.services = std::make_unique<Services>(Services::makeHeadless());
  if (sc.contains("network") && !sc["network"].is_boolean()) {
    err << "scenario: \"network\" must be true or false\n";
    return 2;
  }
  cfg.services->networkOverride = sc.value("network", false);
  // "adsLayer": false runs without an advertising layer at all.
  if (sc.contains("adsLayer") && !sc["adsLayer"].is_boolean()) {
    err << "scenario: \"adsLayer\" must be true or false\n";
    return 2;
  }
  // Without the layer, the `ad` step and the "ads" probe fail with a message of their own.
  if (!sc.value("adsLayer", true)) cfg.services->ads.reset();
  // A rewarded ad waits for the scenario's `ad` step unless "adCountdown" lets the card run out.
  if (sc.contains("adCountdown") && !sc["adCountdown"].is_boolean()) {
    err << "scenario: \"adCountdown\" must be true or false\n";
    return 2;
  }
  if (cfg.services->ads) cfg.services->ads->setCountdown(sc.value("adCountdown", false));
  Engine engine(std::move(cfg));
  // `phase` and `index` tell the handlers below how far the scenario got; while `index` is 0 there
  // is no step to quote and the phase is named instead.
  const char* phase = "set-up";
  size_t index = 0;
  try {
    // Saved keys and run-state values go in before the scene is loaded, so its objects find them
    // in place when they start.
    if (sc.contains("prefs")) {
      if (!sc["prefs"].is_object()) fail("\"prefs\" maps saved keys to values");
      for (auto it = sc["prefs"].begin(); it != sc["prefs"].end(); ++it) setPref(engine.prefs(), it.key(), *it);
    }
    if (sc.contains("run")) {
      if (!sc["run"].is_object()) fail("\"run\" maps run-state names to values");
      for (auto it = sc["run"].begin(); it != sc["run"].end(); ++it) {
        std::string e = RunVars::instance().set(it.key(), *it);
        if (!e.empty()) fail(e);
      }
    }
    // A "scene" that is not text throws here and is reported as a set-up error by the second
    // handler.
    std::string first = sc.contains("scene") ? sc["scene"].get<std::string>()
                                             : firstScene(engine.resources());
    if (!engine.loadSceneNow(first)) fail("scene \"" + first + "\" could not be loaded (see the log line above)");
    Runner runner(engine, out, static_cast<float>(frameTime), maxFrames);
    phase = "step";
    if (sc.contains("steps") && !sc["steps"].is_array()) fail("\"steps\" must be an array");
    for (const Json& s : sc.value("steps", Json::array())) {
      // Raised before the step runs, so it counts from 1 and names the step that fails; the
      // handler subtracts 1 to find it in the array.
      ++index;
      runner.step(s);
    }
  } catch (const Failure& f) {
    if (index == 0) {
      err << "scenario " << phase << ": " << f.what << '\n';
    } else {
      err << "scenario step " << index << " " << sc["steps"][index - 1].dump() << ": " << f.what << '\n';
    }
    return 2;
  } catch (const Json::exception& e) {
    err << "scenario " << (index ? "step " + std::to_string(index) : std::string(phase)) << ": " << e.what() << '\n';
    return 2;
  }
  return 0;
}

// Reads and parses the file, then runs it with the default frame limit. An unreadable file or
// invalid JSON returns 2 before any engine is built.
int runScenarioFile(const std::string& path, std::ostream& out, std::ostream& err) {
  auto text = readFile(path);
  if (!text) {
    err << "scenario: cannot read " << path << '\n';
    return 2;
  }
  std::string why;
  Json doc = parseJsonText(*text, why);
  if (doc.is_discarded()) {
    err << "scenario: " << path << " is " << why << "\n";
    return 2;
  }
  return runScenario(doc, out, err);
}

}  // namespace fb
