/*
 * Adds up match results per player level, joins partial reports, and turns the sums into JSON, a
 * text table or an SVG chart. Matches come in through Add; whole reports come in through Absorb,
 * which sums without asking, or through Merge, which first checks that both are of one run and
 * share no shard. Only sums and a histogram of match lengths are kept, so rates, means and the
 * 90th percentile are worked out at printing time and do not suffer from merging. A report read
 * back by FromJson can be merged like a fresh one.
 */
#include "app/SimReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace slap::app {

namespace {

using nlohmann::json;

// FromJson refuses a file whose format or version differs from these two, so raise the version
// when the keys or their meaning change.
constexpr const char* kFormat = "slapduel-simulate";
constexpr int kVersion = 1;
constexpr double kFrameSeconds = 1.0 / 60.0;

// Integer sums, so the order of adding does not matter. A length not seen before starts at zero:
// {600: 2} plus {600: 1, 630: 4} gives {600: 3, 630: 4}. A new field of SimLevel has to be added
// here and in both JSON methods, or merged reports lose it.
void AddLevel(SimLevel& into, const SimLevel& from) {
  into.matches += from.matches;
  into.wins += from.wins;
  into.frames += from.frames;
  into.coins += from.coins;
  into.doublings += from.doublings;
  into.boosters += from.boosters;
  for (const auto& [frames, n] : from.lengths) into.lengths[frames] += n;
}

// Zero for no matches, so that an empty report prints 0.0 in its total row instead of dividing by
// zero.
double Ratio(double a, uint64_t b) {
  return b == 0 ? 0.0 : a / static_cast<double>(b);
}

std::string ShardList(const std::set<int>& shards) {
  std::string out;
  for (int k : shards) out += (out.empty() ? "" : ",") + std::to_string(k);
  return out;
}

}  // namespace

// Walks the lengths from short to long, adding up matches until the rank is reached. With {600: 5,
// 700: 4, 900: 1} and 10 matches the rank is 9; the count goes 5, then 9, and the answer is 700.
uint64_t P90Frames(const std::map<uint64_t, uint64_t>& lengths, uint64_t matches) {
  if (matches == 0) return 0;
  // Adding 9 before the division rounds up in whole numbers, with no floating-point error: 11
  // matches give 108 / 10 = 10.
  const uint64_t rank = (matches * 9 + 9) / 10;  // ceil(0.9 n)
  uint64_t seen = 0;
  for (const auto& [frames, n] : lengths) {
    seen += n;
    if (seen >= rank) return frames;
  }
  // Reached only when the histogram holds fewer matches than the rank asks for; the longest length
  // stands in.
  return lengths.empty() ? 0 : lengths.rbegin()->first;
}

// The level's entry is made by its first match. Each match adds one to `matches` and one to
// `lengths`, and P90Frames relies on the two agreeing.
void SimReport::Add(const SimMatch& m) {
  SimLevel& l = levels[m.level];
  ++l.matches;
  l.wins += m.won ? 1 : 0;
  l.frames += m.frames;
  l.coins += m.coins;
  l.doublings += static_cast<uint64_t>(m.doublings);
  l.boosters += static_cast<uint64_t>(m.boosters);
  ++l.lengths[m.frames];
}

// Both checks come before any change, so a refused report leaves this one as it was.
bool SimReport::Merge(const SimReport& other, std::string& error) {
  if (!(other.run == run)) {
    error =
        "it is a report of another run (matches, seed, career, policy, ads or shard count "
        "differ)";
    return false;
  }
  for (int k : other.shards) {
    if (shards.count(k)) {
      error = fmt::format("shard {}/{} is in it twice", k, run.shardCount);
      return false;
    }
  }
  shards.insert(other.shards.begin(), other.shards.end());
  Absorb(other);
  // Every slice there: this is the report of the whole run, as one process would have made it.
  if (complete()) {
    // From here the report equals one made without shards, and another shard of the cut run is
    // refused because its shard count differs.
    run.shardCount = 1;
    shards = {1};
  }
  return true;
}

// Leaves `run` and `shards` alone, so the caller answers for them. Simulate uses this for its
// workers' tallies, whose `run` is never filled in.
void SimReport::Absorb(const SimReport& other) {
  for (const auto& [level, stats] : other.levels) AddLevel(levels[level], stats);
  checks.careers += other.checks.careers;
  checks.ledgerMismatches += other.checks.ledgerMismatches;
  checks.levelMismatches += other.checks.levelMismatches;
  checks.unexplained += other.checks.unexplained;
  checks.unfinished += other.checks.unfinished;
  checks.faults += other.checks.faults;
}

// Counting is enough: the set holds no duplicates, and FromJson lets in only numbers from 1 to
// shardCount.
bool SimReport::complete() const {
  return static_cast<int>(shards.size()) == run.shardCount;
}

// The histograms are joined too, so the total's p90 is taken over all matches and is not an
// average of the levels' p90s.
SimLevel SimReport::Totals() const {
  SimLevel all;
  for (const auto& [level, stats] : levels) AddLevel(all, stats);
  return all;
}

