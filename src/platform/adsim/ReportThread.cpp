#include "platform/adsim/ReportThread.h"

namespace slap::adsim {

ReportThread::~ReportThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ReportThread::Push(std::function<void()> report) {
  // Started by the first report: a run whose reports all go through the frame loop (and a
  // platform without threads) never has one.
  if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  {
    std::lock_guard lock(mutex_);
    Clock::time_point due = Clock::now();
    if (maxDelayMicros_ > 0) {
      due += std::chrono::microseconds(
          std::uniform_int_distribution<int>(0, maxDelayMicros_ - 1)(delays_));
      // In the order handed over.
      if (due < lastDue_) due = lastDue_;
      lastDue_ = due;
    }
    queue_.push_back({due, std::move(report)});
  }
  wake_.notify_one();
}

void ReportThread::SetDelay(int maxMicros) {
  std::lock_guard lock(mutex_);
  maxDelayMicros_ = maxMicros;
}

void ReportThread::Settle() {
  if (!thread_.joinable()) return;
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void ReportThread::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (stop_) break;
    // Not yet due: wait for it (a report handed over meanwhile is due no earlier).
    if (const Clock::time_point due = queue_.front().due; due > Clock::now()) {
      wake_.wait_until(lock, due, [this] { return stop_; });
      continue;
    }
    std::function<void()> report = std::move(queue_.front().report);
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    report();
    // Drop what the report holds before saying we are idle, so a settled caller sees a quiet
    // thread.
    report = nullptr;
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
  // Anything still queued at shutdown is dropped unrun: its receivers are going away.
  queue_.clear();
  busy_ = false;
  idle_.notify_all();
}

}  // namespace slap::adsim
