// How much of the window's size the 3D scene is drawn at, from how long frames take to draw. A
// software rasteriser pays for every pixel it lights, but stretching a smaller picture onto the
// window costs a full-size pass of its own, and a frame held up by something else (vertex work
// on one thread, the interface) gets nothing back from fewer pixels. So the scale steps down by
// about half the pixels at a time and tries each step: one that does not make the frames clearly
// faster leads on to the next, and when none does, the trial is taken back. It steps up again
// when there is time to spare.
#pragma once

namespace slap::desktop {

class SceneScale {
 public:
  // `budgetSeconds` is the frame time to stay within; 0 keeps the full size always.
  explicit SceneScale(double budgetSeconds) : budget_(budgetSeconds) {}
  // A fixed fraction instead (0..1]; the frame time is then not looked at.
  void Fix(float scale);
  // How long the last frame took to draw, in seconds.
  void FrameTook(double seconds);
  bool automatic() const { return budget_ > 0; }
  float scale() const { return kSteps[step_] < fixed_ ? kSteps[step_] : fixed_; }

  static constexpr float kSteps[] = {1.0f, 0.71f, 0.5f};
  static constexpr int kStepCount = 3;
  // Frames in a row over the budget before stepping down; under kUpIfUnder of it before stepping
  // up (twice the pixels could then still fit).
  static constexpr int kLateFrames = 8;
  static constexpr int kEarlyFrames = 90;
  static constexpr double kUpIfUnder = 0.45;
  // Frames a new step is tried for, and how much faster it must make them to be kept.
  static constexpr int kTrialFrames = 30;
  static constexpr double kKeepIfUnder = 0.85;
  // Frames a step that did not help stays out of reach before it is tried again: a short while
  // after one failed trial (a burst of slow frames from elsewhere can spoil one), twice as long
  // after each further one in a row, up to kHoldFrames.
  static constexpr int kFirstHoldFrames = 450;
  static constexpr int kHoldFrames = 1800;

 private:
  double budget_;
  float fixed_ = 1;
  int step_ = 0;
  double average_ = 0;
  int late_ = 0, early_ = 0;
  int trial_ = 0;           // frames left in the trial of the current step, 0 when none
  int trialFrom_ = 0;       // the step the trial began at
  double beforeTrial_ = 0;  // the average frame time at the step before
  int floor_ = kStepCount - 1, hold_ = 0;  // the lowest step allowed, while hold_ runs down
  int failures_ = 0;                       // trials in a row that were taken back
};

}  // namespace slap::desktop
