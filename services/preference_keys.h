#pragma once
// Every preference key the game reads or writes, each with the value a reader
// gets when the key was never written. Read and write them through Util::Get
// and Util::Set; nothing else spells a key out.
//
// An integer key may carry the range its stored value must lie in: a stored
// value outside it (a damaged or hand-edited store) is logged, replaced by the
// key's default in the store, and read as that default. Util::Add counts
// within the range, stopping at its ends. A stored value of another type
// than its key's (a string for an integer) is refused the same way.
//
// A family of keys ("unlock"N) is a prefix followed by a decimal index with
// no separator.
#include <climits>
#include <string>
#include <string_view>

#include "services/skins.h"

namespace hoopsort {

struct IntKey {
  std::string_view name;
  int defaultValue = 0;
  int min = INT_MIN;
  int max = INT_MAX;
};

struct BoolKey {
  std::string_view name;
  bool defaultValue = false;
};

struct FloatKey {
  std::string_view name;
  float defaultValue = 0.0f;
};

struct StringKey {
  std::string_view name;
  std::string_view defaultValue;
};

// A family of keys: `key` holds the prefix as its name, and its default and
// range apply to every index.
template <class Key>
struct KeyFamily {
  Key key;
  std::string Name(int index) const { return std::string(key.name) + std::to_string(index); }
};

namespace Keys {

// The current level, counted from 1.
inline constexpr IntKey level{"level", 1, 1};
// The gems the player owns.
inline constexpr IntKey gemcount{"gemcount", 0, 0};
// The selected store item, which is the hoop skin of every level.
inline constexpr IntKey paperIndex{"paperIndex", 0, 0, kSkinCount - 1};
// Store item 0 is owned from the start; nothing ever writes this key.
inline constexpr BoolKey unlock0{"unlock0", true};
// "unlock"N for N >= 1: store item N has been unlocked.
inline constexpr KeyFamily<BoolKey> unlock{{"unlock", false}};

// "best"N: the fewest moves level N was solved in; 0 = not solved yet.
inline constexpr KeyFamily<IntKey> best{{"best", 0, 0}};
// "drawn"N: the level file level N plays, for a level past the last file
// (which draws an earlier one at random); 0 = not drawn yet.
inline constexpr KeyFamily<IntKey> drawn{{"drawn", 0, 0}};

// The level in play, kept after every move so a closed, killed or crashed
// game comes back to the same position (puzzle/kept_position.h): the level's
// number (0 = nothing kept), its file (the file drawn, past the last one),
// the print of that file's starting board, the moves from the start and the
// level's hints and undos. Written together, with every move.
inline constexpr IntKey keptLevel{"keptLevel", 0, 0};
inline constexpr IntKey keptFile{"keptFile", 0, 0};
inline constexpr StringKey keptStart{"keptStart", ""};
inline constexpr StringKey keptMoves{"keptMoves", ""};
inline constexpr IntKey keptHints{"keptHints", 0, 0};
inline constexpr IntKey keptUndos{"keptUndos", 0, 0};

// Counted as play happens, for the statistics page: moves made (undone ones
// too), hints asked for, undos, whole seconds played, gems earned (rewards,
// videos) and gems spent in the store.
inline constexpr IntKey statMoves{"statMoves", 0, 0};
inline constexpr IntKey statHints{"statHints", 0, 0};
inline constexpr IntKey statUndos{"statUndos", 0, 0};
inline constexpr IntKey statSeconds{"statSeconds", 0, 0};
inline constexpr IntKey statGemsEarned{"statGemsEarned", 0, 0};
inline constexpr IntKey statGemsSpent{"statGemsSpent", 0, 0};

// "daily"N for N days since 1970-01-01 (UTC): that day's daily puzzle, as
// ui/daily_record.h stores it (0 not solved, 1-3 its stars, 11-13 its stars
// when solved on the day itself).
inline constexpr KeyFamily<IntKey> daily{{"daily", 0, 0, 13}};
// The longest streak of dailies solved on their own days.
inline constexpr IntKey dailyLongest{"dailyLongest", 0, 0};

// The desktop window's size in screen points, as the player last left it
// (not full screen).
inline constexpr IntKey windowWidth{"windowWidth", 540, 200, 16384};
inline constexpr IntKey windowHeight{"windowHeight", 960, 200, 16384};

// The switches of the settings page (services/settings.h): effects and
// music (the music plays only while both are on), vibration pulses, and the
// colour symbols on the hoops.
inline constexpr BoolKey sound{"sound", true};
inline constexpr BoolKey music{"music", false};
inline constexpr BoolKey haptics{"haptics", true};
inline constexpr BoolKey symbols{"symbols", false};
// The picture held at its best: the adaptive frame lowers nothing.
inline constexpr BoolKey bestQuality{"bestQuality", false};
// Fast play: hoops fly in half the time and the ending counts its gems up at
// once.
inline constexpr BoolKey fastPlay{"fastPlay", false};
// Less motion on screen: no confetti, no shakes, no peel, calmer water. Never
// written, it follows the device's own wish for less motion where the device
// says one (Settings::SetDeviceDefault).
inline constexpr BoolKey reduceMotion{"reduceMotion", false};

// The language chosen on the menu page (a catalogue's code, "de"); empty:
// the system's.
inline constexpr StringKey language{"language", ""};

// The first post picked by a key has shown the hint on which key is which.
inline constexpr BoolKey keyHintShown{"keyHintShown", false};

}  // namespace Keys
}  // namespace hoopsort
