#pragma once
// The page around the game's canvas: its notice line (for problems the
// player should know about, such as progress that cannot be kept), the
// loading screen, and the page address's query.
#include <string>
#include <vector>

namespace engine::web {

// Shows `text` in the page's notice line, above the canvas, until replaced.
void ShowNotice(const std::string& text);

// Hides the loading screen once the first frame is drawn.
void FirstFrameDrawn();

// The languages the browser asks for, most wanted first
// (navigator.languages, or navigator.language where that is all it has).
std::vector<std::string> BrowserLanguages();

// The page speaks `code` (a catalogue's code, "pt_BR"): its lang attribute
// ("pt-BR") and its own lines, and the next load's lines before the game's
// data arrives (kept in the page's local storage).
void ShowPageLanguage(const std::string& code);

// The value of `name` in the page address's query ("" when absent).
std::string QueryValue(const std::string& name);
// The value of `name` in the page address's fragment, read as a query
// ("#play=CODE"; "" when absent).
std::string HashValue(const std::string& name);
// The page's address without its fragment.
std::string PageAddress();
// From now on a change of the address's fragment (a link to the page opened
// in the same tab) calls the program's exported hoopsort_hash_changed().
void ListenForHashChange();

}  // namespace engine::web
