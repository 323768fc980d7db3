// The thread the simulated ad networks report from, as real SDKs do: whoever receives a report
// has to carry it over to the frame loop. Settle() lets a deterministic run wait until every
// report handed over so far has been delivered.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

namespace slap::adsim {

class ReportThread {
 public:
  ReportThread() = default;
  ~ReportThread();
  ReportThread(const ReportThread&) = delete;
  ReportThread& operator=(const ReportThread&) = delete;

  void Push(std::function<void()> report);
  // Returns once everything pushed before the call has run.
  void Settle();
  // Each report goes out up to this long in real time after it was handed over (0: at once), so
  // reports reach the frame loop at times of their own. They keep their order, and a busy
  // stream of reports is not held back any longer than one.
  void SetDelay(int maxMicros);
  // The thread's id once the first report started it.
  std::thread::id id() const { return thread_.get_id(); }

 private:
  void Loop();

  using Clock = std::chrono::steady_clock;
  struct Entry {
    Clock::time_point due;
    std::function<void()> report;
  };

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Entry> queue_;
  bool busy_ = false;
  bool stop_ = false;
  int maxDelayMicros_ = 0;
  std::minstd_rand delays_{20261223};
  Clock::time_point lastDue_{};
  std::thread thread_;
};

}  // namespace slap::adsim
