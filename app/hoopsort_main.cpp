// hoopsort: the game.
#include <cstdio>

int main() {
  std::puts("hoopsort: the frame loop is not built yet");
  return 0;
}
