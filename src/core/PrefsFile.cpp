/*
 * Turns a list of keys and int32 values into checksummed text and back, and wraps the POSIX calls
 * that can put such text on disk. The formatter writes three header lines, one line per entry and
 * a closing checksum over all bytes before it. The parser goes the other way: format line,
 * checksum, then the lines one by one, accepting numbers only in the spelling the formatter
 * produces. The file operations know nothing of the text; they report 0 or an errno value, and the
 * caller decides their order. Nothing but constants is shared between calls.
 */
#include "core/PrefsFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>

namespace slap {

namespace {

// Each entry is a byte value pushed through eight shift steps, low bit first. For 128, seven
// shifts bring it down to 1 and the eighth yields 0xEDB88320, so that is table[128].
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    table[i] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

constexpr std::string_view kMagic = "slapduel-prefs ";
// The tags end in a space, so the parser finds the number right at tag.size().
constexpr std::string_view kGenerationTag = "generation ";
constexpr std::string_view kEntriesTag = "entries ";
constexpr std::string_view kChecksumTag = "checksum ";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Only the one spelling the writer produces: no sign, no leading zeros, no spaces. Being strict
// means an edited or damaged digit never slips through as a different but "valid" number.
bool ParseCanonicalUnsigned(std::string_view text, uint64_t* out) {
  // "0" passes, "007" and the empty text do not.
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  if (!std::all_of(text.begin(), text.end(), IsDigit)) return false;
  // from_chars reports a number above 2^64-1 as an error instead of wrapping it.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Parses the sign apart from the digits, so the unsigned rules also refuse "+5", "--5" and "-05".
// On failure *out is left alone.
bool ParseCanonicalInt32(std::string_view text, int32_t* out) {
  bool negative = !text.empty() && text[0] == '-';
  std::string_view digits = negative ? text.substr(1) : text;
  uint64_t magnitude = 0;
  if (!ParseCanonicalUnsigned(digits, &magnitude)) return false;
  if (negative && magnitude == 0) return false;  // "-0" is not how we write zero
  // The negative side reaches one further: 2147483648 is accepted only with a minus. Negating it
  // as int64 below avoids the overflow an int32 negation would have.
  const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
  if (magnitude > limit) return false;
  *out = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                  : static_cast<int32_t>(magnitude);
  return true;
}

PrefsParseResult Fail(std::string why) {
  PrefsParseResult r;
  r.error = std::move(why);
  return r;
}

}  // namespace

// Starts with all bits set and inverts at the end, so empty input gives 0 and "123456789" gives
// cbf43926.
uint32_t PrefsCrc32(std::string_view data) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char byte : data) c = kCrcTable[(c ^ byte) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Allows '!' to '~'. A space would end the key early in its "key value" line and a newline would
// end the line itself, so neither may get into a file.
bool IsValidPrefsKey(std::string_view key) {
  if (key.empty() || key.size() > kPrefsMaxKeyLength) return false;
  return std::all_of(key.begin(), key.end(), [](char c) { return c > ' ' && c <= '~'; });
}

// Does not check its input: the parser refuses a generation of 0, invalid keys, and keys that are
// not strictly ascending, so the caller must pass none of these.
std::string FormatPrefsFile(uint64_t generation, std::span<const PrefsEntry> entries) {
  std::string text;
  text.reserve(64 + entries.size() * 32);
  fmt::format_to(std::back_inserter(text), "{}{}\n{}{}\n{}{}\n", kMagic, kPrefsFormatVersion,
                 kGenerationTag, generation, kEntriesTag, entries.size());
  for (const auto& [key, value] : entries) {
    fmt::format_to(std::back_inserter(text), "{} {}\n", key, value);
  }
  // The checksum is computed as an argument, before anything of its own line is appended, so it
  // covers exactly the text up to there. The parser insists on the eight padded lowercase digits.
  fmt::format_to(std::back_inserter(text), "{}{:08x}\n", kChecksumTag, PrefsCrc32(text));
  return text;
}

// Drops entries from the end of the list until the formatted file fits, skipping those that `own`
// claims. If the claimed ones alone are too big, the result still exceeds `limit`.
std::vector<PrefsEntry> FitPrefsEntries(uint64_t generation, std::span<const PrefsEntry> entries,
                                        size_t limit, bool (*own)(std::string_view key),
                                        size_t* dropped) {
  std::vector<PrefsEntry> kept(entries.begin(), entries.end());
  size_t size = FormatPrefsFile(generation, kept).size();
  *dropped = 0;
  // A shorter entry count only makes the file smaller, so subtracting the lines is enough.
  for (size_t i = kept.size(); i > 0 && size > limit; --i) {
    const PrefsEntry& e = kept[i - 1];
    if (own(e.first)) continue;
    // Key, value, one space and one newline: "wins" with -12 takes 4 + 3 + 2 = 9 bytes.
    size -= e.first.size() + fmt::formatted_size("{}", e.second) + 2;
    // Erasing moves only entries already visited, so the downward walk skips none and the order
    // stays.
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i - 1));
    ++*dropped;
  }
  return kept;
}

