/*
 * Checks which entries a raise calls and in what order. Entries are plain callables or an object
 * with a method, and the second kind can be removed by naming the same pair again. A raise works
 * through the entries present when it began, so a handler may change the list, even drop itself,
 * and the change counts from the next raise. The tests collect the calls in a vector of names and
 * compare it whole, which covers order and repeats at once.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/event_list.h"
#include "tests/support/harness.h"

using engine::EventList;

namespace {

// Two methods and a name let the tests tell apart entries that share the object, the method or
// neither.
struct Listener {
  std::vector<std::string>* out;
  std::string name;
  void A() { out->push_back(name + ".A"); }
  void B() { out->push_back(name + ".B"); }
};

}  // namespace

TEST(EventList, EmptyRaiseDoesNothingAndAppendKeepsOrder) {
  EventList list;
  EXPECT_TRUE(list.Empty());
  list.Raise();
  std::vector<std::string> out;
  Listener x{&out, "x"}, y{&out, "y"};
  list.Append(&x, &Listener::A);
  list.Append([&] { out.push_back("anon"); });
  list.Append(&y, &Listener::B);
  list.Append(&x, &Listener::A);
  list.Raise();
  EXPECT_EQ(out, (std::vector<std::string>{"x.A", "anon", "y.B", "x.A"}));
  EXPECT_EQ(list.Size(), 4u);
}

TEST(EventList, RemoveTakesTheLastMatchingEntryOnly) {
  struct Case {
    const char* what;
    std::vector<std::string> expected;
  };
  std::vector<std::string> out;
  Listener x{&out, "x"}, y{&out, "y"};
  EventList list;
  list.Append(&x, &Listener::A);
  list.Append(&y, &Listener::A);
  list.Append(&x, &Listener::B);
  list.Append(&x, &Listener::A);

  list.Remove(&x, &Listener::A);  // the second x.A goes
  list.Raise();
  EXPECT_EQ(out, (std::vector<std::string>{"x.A", "y.A", "x.B"}));

  // The list is now x.A, y.A, x.B. Removing y.B must match object and method together: y.A shares
  // the object and x.B the method, and both stay.
  out.clear();
  list.Remove(&y, &Listener::B);  // no such entry: nothing happens
  list.Remove(&x, &Listener::A);  // now the first x.A
  list.Raise();
  EXPECT_EQ(out, (std::vector<std::string>{"y.A", "x.B"}));
}

TEST(EventList, ReplaceLeavesOnlyTheGivenEntryAndClearEmpties) {
  std::vector<std::string> out;
  Listener x{&out, "x"};
  EventList list;
  list.Append(&x, &Listener::A);
  list.Append(&x, &Listener::A);
  // Both x.A entries go, not just one as with Remove, and x.B is the single entry left.
  list.Replace(&x, &Listener::B);
  list.Raise();
  EXPECT_EQ(out, (std::vector<std::string>{"x.B"}));
  list.Clear();
  EXPECT_TRUE(list.Empty());
  out.clear();
  list.Raise();
  EXPECT_TRUE(out.empty());
}

TEST(EventList, EditsDuringARaiseCountFromTheNextRaise) {
  std::vector<std::string> out;
  EventList list;
  Listener x{&out, "x"};
  list.Append([&] {
    out.push_back("first");
    list.Append(&x, &Listener::A);  // not in this raise
    list.Remove(&x, &Listener::B);  // still called in this raise
  });
  list.Append(&x, &Listener::B);
  list.Raise();
  EXPECT_EQ(out, (std::vector<std::string>{"first", "x.B"}));
  out.clear();
  list.Raise();  // x.B is gone; the x.A appended by this raise waits for the next one
  EXPECT_EQ(out, (std::vector<std::string>{"first", "x.A"}));
  // The first entry and two x.A: both raises appended one, and the second found no x.B to remove.
  EXPECT_EQ(list.Size(), 3u);
}

TEST(EventList, ReplaceFromInsideAnEntryTakesEffectNextRaise) {
  std::vector<std::string> out;
  EventList list;
  Listener x{&out, "x"};
  list.Append([&] {
    out.push_back("phase1");
    // Takes out the running entry itself and x.B after it. This raise still calls x.B; the next
    // one finds x.A alone.
    list.Replace(&x, &Listener::A);
  });
  list.Append(&x, &Listener::B);
  list.Raise();
  list.Raise();
  EXPECT_EQ(out, (std::vector<std::string>{"phase1", "x.B", "x.A"}));
}

TEST(EventList, AnErrorEndsTheRaiseAndPropagatesButTheListStays) {
  std::vector<std::string> out;
  EventList list;
  list.Append([&] { out.push_back("1"); });
  list.Append([&] { throw std::runtime_error("handler failed"); });
  list.Append([&] { out.push_back("3"); });
  EXPECT_THROW(list.Raise(), std::runtime_error);
  EXPECT_EQ(out, (std::vector<std::string>{"1"}));
  EXPECT_EQ(list.Size(), 3u);
  // The failing entry is still in its place, so a second raise stops there again: "1" is added
  // once more and "3" is not reached.
  EXPECT_THROW(list.Raise(), std::runtime_error);
  EXPECT_EQ(out, (std::vector<std::string>{"1", "1"}));
}

namespace {
// Counts its calls. It is a component so that the scene can destroy it while the list still has
// its entry.
class Holder : public engine::Component {
 public:
  int calls = 0;
  void Hit() { ++calls; }
};
}  // namespace

TEST(EventList, EntriesOfDestroyedComponentsArePassedOver) {
  testing_support::Harness h;
  Holder& gone = h.Make("Gone").AddComponent<Holder>();
  Holder& kept = h.Make("Kept").AddComponent<Holder>();
  EventList list;
  list.Append(&gone, &Holder::Hit);
  list.Append(&kept, &Holder::Hit);
  list.Raise();
  EXPECT_EQ(gone.calls, 1);
  h.Scene().Destroy(gone.Owner());
  // The object goes at the end of this frame. The test reads kept.calls alone from here on, since
  // the reference to the other component no longer leads anywhere.
  h.Step();
  list.Raise();
  EXPECT_EQ(kept.calls, 2);
}
