// The command line: the input, split at newlines, is argv. Whatever it says, the parser returns
// an exit code or a run to do; it never crashes or throws.
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words = {"slapduel"};
  std::string word;
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') {
      words.push_back(word);
      word.clear();
    } else if (c != '\0') {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  slap::app::CommandLine cl;
  const int code = slap::app::ParseCommandLine(static_cast<int>(words.size()), argv.data(), cl);
  if (code < -1 || code > 2) __builtin_trap();
  return 0;
}