PrefsParseResult ParsePrefsFile(std::string_view text) {
  if (text.empty()) return Fail("the file is empty");
  // Compares only as much as is there: a file cut to "slapd" passes here and is then reported as
  // truncated, not as foreign.
  const size_t probe = std::min(text.size(), kMagic.size());
  if (text.substr(0, probe) != kMagic.substr(0, probe)) return Fail("not a slapduel save file");

  // The format line is checked before the checksum: a later format may checksum differently,
  // and "written by a newer version" is the message a player can act on.
  const size_t firstEnd = text.find('\n');
  if (firstEnd == std::string_view::npos) return Fail("truncated");
  uint64_t version = 0;
  // The magic holds no newline, so firstEnd lies at or beyond its end and the subtraction cannot
  // wrap.
  if (!ParseCanonicalUnsigned(text.substr(kMagic.size(), firstEnd - kMagic.size()), &version)) {
    return Fail("malformed format line");
  }
  if (version != kPrefsFormatVersion) {
    return Fail(version > kPrefsFormatVersion
                    ? fmt::format("written by a newer version of the game (format {})", version)
                    : fmt::format("unknown format {}", version));
  }

  if (text.back() != '\n') return Fail("truncated");
  // Starting at size - 2 steps over the final newline and finds the one before the last line.
  const size_t lastNewline = text.rfind('\n', text.size() - 2);
  const size_t lastStart = lastNewline == std::string_view::npos ? 0 : lastNewline + 1;
  const std::string_view lastLine = text.substr(lastStart, text.size() - 1 - lastStart);
  // A start of 0 means the format line is the only line.
  if (lastStart == 0 || !lastLine.starts_with(kChecksumTag)) {
    return Fail("truncated (no checksum at the end)");
  }
  const std::string_view hex = lastLine.substr(kChecksumTag.size());
  // Lowercase only: accepting 'A' for 'a' would let a flipped case bit pass as sound.
  if (hex.size() != 8 || !std::all_of(hex.begin(), hex.end(), [](char c) {
        return IsDigit(c) || (c >= 'a' && c <= 'f');
      })) {
    return Fail("malformed checksum line");
  }
  uint32_t stored = 0;
  std::from_chars(hex.data(), hex.data() + hex.size(), stored, 16);
  // Includes the newline before the checksum line, just as the formatter hashed it.
  const std::string_view body = text.substr(0, lastStart);
  if (PrefsCrc32(body) != stored) return Fail("checksum mismatch");

  // The checksum matched, so from here on a problem means the file was edited by hand or
  // written by a buggy build; say which line, so it can be fixed.
  std::vector<std::string_view> lines;
  // The body ends in a newline, so find always succeeds here.
  for (size_t pos = 0; pos < body.size();) {
    const size_t end = body.find('\n', pos);
    lines.push_back(body.substr(pos, end - pos));
    pos = end + 1;
  }
  auto malformed = [](size_t index, std::string_view what) {
    return Fail(fmt::format("malformed line {}: {}", index + 1, what));
  };
  PrefsParseResult result;
  if (lines.size() < 3) return malformed(lines.size(), "missing header line");
  if (!lines[1].starts_with(kGenerationTag) ||
      !ParseCanonicalUnsigned(lines[1].substr(kGenerationTag.size()), &result.data.generation) ||
      result.data.generation == 0) {
    return malformed(1, "bad generation");
  }
  uint64_t count = 0;
  if (!lines[2].starts_with(kEntriesTag) ||
      !ParseCanonicalUnsigned(lines[2].substr(kEntriesTag.size()), &count)) {
    return malformed(2, "bad entry count");
  }
  // Compared before reserve, so a huge count in the file cannot ask for huge memory.
  if (count != lines.size() - 3) return malformed(2, "entry count does not match");
  result.data.entries.reserve(count);
  for (size_t i = 3; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    // Splits at the first space; a further one lands in the value and fails there.
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) return malformed(i, "no value");
    const std::string_view key = line.substr(0, space);
    int32_t value = 0;
    if (!IsValidPrefsKey(key)) return malformed(i, "bad key");
    if (!ParseCanonicalInt32(line.substr(space + 1), &value)) return malformed(i, "bad value");
    // Strictly ascending, which rules out duplicates as well as disorder.
    if (!result.data.entries.empty() && !(result.data.entries.back().first < key)) {
      return malformed(i, "keys out of order or repeated");
    }
    result.data.entries.emplace_back(std::string(key), value);
  }
  result.ok = true;
  return result;
}

// ---------------------------------------------------------------------------------------------
// POSIX implementation.

