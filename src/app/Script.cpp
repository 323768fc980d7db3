/*
 * Loads a text script of timed input, checks it and plays it into the engine. ReadScriptFile
 * fetches the text, ParseScript turns it into actions sorted by time or a single error, and
 * ScriptPlayer works through that list as the clock advances. The player passes due actions to its
 * input queue, which then fills the frame. Click targets are looked up at play time, so an unknown
 * name is an error in the log and not a parse error.
 */
#include "app/Script.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/Engine.h"
#include "core/ParseNumber.h"
#include "core/Ui.h"

namespace slap::app {

namespace {

// Returns a view into the caller's text. The casts matter because isspace is undefined for
// negative char values.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The words are views into `s`, not copies; the click verb relies on this to find its place in the
// line.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    size_t j = i;
    while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Infinities and NaN are refused here. NaN compares false with everything, so it would slip
// through the range checks of the callers.
std::optional<double> Number(std::string_view word) {
  const std::optional<double> v = ParseDouble(word);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Reads "X Y" into `out`; the message on failure.
std::optional<std::string> Point(const std::vector<std::string_view>& w, size_t at, Vec2& out) {
  // The caller must have made sure that both words exist. The canvas edges count as inside: 1080
  // 1920 passes, 1080.5 0 does not.
  const auto x = Number(w[at]);
  const auto y = Number(w[at + 1]);
  if (!x || !y) return "coordinates must be numbers";
  if (*x < 0 || *x > kCanvasWidth || *y < 0 || *y > kCanvasHeight) {
    return "coordinates outside the 1080 x 1920 canvas";
  }
  out = Vec2(static_cast<float>(*x), static_cast<float>(*y));
  return std::nullopt;
}

}  // namespace

// Stops at the first bad line and drops the actions read so far, so the result holds either the
// whole script or an error with its line number.
Script ParseScript(std::string_view text) {
  Script script;
  int lineNo = 0;
  while (!text.empty()) {
    if (lineNo == INT_MAX) {
      script.actions.clear();
      script.error = ScriptError{lineNo, "too many lines"};
      return script;
    }
    ++lineNo;
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a newline takes all the remaining text, and the empty view then ends the
    // loop.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    // Cuts at the first # wherever it stands, so a click name cannot contain one.
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    line = Trim(line);
    if (line.empty()) continue;
    auto fail = [&](std::string message) {
      script.actions.clear();
      script.error = ScriptError{lineNo, std::move(message)};
      return script;
    };
    const std::vector<std::string_view> w = Words(line);
    if (w.size() < 2) return fail("expected '<seconds> <verb> [args]'");
    ScriptAction a;
    a.line = lineNo;
    const auto time = Number(w[0]);
    if (!time || *time < 0) {
      return fail(fmt::format("'{}' is not a time in seconds", Log::Printable(w[0])));
    }
    if (*time > kMaxScriptSeconds) {
      return fail(fmt::format("'{}' is past the end of the longest script ({} seconds)",
                              Log::Printable(w[0]), kMaxScriptSeconds));
    }
    a.time = *time;
    const std::string verb = Lower(w[1]);
    // Cannot wrap below zero, as lines with fewer than two words were refused above.
    const size_t args = w.size() - 2;
    if (verb == "down" || verb == "up") {
      a.verb = verb == "down" ? ScriptAction::Verb::Down : ScriptAction::Verb::Up;
      if (args != 2) return fail(verb + " takes X Y");
      if (auto err = Point(w, 2, a.position)) return fail(*err);
    } else if (verb == "tap") {
      a.verb = ScriptAction::Verb::Tap;
      if (args != 0 && args != 2) return fail("tap takes nothing or X Y");
      if (args == 2) {
        if (auto err = Point(w, 2, a.position)) return fail(*err);
      }
    } else if (verb == "click") {
      a.verb = ScriptAction::Verb::Click;
      if (args == 0) return fail("click takes the name of a UI object");
      // Everything after the verb: names may hold spaces.
      const size_t start = static_cast<size_t>(w[2].data() - line.data());
      // The word's offset in the line marks where the name begins: in "2 click Play  Now" it is 8,
      // and both inner spaces survive. Unlike verbs and keys, the name keeps its case.
      a.name = std::string(Trim(line.substr(start)));
    } else if (verb == "key") {
      a.verb = ScriptAction::Verb::Key;
      if (args != 1) return fail("key takes one of R, space, escape");
      const std::string k = Lower(w[2]);
      if (k == "r") {
        a.key = Key::R;
      } else if (k == "space") {
        a.key = Key::Space;
      } else if (k == "escape") {
        a.key = Key::Escape;
      } else {
        return fail("unknown key '" + Log::Printable(w[2]) + "' (R, space or escape)");
      }
    } else if (verb == "quit") {
      a.verb = ScriptAction::Verb::Quit;
      if (args != 0) return fail("quit takes nothing");
    } else {
      return fail("unknown verb '" + Log::Printable(w[1]) + "'");
    }
    script.actions.push_back(std::move(a));
  }
  // Lines may come in any order, but the player needs them by time. The stable sort keeps file
  // order for equal times, so a down and an up both at 1 s stay in sequence.
  std::stable_sort(script.actions.begin(), script.actions.end(),
                   [](const ScriptAction& a, const ScriptAction& b) { return a.time < b.time; });
  return script;
}

// On failure `text` is left empty and `error` holds the reason; a partly read script is not handed
// back.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
  text.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  // A directory can be opened for reading, so it is caught here. If fstat itself failed, `st` is
  // still zeroed and the errno text is used.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "it is a directory" : std::strerror(errno);
    ::close(fd);
    return false;
  }
  // Not only regular files: a pipe (a script made on the fly) reads the same way.
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any data came; try again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      break;
    }
    if (n == 0) {
      ::close(fd);
      return true;
    }
    // Tested before appending, so the text does not grow past the limit; a script of exactly that
    // size is accepted.
    if (text.size() + static_cast<size_t>(n) > kMaxScriptBytes) {
      error = fmt::format("longer than {} MiB", kMaxScriptBytes >> 20);
      break;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  text.clear();
  return false;
}

