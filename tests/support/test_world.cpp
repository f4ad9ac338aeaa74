/*
 * Gives each test a fresh engine whose hook calls and log lines can be read back. A World clears
 * the process-wide journal, captures the log and builds its engine; load then parses a JSON scene
 * and hands it to that engine. Recorders in the scene append their hooks to the journal as the
 * engine runs.
 */
#include "support/test_world.h"

#include "platform/physics_scene.h"
#include "state/saved_keys.h"

namespace fb::test {

std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

void Recorder::note(const std::string& what) { journal().push_back(gameObject().name + ":" + what); }

void Recorder::onFrame() {
  ++frames;
  lastDelta = Engine::current().time.deltaTime;
}

void Recorder::onContactStart(const Collision& c) { note("contact+" + c.collider->gameObject().name); }
void Recorder::onContactStay(const Collision& c) { note("contact=" + c.collider->gameObject().name); }
void Recorder::onTriggerEnter(Collider& o) { note("trigger+" + o.gameObject().name); }
void Recorder::onTriggerExit(Collider& o) { note("trigger-" + o.gameObject().name); }

Routine Recorder::Waits(float seconds) {
  note("wait");
  co_await waitSeconds(seconds);
  note("waited");
  co_await nextFrame();
  note("next");
}

void registerTestTypes() {
  // Every World calls this, but registration lasts for the whole process, so only the first call
  // does the work.
  static bool done = false;
  if (done) return;
  done = true;
  registerGameTypes();
  registerType<Recorder>("Recorder")
      .field("marks", &Recorder::marks)
      .op("Mark", &Recorder::Mark)
      .op("Named", &Recorder::Named)
      .op("Waits", &Recorder::Waits);
}

World::World() {
  registerTestTypes();
  journal().clear();
  RunState::reset();
  // Set before the engine exists, so lines logged while it is built land in logs too.
  previous_ = setLogSink([this](const std::string& l) { logs.push_back(l); });
  engine = std::make_unique<Engine>();
}

World::~World() {
  // The engine goes first, while the sink still points at this World, so lines logged during
  // teardown are captured.
  engine.reset();
  // A test that set the run state (a training level, a career match) leaves none behind for the
  // tests after it in the same process.
  RunState::reset();
  setLogSink(previous_);
}

Scene& World::load(const std::string& json) {
  Json doc = Json::parse(json, nullptr, false);
  EXPECT_FALSE(doc.is_discarded()) << "test scene is not JSON";
  std::string error;
  auto scene = buildScene(*engine, "Test", doc, error);
  EXPECT_TRUE(scene) << error;
  if (!scene) return engine->newEmptyScene("Broken");
  engine->adoptScene(std::move(scene));
  // The move left the local pointer empty, so the reference comes from the engine.
  return *engine->scene();
}

GameObject& World::obj(const std::string& path) {
  GameObject* o = engine->scene()->resolve(path);
  EXPECT_NE(o, nullptr) << path;
  return *o;
}

}  // namespace fb::test
