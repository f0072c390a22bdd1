#pragma once
// LaterWork: content the first frames can do without (music synthesised from its recipe, a hat's
// picture), made in short slices between frames instead of while the player waits for the first
// picture. A job is stepped in slices; whoever needs its result before its turn can hurry it to the
// front of the line or finish it on the spot.
//
// Jobs are added from any thread (the scene may load on a second one); they are stepped and finished
// on the thread that runs the frames.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace engine {

class LaterJob {
 public:
  virtual ~LaterJob() = default;

  bool Done() const { return done_; }
  // One slice of the work (nothing once done). A slice that throws ends the job, and the error goes
  // on to the caller.
  void Step();
  // The rest of the work, now.
  void Finish();
  // Asks for the job to be stepped before the others still waiting.
  void Hurry() { hurried_ = true; }
  bool Hurried() const { return hurried_; }

 protected:
  // Does one slice; true once the work is complete.
  virtual bool DoStep() = 0;
  // Ends the job with no more work (its result is no longer wanted).
  void Drop() { done_ = true; }

 private:
  bool done_ = false;
  bool hurried_ = false;
};

// A job that is a function called once a slice, true once the work is complete. Forget drops it
// undone (whoever wanted the result went first), so a function that points back at its owner is
// never called again.
class LaterTask final : public LaterJob {
 public:
  explicit LaterTask(std::function<bool()> step) : step_(std::move(step)) {}
  void Forget() {
    step_ = nullptr;
    Drop();
  }

 protected:
  bool DoStep() override;

 private:
  std::function<bool()> step_;
};

class LaterWork {
 public:
  void Add(std::shared_ptr<LaterJob> job);
  // Steps waiting jobs, hurried ones first and otherwise in the order they came, until `milliseconds`
  // have passed (at least one slice) or none is left. Returns whether work remains.
  bool RunFor(double milliseconds);
  // Every job to its end.
  void FinishAll();
  // Jobs not yet done.
  size_t Waiting() const;

 private:
  std::shared_ptr<LaterJob> Next();

  mutable std::mutex mutex_;
  std::deque<std::shared_ptr<LaterJob>> jobs_;
};

}  // namespace engine
