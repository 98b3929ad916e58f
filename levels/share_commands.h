#pragma once
// The code, decode-code and daily commands of hoopsort-levels. Each takes the
// arguments after its name and returns the process exit code: 0 done, 1 a
// file or code was refused (the reason on standard error), 2 bad usage.
#include <string>
#include <vector>

namespace hoopsort {

// code FILE: prints the level file's code (see level_code.h).
int RunCode(const std::vector<std::string>& args);
// decode-code CODE: checks the code's level as the game checks any level it
// loads and prints it as decode prints a file.
int RunDecodeCode(const std::vector<std::string>& args);
// daily YYYY-MM-DD: prints that day's puzzle as decode prints a file, then
// its par and code on standard error.
int RunDaily(const std::vector<std::string>& args);

}  // namespace hoopsort
