/*
 * Passes each logged line to the registered sinks in the order they were added, and implements
 * sinks that keep lines in memory or write them to a C stream. Log::Write holds the log's mutex
 * while the sinks run, so a sink must not call back into the same Log. CaptureSink has its own
 * mutex because its readers bypass Log.
 */
#include "core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace slap {

void CaptureSink::Write(LogLevel, std::string_view line) {
  std::lock_guard lock(mutex_);
  lines_.emplace_back(line);
}

std::vector<std::string> CaptureSink::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool CaptureSink::Contains(std::string_view needle) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const std::string& l) { return l.find(needle) != std::string::npos; });
}

size_t CaptureSink::Count(std::string_view exact) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count(lines_.begin(), lines_.end(), exact));
}

void CaptureSink::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

void StreamSink::Write(LogLevel, std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stream_);
  std::fputc('\n', stream_);
  std::fflush(stream_);
}

FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
  if (!file_) error_.store(errno != 0 ? errno : EIO);
}

FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}

void FileSink::Write(LogLevel, std::string_view line) {
  if (!file_ || error_.load() != 0) return;
  // Successful calls need not reset errno, so a stale value could be stored as this failure's
  // cause.
  errno = 0;
  // Flushing per line makes a buffered write error surface here, with the line that hit it.
  const bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                       std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
  if (!written) error_.store(errno != 0 ? errno : EIO);
}

void Log::Write(LogLevel level, std::string_view line) {
  std::lock_guard lock(mutex_);
  for (auto& sink : sinks_) sink->Write(level, line);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(mutex_);
  sinks_.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard lock(mutex_);
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

std::string Log::Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would compare below 0x20 and UTF-8 text would be
    // escaped.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      // Four characters plus the terminator: a newline becomes \x0a.
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace slap
