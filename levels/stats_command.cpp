/*
 * Turns a folder of level files into report lines and, on request, an SVG chart. RunStats lists
 * the folder, reads and measures the levels in parallel, then walks them in folder order, because
 * what counts as new in a level depends on the LevelFeatures gathered from the levels before it.
 * Each finished LevelStats is printed by StatsLine, and the whole vector then goes to PlotStats.
 * That builds one gnuplot script holding both data and commands, and RunGnuplot feeds it to a
 * child process whose output becomes the file.
 */
#include "levels/stats_command.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <set>
#include <sstream>

#include "levels/level_files.h"
#include "levels/level_folder.h"

namespace hoopsort {
namespace {

// Exit codes of RunStats: kRejected when the folder, a level or the picture fails, kUsage when the
// arguments have the wrong shape; success is 0.
constexpr int kRejected = 1;
constexpr int kUsage = 2;

std::string Fixed(double v, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// Feeds `script` to gnuplot on its standard input and writes what it prints
// to `outPath`. The path never enters the script, so no file name can change
// what gnuplot does.
bool RunGnuplot(const std::string& script, const std::string& outPath, std::string& error) {
  // gnuplot draws into a file beside the target, which is renamed over outPath only after a clean
  // exit. A failed run therefore leaves an earlier picture at outPath as it was.
  const std::string partial = outPath + ".partial";
  const int out = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    error = outPath + ": cannot write";
    return false;
  }
  int in[2];
  // Close-on-exec matters for the pipe's write end: if gnuplot inherited it, its own copy would
  // keep the pipe open and it would never see the end of its input. The copies dup2 makes on
  // descriptors 0 and 1 do not carry the flag, so those two survive the exec.
  if (::pipe2(in, O_CLOEXEC) != 0) {
    ::close(out);
    error = "no pipe for gnuplot";
    return false;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::execlp("gnuplot", "gnuplot", static_cast<char*>(nullptr));
    // Reached only when exec fails. _Exit skips the exit handlers and stream buffers copied from
    // the parent, so nothing buffered there is written twice; 127 is the code the parent reads
    // below as "not installed".
    std::_Exit(127);
  }
  ::close(in[0]);
  ::close(out);
  bool wrote = pid > 0;
  // A pipe may take less than it is offered, so the loop goes on from the count already written.
  // After a failed fork `wrote` starts false and the loop is skipped.
  for (size_t done = 0; wrote && done < script.size();) {
    const ssize_t n = ::write(in[1], script.data() + done, script.size() - done);
    if (n <= 0) wrote = false;
    else done += static_cast<size_t>(n);
  }
  ::close(in[1]);
  // The write end has to be closed before this wait: gnuplot reads until end of input, so with the
  // pipe still open both processes would wait for each other.
  int status = 0;
  if (pid > 0) ::waitpid(pid, &status, 0);
  if (pid <= 0 || !wrote || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ::unlink(partial.c_str());
    error = pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 127
                ? "gnuplot is not installed (Debian package gnuplot-nox)"
                : "gnuplot failed";
    return false;
  }
  if (std::rename(partial.c_str(), outPath.c_str()) != 0) {
    ::unlink(partial.c_str());
    error = outPath + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace

// Sets do the counting, so repeats cost nothing: colours are distinct non-Null values, and rows
// are distinct y coordinates compared exactly, so two posts share a row only when their y values
// are equal. The one-free-post flag needs more than three posts and no more free places than the
// largest post holds: five posts of capacity 4 with 4 free places set it, with 8 they do not.
LevelFeatures FeaturesOf(const Data& level) {
  LevelFeatures f;
  std::set<int> colours, capacities;
  std::set<float> rows;
  int freePlaces = 0;
  for (const auto& row : level.vialContents) {
    capacities.insert(static_cast<int>(row.size()));
    for (BallColor c : row) {
      if (c == BallColor::Null) ++freePlaces;
      else colours.insert(static_cast<int>(c));
    }
  }
  for (const V2& p : level.vialPositions) rows.insert(p.y);
  f.colours = static_cast<int>(colours.size());
  f.largestCapacity = capacities.empty() ? 0 : *capacities.rbegin();
  f.mixedCapacities = capacities.size() > 1;
  f.rows = static_cast<int>(rows.size());
  f.oneFreePost = f.largestCapacity > 0 && freePlaces <= f.largestCapacity && level.vialContents.size() > 3;
  return f;
}

// A zero in `seen` means no level has come yet, so the first level sets the baseline for colours,
// capacity and rows without announcing them. Levels must be passed in playing order. With 4, 6, 5
// and 6 colours in turn, only the second level reports "6 colours".
std::vector<std::string> NewElements(const LevelFeatures& now, LevelFeatures& seen) {
  std::vector<std::string> added;
  if (seen.colours > 0 && now.colours > seen.colours) added.push_back(std::to_string(now.colours) + " colours");
  if (seen.largestCapacity > 0 && now.largestCapacity > seen.largestCapacity) {
    added.push_back("capacity " + std::to_string(now.largestCapacity));
  }
  if (now.mixedCapacities && !seen.mixedCapacities) added.push_back("mixed capacities");
  if (seen.rows > 0 && now.rows > seen.rows) added.push_back(now.rows == 2 ? "two rows" : now.rows == 3 ? "three rows" : std::to_string(now.rows) + " rows");
  if (now.oneFreePost && !seen.oneFreePost && seen.colours > 0) added.push_back("one free post");
  // Updated after all the comparisons, and only ever upwards, so a simpler level in between does
  // not make an old element new again.
  seen.colours = std::max(seen.colours, now.colours);
  seen.largestCapacity = std::max(seen.largestCapacity, now.largestCapacity);
  seen.mixedCapacities = seen.mixedCapacities || now.mixedCapacities;
  seen.rows = std::max(seen.rows, now.rows);
  seen.oneFreePost = seen.oneFreePost || now.oneFreePost;
  return added;
}

// Fields are separated by spaces, and the free-text values are quoted because they contain spaces.
// A "+" after the positions marks a count that did not cover every reachable one, and `partial`
// appears only when the measures are incomplete.
std::string StatsLine(const LevelStats& s) {
  const LevelMeasures& m = s.measures;
  std::string line = s.name + " par=" + std::to_string(m.par) + " positions=" + std::to_string(m.reachable) +
                     (m.reachableAll ? "" : "+") + " deadends=" + Fixed(m.deadEndShare, 3) +
                     " openfirst=" + std::to_string(m.openFirstMoves) + "/" + std::to_string(m.firstMoves) +
                     " closedfirst=" + std::to_string(m.closedFirstMoves) +
                     " free=" + std::to_string(m.freePlaces) + " player=" + Fixed(m.player.successRate, 2) +
                     " playermoves=" + Fixed(m.player.meanMoves, 1) + " score=" + Fixed(m.score, 1);
  for (const std::string& e : s.newElements) line += " new=\"" + e + "\"";
  if (!m.complete) line += " partial=\"" + m.detail + "\"";
  return line;
}

bool PlotStats(const std::vector<LevelStats>& stats, const std::string& svgPath, std::string& error) {
  std::ostringstream g;
  g << "set terminal svg size 1200,760 dynamic font 'DejaVu Sans,12' background rgb 'white'\n"
       "set datafile separator ' '\n$levels << EOD\n";
  // Beside each level's score, the mean over the twenty levels around it, so
  // the curve shows through the climbs and rests.
  for (size_t i = 0; i < stats.size(); ++i) {
    const LevelMeasures& m = stats[i].measures;
    // The window is half open and cut at both ends of the set: with 100 levels, index 50 averages
    // indexes 40 to 59, while index 0 averages only 0 to 9. It always contains i, so the divisor
    // below is at least 1.
    const size_t from = i >= 10 ? i - 10 : 0, to = std::min(stats.size(), i + 10);
    double sum = 0;
    for (size_t k = from; k < to; ++k) sum += stats[k].measures.score;
    // The column order is what the `using` clauses below refer to: 1 level number, 2 score, 3 par,
    // 4 dead-end share, 5 success rate, 6 mean score. A change here has to be made there too.
    g << i + 1 << ' ' << m.score << ' ' << m.par << ' ' << m.deadEndShare << ' ' << m.player.successRate << ' '
      << sum / static_cast<double>(to - from) << '\n';
  }
  g << "EOD\n";
  // Where each new element enters: a dashed line and its name.
  std::string marks;
  int label = 0;
  for (size_t i = 0; i < stats.size(); ++i) {
    if (stats[i].newElements.empty()) continue;
    std::string text;
    for (const std::string& e : stats[i].newElements) text += (text.empty() ? "" : ", ") + e;
    // Level numbers are on the x axis ("first") and heights are fractions of the plot ("graph"),
    // so the same marks fit both plots although their y ranges differ.
    marks += "set arrow from first " + std::to_string(i + 1) + ", graph 0 to first " + std::to_string(i + 1) +
             ", graph 1 nohead dt 3 lc rgb '#999999'\n";
    marks += "set label " + std::to_string(++label) + " \"" + text + "\" at first " + std::to_string(i + 1) +
             ", graph 0.97 rotate by 90 right font ',9' tc rgb '#555555' offset 0.8,0\n";
  }
  const size_t n = stats.size();
  g << "set multiplot layout 2,1 title 'Level set: " << n << " levels'\n"
    << "set xrange [1:" << std::max<size_t>(n, 2) << "]\nset grid ytics\nset key outside right top\n"
    << "set lmargin 10\nset rmargin 30\n"
    << marks
    << "set ylabel 'score, moves'\nset yrange [0:100]\n"
       "plot $levels using 1:2 with lines lw 0.6 lc rgb '#f1a9a0' title 'difficulty score', "
       "$levels using 1:6 with lines lw 2.5 lc rgb '#c0392b' title 'score, mean of 20 levels', "
       "$levels using 1:3 with lines lw 0.8 lc rgb '#2c3e50' title 'par (moves)'\n"
       "unset label\n"
    << marks
    << "set xlabel 'level'\nset ylabel 'share'\nset yrange [0:1.05]\n"
       "plot $levels using 1:4 with lines lw 1 lc rgb '#8e44ad' title 'dead-end share', "
       "$levels using 1:5 with lines lw 1 lc rgb '#27ae60' title 'simulated player solves'\n"
       "unset multiplot\n";
  return RunGnuplot(g.str(), svgPath, error);
}

int RunStats(const std::vector<std::string>& args) {
  constexpr const char* kUsageText = "usage: hoopsort-levels stats DIR [--plot FILE.svg]\n";
  if (args.empty() || (args.size() != 1 && args.size() != 3) || (args.size() == 3 && args[1] != "--plot")) {
    std::cerr << kUsageText;
    return kUsage;
  }
  std::string problem;
  std::optional<LevelFolder> folder = ListLevelFolder(args[0], problem);
  if (!folder) {
    std::cerr << "stats: " << problem << "\n";
    return kRejected;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& [n, path] : folder->levels) files.push_back(path);
  std::vector<std::optional<Data>> levels(files.size());
  std::vector<std::string> errors(files.size());
  std::vector<LevelStats> stats(files.size());
  // Each task writes only to the slots of its own index, and the vectors are sized beforehand, so
  // the tasks need no lock. Errors are kept by index and reported in the ordered pass below.
  ForEachParallel(files.size(), 0, [&](size_t i) {
    levels[i] = ReadLevelFile(files[i], errors[i]);
    if (levels[i]) stats[i].measures = MeasureLevel(*levels[i]);
  });
  LevelFeatures seen;
  for (size_t i = 0; i < files.size(); ++i) {
    // The first unreadable level ends the run, after the lines of the levels before it are printed
    // and before any picture is drawn.
    if (!levels[i]) {
      std::cerr << "stats: " << files[i].string() << ": " << errors[i] << "\n";
      return kRejected;
    }
    stats[i].name = files[i].stem().string();
    stats[i].newElements = NewElements(FeaturesOf(*levels[i]), seen);
    std::cout << StatsLine(stats[i]) << "\n";
  }
  if (args.size() == 3) {
    std::string error;
    if (!PlotStats(stats, args[2], error)) {
      std::cerr << "stats: " << error << "\n";
      return kRejected;
    }
    std::cout << "wrote " << args[2] << "\n";
  }
  return 0;
}

}  // namespace hoopsort
