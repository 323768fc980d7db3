// The thread the simulated ad networks report from, as real SDKs do: whoever receives a report
// has to carry it over to the frame loop. Settle() lets a deterministic run wait until every
// report handed over so far has been delivered.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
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
  // The thread's id once the first report started it.
  std::thread::id id() const { return thread_.get_id(); }

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace slap::adsim
