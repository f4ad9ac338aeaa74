/*
 * Runs an endless coroutine, started in onStart, that places the ball, waits, plays the shot clip
 * and launches. setUp returns the direction that fire uses 2.3 s later, so a target moving in
 * between is not followed. onFrame writes scaleTime over the global time scale, so the 1 set by
 * setUp and fire lasts only until the next onFrame.
 */
#include "match/shoot_test.h"

#include "match/ball.h"
#include "match/goal_keeper.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/physics_scene.h"

namespace fb {

namespace {
constexpr float kShotSpeed = 20.0f;
constexpr float kMaxTorque = 1000.0f;
}  // namespace

void ShootTest::onStart() { startRoutine(*this, shots()); }

void ShootTest::onFrame() { Engine::current().time.timeScale = scaleTime; }

Routine ShootTest::shots() {
  for (;;) {
    Vec3 direction = setUp();
    co_await waitSeconds(2.0f);
    playClip("shoot");
    co_await waitSeconds(0.3f);
    fire(direction);
    co_await waitSeconds(4.0f);
    if (Rigidbody* body = ballBody()) body->setKinematic(false);
  }
}

Vec3 ShootTest::setUp() {
  Engine& e = Engine::current();
  e.time.timeScale = 1;
  playClip("rest");
  fb::Ball* b = Ball.get();
  if (Rigidbody* body = ballBody()) {
    body->setVelocity(Vec3(0));
    body->sleep();
  }
  if (b) b->transform().setPosition(transform().position());
  // With random off, the offset set on the component is used as it stands.
  if (random) offset = {e.random.range(-0.3f, 0.3f), e.random.range(0.0f, 0.4f), 0};
  GameObject* target = positionTarget.get();
  // Without a target the aim is one step ahead of the rig, so the shot goes along its forward
  // axis.
  Vec3 aim = target ? target->transform.position() : transform().position() + transform().forward();
  if (b) b->owner.reset();
  return normalizedOrZero(aim - transform().position());
}

void ShootTest::fire(Vec3 direction) {
  Engine& e = Engine::current();
  if (GameObject* p = player.get())
    if (AudioSource* s = p->getComponent<AudioSource>()) s->Play();
  if (GoalKeeper* gk = goalKeeper.get()) gk->transform().setPosition(gk->initial_Position);
  if (Rigidbody* body = ballBody()) {
    // The offset is added after normalizing, so it also raises the speed: direction (0, 0, 1) with
    // offset (0.3, 0.4, 0) has length 1.118, about 22.4 m/s.
    body->setVelocity((direction + offset) * kShotSpeed);
    Random& r = e.random;
    body->addTorque(
        {r.range(-kMaxTorque, kMaxTorque), r.range(-kMaxTorque, kMaxTorque), r.range(-kMaxTorque, kMaxTorque)});
  }
  e.time.timeScale = 1;
}

Rigidbody* ShootTest::ballBody() const {
  fb::Ball* b = Ball.get();
  return b ? b->gameObject().getComponent<Rigidbody>() : nullptr;
}

void ShootTest::playClip(const char* clip) {
  if (GameObject* p = player.get())
    if (Animation* a = p->getComponent<Animation>()) a->Play(clip);
}

void registerShootTest() {
  registerType<ShootTest>("ShootTest")
      .field("positionTarget", &ShootTest::positionTarget)
      .field("Ball", &ShootTest::Ball)
      .field("goalKeeper", &ShootTest::goalKeeper)
      .field("offset", &ShootTest::offset)
      .field("scaleTime", &ShootTest::scaleTime)
      .field("random", &ShootTest::random)
      .field("player", &ShootTest::player);
}

}  // namespace fb
