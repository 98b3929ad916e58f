#pragma once
// The record of daily puzzles: for each day, the stars of its best solve and
// whether it was solved on the day itself; the streak is the days in a row,
// up to today, solved on their own day. A day played later (from the
// calendar) keeps its stars but never counts for the streak. Pure values,
// stored by the game as one integer a day.
#include <cstdint>
#include <functional>

namespace hoopsort {

struct DayRecord {
  int stars = 0;            // 0: not solved
  bool onTheDay = false;    // solved on the day it was the daily
  bool operator==(const DayRecord&) const = default;
};

// The stored integer of a day: 0, the stars, or the stars + 10 on the day.
int StoredDay(const DayRecord& r);
DayRecord DayFromStored(int stored);

// A solve of `day`'s puzzle on `today` earning `stars`: the best stars are
// kept, and a day once solved on its own day stays so.
DayRecord WithSolve(DayRecord before, int64_t day, int64_t today, int stars);

// Days in a row solved on their own day, ending today, or yesterday while
// today's is still open.
int StreakAt(int64_t today, const std::function<DayRecord(int64_t day)>& recordOf);

}  // namespace hoopsort
