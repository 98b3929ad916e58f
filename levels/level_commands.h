#pragma once
// The `decode` and `encode` commands of hoopsort-levels. Each takes the
// arguments after its name and returns the process exit code.
#include <string>
#include <vector>

namespace hoopsort {

// decode FILE: prints the level as one line of JSON.
int RunDecode(const std::vector<std::string>& args);
// encode IN.json OUT: writes the level of IN.json ("-" for standard input) as
// a level file.
int RunEncode(const std::vector<std::string>& args);

}  // namespace hoopsort