json SimReport::ToJson() const {
  json j;
  j["format"] = kFormat;
  j["version"] = kVersion;
  j["matches"] = run.matches;
  j["seed"] = run.seed;
  j["career"] = run.career;
  j["policy"] = run.policy;
  j["ads"] = run.ads;
  j["shard_count"] = run.shardCount;
  j["shards"] = shards;
  json ls = json::array();
  for (const auto& [level, l] : levels) {
    json lengths = json::array();
    // With a number first, the braces make a two-element array such as [600, 3], which FromJson
    // reads by position.
    for (const auto& [frames, n] : l.lengths) lengths.push_back({frames, n});
    ls.push_back({{"level", level},
                  {"matches", l.matches},
                  {"wins", l.wins},
                  {"frames", l.frames},
                  {"coins", l.coins},
                  {"doublings", l.doublings},
                  {"boosters", l.boosters},
                  {"lengths", lengths}});
  }
  j["levels"] = ls;
  j["checks"] = {{"careers", checks.careers},
                 {"ledger_mismatches", checks.ledgerMismatches},
                 {"level_mismatches", checks.levelMismatches},
                 {"unexplained", checks.unexplained},
                 {"unfinished", checks.unfinished},
                 {"faults", checks.faults}};
  return j;
}

// A missing key or a wrong type throws inside the json library; the one catch below turns that
// into the error text, so a half-read report is never returned.
std::optional<SimReport> SimReport::FromJson(const json& j, std::string& error) {
  try {
    if (j.at("format") != kFormat || j.at("version") != kVersion) {
      error = "not a simulation report of this version";
      return std::nullopt;
    }
    SimReport r;
    r.run.matches = j.at("matches").get<uint64_t>();
    r.run.seed = j.at("seed").get<uint64_t>();
    r.run.career = j.at("career").get<int>();
    r.run.policy = j.at("policy").get<std::string>();
    r.run.ads = j.at("ads").get<std::string>();
    r.run.shardCount = j.at("shard_count").get<int>();
    for (const auto& k : j.at("shards")) {
      const int shard = k.get<int>();
      // The shard count has to be read before this test. A repeated number makes insert report
      // false, so [1, 1] is refused as well as 0 or 5 of 4.
      if (shard < 1 || shard > r.run.shardCount || !r.shards.insert(shard).second) {
        error = "bad shard list";
        return std::nullopt;
      }
    }
    for (const auto& l : j.at("levels")) {
      SimLevel& s = r.levels[l.at("level").get<int32_t>()];
      s.matches = l.at("matches").get<uint64_t>();
      s.wins = l.at("wins").get<uint64_t>();
      s.frames = l.at("frames").get<uint64_t>();
      s.coins = l.at("coins").get<int64_t>();
      s.doublings = l.at("doublings").get<uint64_t>();
      s.boosters = l.at("boosters").get<uint64_t>();
      for (const auto& pair : l.at("lengths")) {
        s.lengths[pair.at(0).get<uint64_t>()] += pair.at(1).get<uint64_t>();
      }
    }
    const json& c = j.at("checks");
    r.checks.careers = c.at("careers").get<uint64_t>();
    r.checks.ledgerMismatches = c.at("ledger_mismatches").get<uint64_t>();
    r.checks.levelMismatches = c.at("level_mismatches").get<uint64_t>();
    r.checks.unexplained = c.at("unexplained").get<uint64_t>();
    r.checks.unfinished = c.at("unfinished").get<uint64_t>();
    r.checks.faults = c.at("faults").get<uint64_t>();
    return r;
  } catch (const json::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

std::string SimReport::Text() const {
  std::string out = fmt::format(
      "slapduel simulate: {} matches, seed {}, careers of {} matches from a fresh save, policy "
      "{}, ads {}",
      run.matches, run.seed, run.career, run.policy, run.ads);
  if (!complete() || run.shardCount > 1) {
    out += fmt::format(", shards {} of {}", ShardList(shards), run.shardCount);
  }
  out += "\n\n";
  // The column widths here must match those of the heading below. The name is text so that level
  // numbers and "total" fit the same column.
  auto row = [](std::string name, const SimLevel& l) {
    return fmt::format("{:>6} {:>9} {:>6.1f} {:>7.1f} {:>6.1f} {:>11.1f} {:>10} {:>9}\n", name,
                       l.matches, 100 * Ratio(static_cast<double>(l.wins), l.matches),
                       Ratio(static_cast<double>(l.frames) * kFrameSeconds, l.matches),
                       static_cast<double>(P90Frames(l.lengths, l.matches)) * kFrameSeconds,
                       Ratio(static_cast<double>(l.coins), l.matches), l.doublings, l.boosters);
  };
  out += fmt::format("{:>6} {:>9} {:>6} {:>7} {:>6} {:>11} {:>10} {:>9}\n", "level", "matches",
                     "win %", "mean s", "p90 s", "coins/match", "doublings", "boosters");
  for (const auto& [level, l] : levels) out += row(std::to_string(level), l);
  out += row("total", Totals());
  out += fmt::format(
      "\nchecks over {} careers: coin ledger off in {}, Level != 1 + wins in {}, {} unexplained "
      "reward changes, {} careers unfinished, {} missing-object faults\n",
      checks.careers, checks.ledgerMismatches, checks.levelMismatches, checks.unexplained,
      checks.unfinished, checks.faults);
  return out;
}

// SVG's y grows downwards, so a share v of an axis is drawn at kTop + plotH * (1 - v). Win rates
// are bars read on the left axis, coins a line read on the right one.
std::string SimReport::Svg() const {
  constexpr double kW = 900, kH = 420, kLeft = 60, kRight = 70, kTop = 40, kBottom = 50;
  const double plotW = kW - kLeft - kRight, plotH = kH - kTop - kBottom;
  // Starting at 1 keeps the logarithm below defined when no level earned coins.
  double maxCoins = 1;
  for (const auto& [level, l] : levels) {
    maxCoins = std::max(maxCoins, Ratio(static_cast<double>(l.coins), l.matches));
  }
  // A round top for the coin axis.
  const double step = std::pow(10.0, std::floor(std::log10(maxCoins)));
  // `step` is the power of ten at or below the maximum: 340 gives a step of 100 and a top of 400,
  // so the grid's labels read 0, 100, 200, 300 and 400.
  const double coinTop = std::ceil(maxCoins / step) * step;
  const size_t n = std::max<size_t>(levels.size(), 1);
  const double slot = plotW / static_cast<double>(n);

  std::string svg = fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} "
      "{1}\" font-family=\"sans-serif\" font-size=\"12\">\n"
      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      "<text x=\"{2}\" y=\"22\" font-size=\"15\">Win rate and coins per match by level ({3} "
      "matches, seed {4}, policy {5})</text>\n",
      kW, kH, kLeft, run.matches, run.seed, run.policy);
  // Grid and both axes' labels.
  for (int i = 0; i <= 4; ++i) {
    const double y = kTop + plotH * (1 - i / 4.0);
    svg += fmt::format(
        "<line x1=\"{0}\" y1=\"{1:.1f}\" x2=\"{2}\" y2=\"{1:.1f}\" stroke=\"#ddd\"/>\n"
        "<text x=\"{3}\" y=\"{4:.1f}\" text-anchor=\"end\" fill=\"#2a6fb0\">{5}%</text>\n"
        "<text x=\"{6}\" y=\"{4:.1f}\" fill=\"#c0781a\">{7:g}</text>\n",
        kLeft, y, kLeft + plotW, kLeft - 6, y + 4, i * 25, kLeft + plotW + 6, coinTop * i / 4);
  }
  std::string line;
  size_t i = 0;
  // Thins the labels when there are many levels: 65 levels give 3, so every third bar is labelled;
  // below 40 each one is.
  const size_t labelEvery = std::max<size_t>(1, n / 20);
  for (const auto& [level, l] : levels) {
    // Slots go by position, not by level number, so levels without matches leave no gap.
    const double x = kLeft + slot * static_cast<double>(i);
    const double win = Ratio(static_cast<double>(l.wins), l.matches);
    const double coins = Ratio(static_cast<double>(l.coins), l.matches);
    svg += fmt::format(
        "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"#2a6fb0\" "
        "fill-opacity=\"0.75\"><title>level {}: {:.1f}% of {} matches won</title></rect>\n",
        x + slot * 0.1, kTop + plotH * (1 - win), slot * 0.8, plotH * win, level, 100 * win,
        l.matches);
    line += fmt::format("{}{:.1f},{:.1f}", line.empty() ? "" : " ", x + slot / 2,
                        kTop + plotH * (1 - coins / coinTop));
    if (i % labelEvery == 0) {
      svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\">{}</text>\n",
                         x + slot / 2, kTop + plotH + 16, level);
    }
    ++i;
  }
  // SVG paints in document order, so the line, gathered during the loop, comes after the bars to
  // lie on top of them.
  svg += fmt::format(
      "<polyline points=\"{0}\" fill=\"none\" stroke=\"#c0781a\" stroke-width=\"2.5\"/>\n"
      "<line x1=\"{1}\" y1=\"{2}\" x2=\"{3}\" y2=\"{2}\" stroke=\"#333\"/>\n"
      "<text x=\"{4:.1f}\" y=\"{5}\" text-anchor=\"middle\">level</text>\n"
      "<text x=\"{1}\" y=\"{6}\" fill=\"#2a6fb0\">win rate</text>\n"
      "<text x=\"{3}\" y=\"{6}\" text-anchor=\"end\" fill=\"#c0781a\">coins per match</text>\n"
      "</svg>\n",
      line, kLeft, kTop + plotH, kLeft + plotW, kLeft + plotW / 2, kH - 8, kTop - 6);
  return svg;
}

}  // namespace slap::app