namespace {

// Since 0 means success to callers, a failed call that left errno at 0 must still yield an error.
// Call it before anything else can change errno.
int ErrnoOr(int fallback) {
  return errno != 0 ? errno : fallback;
}

class PosixPrefsFileOps final : public PrefsFileOps {
 public:
  // Creates the path one component at a time. Existing folders keep their mode; new ones get
  // `mode` less the umask.
  int MakeDirs(const std::filesystem::path& dir, mode_t mode) override {
    std::filesystem::path prefix;
    for (const auto& part : dir) {
      prefix /= part;
      if (part == prefix.root_path() || part.empty()) continue;
      if (::mkdir(prefix.c_str(), mode) == 0) continue;
      // Saved because stat may overwrite it. Any mkdir failure is forgiven if a folder is there,
      // since an existing parent may answer with something other than EEXIST.
      const int err = errno;
      struct stat st {};
      if (::stat(prefix.c_str(), &st) != 0) return err;
      if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    }
    return 0;
  }

  // Never waits: EWOULDBLOCK means another open of the file holds the lock. On success the caller
  // owns *fd, and the lock lasts until Unlock closes it.
  int LockExclusive(const std::filesystem::path& file, int* fd) override {
    // Read-only is enough for flock, and holding no writable descriptor lets the folder's file
    // system be remounted read-only under a running game.
    const int f = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (f < 0) return ErrnoOr(EIO);
    int rc;
    do {
      rc = ::flock(f, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      // Taken before close can change errno; EAGAIN is folded in so callers test one value.
      const int err = errno == EAGAIN ? EWOULDBLOCK : ErrnoOr(EIO);
      ::close(f);
      return err;
    }
    *fd = f;
    return 0;
  }

  int Unlock(int fd) override { return ::close(fd) == 0 ? 0 : ErrnoOr(EIO); }

  // A file of exactly maxBytes is accepted. After an error *out may hold a partial read.
  int ReadFile(const std::filesystem::path& file, size_t maxBytes, std::string* out) override {
    // O_NONBLOCK so a FIFO put in the file's place cannot hang the start of the game.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return ErrnoOr(EIO);
    struct stat st {};
    int err = 0;
    // Examines the open descriptor, not the path, so the file checked is the file read.
    if (::fstat(fd, &st) != 0) {
      err = ErrnoOr(EIO);
    } else if (S_ISDIR(st.st_mode)) {
      err = EISDIR;
    } else if (!S_ISREG(st.st_mode)) {
      err = EINVAL;
    } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
      err = EFBIG;
    }
    out->clear();
    char buffer[4096];
    while (err == 0) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        err = ErrnoOr(EIO);
      } else if (n == 0) {
        break;
      } else if (out->size() + static_cast<size_t>(n) > maxBytes) {
        err = EFBIG;  // grew while we read it
      } else {
        out->append(buffer, static_cast<size_t>(n));
      }
    }
    ::close(fd);
    return err;
  }

  int ListDir(const std::filesystem::path& dir, std::vector<std::string>* names) override {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return ErrnoOr(EIO);
    names->clear();
    // readdir returns null both at the end and on failure; only errno tells them apart, so it must
    // start at 0.
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
      const std::string_view name = e->d_name;
      if (name != "." && name != "..") names->emplace_back(name);
    }
    const int err = errno;
    ::closedir(d);
    return err;
  }

  // O_EXCL makes an existing name fail with EEXIST, so no file is overwritten. The caller must
  // Close *fd.
  int CreateNew(const std::filesystem::path& file, int* fd) override {
    const int f = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (f < 0) return ErrnoOr(EIO);
    *fd = f;
    return 0;
  }

  // A write may take only part of the data, so the loop goes on with the rest. After an error some
  // bytes may already be in the file.
  int Write(int fd, std::string_view data) override {
    while (!data.empty()) {
      const ssize_t n = ::write(fd, data.data(), data.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return ErrnoOr(EIO);
      // Trying again after zero progress could loop forever.
      if (n == 0) return ENOSPC;
      data.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
  }

  int Fsync(int fd) override { return ::fsync(fd) == 0 ? 0 : ErrnoOr(EIO); }

  int Close(int fd) override {
    // Never retried on EINTR: on Linux the descriptor is already gone.
    return ::close(fd) == 0 ? 0 : ErrnoOr(EIO);
  }

  // Replaces an existing target in one step: a reader finds the old file or the new one, never a
  // mix.
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : ErrnoOr(EIO);
  }

  int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Only these two mean the flag is unsupported; others, EEXIST among them, are the answer.
    if (errno != EINVAL && errno != ENOSYS) return ErrnoOr(EIO);
#endif
    // A file system (or C library) without RENAME_NOREPLACE; only this process names damaged
    // files, so a check first is good enough there.
    struct stat st {};
    // lstat, so even a dangling symlink counts as a taken name.
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return Rename(from, to);
  }

  int Unlink(const std::filesystem::path& file) override {
    return ::unlink(file.c_str()) == 0 ? 0 : ErrnoOr(EIO);
  }

  // Syncing a file does not cover its name; creations and renames in a folder need the folder
  // itself synced.
  int FsyncDir(const std::filesystem::path& dir) override {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ErrnoOr(EIO);
    const int err = ::fsync(fd) == 0 ? 0 : ErrnoOr(EIO);
    ::close(fd);
    return err;
  }
};

}  // namespace

std::shared_ptr<PrefsFileOps> MakePosixPrefsFileOps() {
  return std::make_shared<PosixPrefsFileOps>();
}

}  // namespace slap
