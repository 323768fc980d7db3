// A minimal path-following agent. Given a destination it walks its object there in a straight
// line over the floor: the path is the segment from where the object stands to the destination,
// at the object's own height (the floor is flat and has no obstacles). It moves at `speed` units
// per second of scaled time, during the frame tick, and stops within `stoppingDistance`; it does
// not turn the object (a locomotion controller does). Switched off, it stands still and keeps its
// destination. Without a destination it does nothing.
#pragma once

#include "core/Component.h"
#include "core/Math.h"

namespace slap {

class NavAgent : public Behaviour {
 public:
  float speed = 1.5f;
  float stoppingDistance = 0.05f;

  void SetDestination(Vec3 destination);
  // Forgets the destination; the object stays where it is.
  void ResetPath();
  bool hasPath() const { return hasPath_; }
  Vec3 destination() const { return destination_; }
  // Along the floor, from the object to the destination (0 without a path).
  float remainingDistance() const;
  // Where the agent wants to go this frame, at full speed (zero when there or without a path).
  Vec3 desiredVelocity() const;
  // How it moved in the last frame tick.
  Vec3 velocity() const { return velocity_; }

  void OnFrame() override;

 private:
  Vec3 destination_{0, 0, 0};
  Vec3 velocity_{0, 0, 0};
  bool hasPath_ = false;
};

}  // namespace slap
