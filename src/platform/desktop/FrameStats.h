// What a run of the window's frames looked like: how many, over how long, the median and the
// 99th-percentile frame time and the longest frame. Frame times go into a fixed histogram of
// buckets 1% apart (10 microseconds to 10 seconds), so recording a frame costs a logarithm and
// an increment, never an allocation, however long the run; a percentile is read to within 1%,
// the longest frame exactly. Header only: the tests use it without a window.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace slap::desktop {

class FrameStats {
 public:
  // One frame that took `seconds` (from the end of the frame before to the end of this one).
  void Add(double seconds);

  uint64_t frames() const { return frames_; }
  double totalSeconds() const { return total_; }
  // Frames per second over the frames added (0 with none).
  double framesPerSecond() const { return total_ > 0 ? static_cast<double>(frames_) / total_ : 0; }
  // The frame time that `fraction` (0..1] of the frames took at most: the nearest rank, read off
  // the histogram (the upper edge of its bucket, never past the longest frame); 0 with none.
  double Percentile(double fraction) const;
  double longest() const { return longest_; }
  // 1-based number of the longest frame among those added.
  uint64_t longestAt() const { return longestAt_; }

  static constexpr double kLowest = 1e-5;  // seconds; shorter frames count in the first bucket
  static constexpr double kRatio = 1.01;   // each bucket's upper edge over its lower edge
  static constexpr int kBuckets = 1390;    // 1.01^1389 > 1e6: up to 10 s; longer in the last

 private:
  std::array<uint32_t, kBuckets> counts_{};
  uint64_t frames_ = 0;
  double total_ = 0;
  double longest_ = 0;
  uint64_t longestAt_ = 0;
};

inline void FrameStats::Add(double seconds) {
  seconds = std::max(seconds, 0.0);
  ++frames_;
  total_ += seconds;
  if (seconds > longest_ || frames_ == 1) {
    longest_ = seconds;
    longestAt_ = frames_;
  }
  // Bucket i holds (kLowest * kRatio^(i-1), kLowest * kRatio^i]; bucket 0 everything up to
  // kLowest.
  int bucket = 0;
  if (seconds > kLowest) {
    const double edge = std::ceil(std::log(seconds / kLowest) / std::log(kRatio));
    bucket = static_cast<int>(std::min(edge, static_cast<double>(kBuckets - 1)));
  }
  ++counts_[static_cast<size_t>(bucket)];
}

inline double FrameStats::Percentile(double fraction) const {
  if (frames_ == 0) return 0;
  fraction = std::clamp(fraction, 0.0, 1.0);
  // The nearest rank: the smallest frame time that at least this share of frames took at most.
  const auto rank = std::max<uint64_t>(
      1, static_cast<uint64_t>(std::ceil(fraction * static_cast<double>(frames_) - 1e-9)));
  uint64_t seen = 0;
  for (int i = 0; i < kBuckets; ++i) {
    seen += counts_[static_cast<size_t>(i)];
    // The last bucket has no upper edge: what lies there is read as the longest frame.
    if (seen >= rank) {
      return i == kBuckets - 1 ? longest_ : std::min(kLowest * std::pow(kRatio, i), longest_);
    }
  }
  return longest_;
}

}  // namespace slap::desktop
