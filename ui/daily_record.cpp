/*
 * Packs a day's record into one integer and back, merges a new solve into it, and counts the
 * streak backwards.
 */
#include "ui/daily_record.h"

#include <algorithm>

namespace hoopsort {

int StoredDay(const DayRecord& r) { return r.stars <= 0 ? 0 : std::min(r.stars, 3) + (r.onTheDay ? 10 : 0); }

DayRecord DayFromStored(int stored) {
  // 13 reads as three stars on the day, 3 as three stars earned later; values outside both ranges
  // read as unsolved.
  if (stored >= 11 && stored <= 13) return {stored - 10, true};
  if (stored >= 1 && stored <= 3) return {stored, false};
  return {};
}

DayRecord WithSolve(DayRecord before, int64_t day, int64_t today, int stars) {
  DayRecord r = before;
  r.stars = std::clamp(std::max(r.stars, stars), 0, 3);
  if (day == today && stars > 0) r.onTheDay = true;
  return r;
}

int StreakAt(int64_t today, const std::function<DayRecord(int64_t day)>& recordOf) {
  int64_t day = recordOf(today).onTheDay ? today : today - 1;
  int streak = 0;
  while (recordOf(day).onTheDay) {
    ++streak;
    --day;
  }
  return streak;
}

}  // namespace hoopsort
