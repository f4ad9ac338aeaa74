#include "platform/handle.h"

#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace fb {
namespace {

struct HandleProbe : Handled {
  int value = 0;
};

TEST(HandleTest, ARefReadsItsObjectUntilItDiesAndNeverTheOneReusingTheSlot) {
  auto first = std::make_unique<HandleProbe>();
  Ref<HandleProbe> ref = first.get();
  Ref<HandleProbe> copy = ref;
  EXPECT_EQ(ref.get(), first.get());
  EXPECT_TRUE(copy == first.get());
  const SlotTable::Id old = first->handleId();
  first.reset();
  EXPECT_FALSE(ref);
  // The freed slot goes to the next object; the old handles still read none.
  auto second = std::make_unique<HandleProbe>();
  ASSERT_EQ(second->handleId().index, old.index);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(SlotTable::resolve(old), nullptr);
  EXPECT_EQ(SlotTable::resolve(second->handleId()), second.get());
  EXPECT_TRUE(ref == Ref<HandleProbe>());
}

TEST(HandleTest, EmptyAndResetRefsReadNone) {
  HandleProbe probe;
  Ref<HandleProbe> empty, fromNull = nullptr, held = &probe;
  held.reset();
  for (const Ref<HandleProbe>* r : {&empty, &fromNull, &held}) {
    EXPECT_EQ(r->get(), nullptr);
    EXPECT_TRUE(*r == nullptr);
  }
  EXPECT_EQ(SlotTable::resolve(SlotTable::Id{}), nullptr);
}

// Enough objects for several blocks of slots: refs made before more blocks came still read
// their objects, and every id resolves to its own object.
TEST(HandleTest, RefsSurviveTheTableGrowing) {
  std::vector<std::unique_ptr<HandleProbe>> probes;
  std::vector<Ref<HandleProbe>> refs;
  for (int i = 0; i < 1000; ++i) {
    probes.push_back(std::make_unique<HandleProbe>());
    probes.back()->value = i;
    refs.emplace_back(probes.back().get());
  }
  for (int i = 0; i < 1000; i += 7) {
    ASSERT_EQ(refs[static_cast<size_t>(i)]->value, i);
    EXPECT_EQ(SlotTable::resolve(probes[static_cast<size_t>(i)]->handleId()), probes[static_cast<size_t>(i)].get());
  }
  for (int i = 0; i < 1000; i += 2) probes[static_cast<size_t>(i)].reset();
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(static_cast<bool>(refs[static_cast<size_t>(i)]), i % 2 == 1) << i;
}

// A thread's slots are handed on when it ends: a handle from it never names what the next
// thread's objects put there.
TEST(HandleTest, AHandleFromAnEndedThreadReadsNoneInTheNextOne) {
  Ref<HandleProbe> stale;
  std::thread([&] {
    auto probe = std::make_unique<HandleProbe>();
    stale = probe.get();
    EXPECT_TRUE(stale);
  }).join();
  EXPECT_FALSE(stale);
  std::thread([&] {
    std::vector<std::unique_ptr<HandleProbe>> probes;
    for (int i = 0; i < 300; ++i) probes.push_back(std::make_unique<HandleProbe>());
    EXPECT_FALSE(stale);
  }).join();
  EXPECT_FALSE(stale);
}

}  // namespace
}  // namespace fb
