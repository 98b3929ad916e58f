#pragma once
// The language the game speaks: the player's choice from the menu, kept in
// the preferences, or else the system's (the desktop's locale, the
// browser's languages), or else English. The menu's language button shows
// the language's own name and opens the language page, a list of every
// language in its own name; a choice there shows every text in it at once.
#include <string>
#include <string_view>

#include "puzzle/puzzle_maker.h"

namespace hoopsort {

class Game;

// The button on the menu page, the page's buttons ("language de", ...) and
// its way back.
inline constexpr std::string_view kLanguageButton = "language";
inline constexpr std::string_view kLanguageChoicePrefix = "language ";
inline constexpr std::string_view kCloseLanguage = "close language";

// The language to speak at the start: the stored choice when it is one of
// the game's, else the first of the system's the game has, else "en".
std::string StartingLanguage();
// Loads `code`'s catalogue and makes it the one every text is shown
// through; English when `code` has none or its catalogue cannot be read
// (logged).
void LoadLanguage(std::string_view code);

// A day written the way the language shown writes dates.
std::string LocalDateText(const CivilDate& day);

}  // namespace hoopsort
