// The engine's log: fixed texts from game code, fanned out to sinks (stderr, a file, a capture
// that tests read). Safe to call from any thread.
#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace slap {

enum class LogLevel { Info, Warning, Error };

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view line) = 0;
};

// Keeps every line in memory; tests read it.
class CaptureSink : public LogSink {
 public:
  void Write(LogLevel level, std::string_view line) override;
  std::vector<std::string> Lines() const;
  bool Contains(std::string_view needle) const;
  size_t Count(std::string_view exact) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

class StreamSink : public LogSink {
 public:
  explicit StreamSink(std::FILE* stream) : stream_(stream) {}
  void Write(LogLevel level, std::string_view line) override;

 private:
  std::FILE* stream_;
};

// Writes every line, exactly as logged, one per line. Closes the file when destroyed.
class FileSink : public LogSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  bool ok() const { return file_ != nullptr; }
  // The errno of the first open or write that failed (a full disk, a file-size limit), 0 while
  // every line made it. Lines after a failure are dropped.
  int error() const { return error_.load(); }
  void Write(LogLevel level, std::string_view line) override;

 private:
  std::FILE* file_ = nullptr;
  std::atomic<int> error_{0};
};

class Log {
 public:
  void Info(std::string_view line) { Write(LogLevel::Info, line); }
  void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
  void Error(std::string_view line) { Write(LogLevel::Error, line); }
  void Write(LogLevel level, std::string_view line);
  // The text as one printable line: control characters become \xNN, so text from outside (an
  // address stored in a scene) cannot start a forged line of its own.
  static std::string Printable(std::string_view text);

  void AddSink(std::shared_ptr<LogSink> sink);
  void RemoveSink(const std::shared_ptr<LogSink>& sink);

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<LogSink>> sinks_;
};

}  // namespace slap
