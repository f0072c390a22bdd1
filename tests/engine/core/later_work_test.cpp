#include "engine/core/later_work.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// A job of `slices` steps that writes its name into a shared log at each one.
class Steps : public LaterJob {
 public:
  Steps(std::string name, int slices, std::vector<std::string>& log) : name_(std::move(name)), left_(slices), log_(log) {}

 protected:
  bool DoStep() override {
    log_.push_back(name_);
    if (name_ == "broken") throw std::runtime_error("the broken job");
    return --left_ == 0;
  }

 private:
  std::string name_;
  int left_;
  std::vector<std::string>& log_;
};

TEST(LaterWork, JobsGoInTurnAHurriedOneFirstAndOneFinishedElsewhereLeavesTheLine) {
  std::vector<std::string> log;
  LaterWork work;
  auto a = std::make_shared<Steps>("a", 2, log);
  auto b = std::make_shared<Steps>("b", 2, log);
  auto c = std::make_shared<Steps>("c", 3, log);
  work.Add(a);
  work.Add(b);
  work.Add(c);
  EXPECT_EQ(work.Waiting(), 3u);

  // No time to spare still buys one slice a call: the work always gets on.
  EXPECT_TRUE(work.RunFor(0.0));
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  c->Hurry();
  work.RunFor(0.0);
  work.RunFor(0.0);
  work.RunFor(0.0);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "c", "c"}));
  EXPECT_TRUE(c->Done());

  // Whoever needs b now finishes it; the line then holds only what is left of a.
  b->Finish();
  EXPECT_EQ(work.Waiting(), 1u);
  EXPECT_FALSE(work.RunFor(1000.0));
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "c", "c", "b", "b", "a"}));
  EXPECT_EQ(work.Waiting(), 0u);
  EXPECT_FALSE(work.RunFor(0.0));
}

TEST(LaterWork, AJobThatThrowsEndsAndTheRestGoOn) {
  std::vector<std::string> log;
  LaterWork work;
  auto broken = std::make_shared<Steps>("broken", 5, log);
  work.Add(broken);
  work.Add(std::make_shared<Steps>("fine", 1, log));
  EXPECT_THROW(work.RunFor(1000.0), std::runtime_error);
  EXPECT_TRUE(broken->Done());
  work.FinishAll();
  EXPECT_EQ(log, (std::vector<std::string>{"broken", "fine"}));
  EXPECT_EQ(work.Waiting(), 0u);
}

}  // namespace
}  // namespace engine
