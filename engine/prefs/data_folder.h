#pragma once
// The folder where the game keeps what it stores on this machine: the
// preferences, and the files of the level bridge. By default it is the
// user's data folder ($XDG_DATA_HOME/hoopsort, else ~/.local/share/hoopsort);
// the command line may choose another one (--data-dir) before anything reads it.
#include <filesystem>

namespace engine {

std::filesystem::path DataFolder();
// Overrides the folder; an empty path goes back to the user's data folder.
void SetDataFolder(std::filesystem::path folder);
// The user's data folder as the environment gives it (ignoring any override).
std::filesystem::path UserDataFolder();
// Creates the data folder if it is missing; false (and a log line) on failure.
bool EnsureDataFolder();

}  // namespace engine