ScriptPlayer::ScriptPlayer(Engine& engine, std::vector<ScriptAction> actions)
    : engine_(engine), actions_(std::move(actions)) {}

// Each action is used once, as `next_` only moves forward. At 1.0 s, actions for 0.99 and 1.0 are
// taken and one for 1.01 waits. The small margin admits an action when summed frame times land a
// hair below its time.
void ScriptPlayer::Poll(double unscaledTime, InputFrame& out) {
  while (next_ < actions_.size() && actions_[next_].time <= unscaledTime + 1e-9) {
    const ScriptAction& a = actions_[next_++];
    switch (a.verb) {
      case ScriptAction::Verb::Down:
        input_.Down(a.time, a.position);
        break;
      case ScriptAction::Verb::Up:
        input_.Up(a.time, a.position);
        break;
      case ScriptAction::Verb::Tap:
        input_.Tap(a.time, a.position);
        break;
      case ScriptAction::Verb::Click: {
        // Where the object is now, as the player would see it.
        SceneObject* target = engine_.Find(a.name);
        const UiRect* rect = target ? target->GetComponent<UiRect>() : nullptr;
        // The click is already used up, so it is not retried if the object appears later; the
        // script goes on.
        if (!rect) {
          engine_.log().Error("Script line " + std::to_string(a.line) + ": click \"" +
                              Log::Printable(a.name) + "\": no active UI object of that name");
          break;
        }
        input_.Tap(a.time, rect->canvasRect().center());
        break;
      }
      case ScriptAction::Verb::Key:
        input_.KeyPress(a.time, a.key);
        break;
      case ScriptAction::Verb::Quit:
        // Only raises the flag: other actions due in this frame are still queued, and the frame
        // still gets its input.
        quit_ = true;
        break;
    }
  }
  // Comes after the loop so that actions due now reach this frame and not the next.
  input_.Poll(unscaledTime, out);
}

}  // namespace slap::app
