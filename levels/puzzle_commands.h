#pragma once
// The solve, generate, check, lines and serve commands of hoopsort-levels. Each
// takes the arguments after its name and returns the process exit code:
// 0 done, 1 a file or folder was rejected, 2 bad usage, 3 unsolvable level,
// 4 the solver's state limit was reached.
#include <string>
#include <vector>

namespace hoopsort {

// solve FILE [--max-states N] [--max-seconds S]: "moves: N", then one optimal move per line
// as "FROM TO" (0-based post indices in row order).
int RunSolve(const std::vector<std::string>& args);
// generate --count N --seed S --out DIR: N levels along the difficulty curve
// as DIR/data1.bytes ... and DIR/manifest.json.
int RunGenerate(const std::vector<std::string>& args);
// check DIR: proves every level of the folder (see CheckLevelFolder).
int RunCheck(const std::vector<std::string>& args);
// lines DIR: proves the folder as check does and records an optimal line of
// every level in its manifest, replacing the lines recorded before.
int RunLines(const std::vector<std::string>& args);
// serve --port P --dir DIR [--host H]: the level-bridge receiver; H defaults
// to 127.0.0.1, so the folder is reachable from elsewhere only on request.
int RunServe(const std::vector<std::string>& args);

}  // namespace hoopsort
