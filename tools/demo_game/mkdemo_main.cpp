// qav-mkdemo DIR: writes the demo game directory.
#include <cstdio>
#include <string>

#include "demo_game.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qav-mkdemo DIRECTORY\n");
    return 2;
  }
  std::string error;
  if (!qav::demo::WriteDemoGame(argv[1], &error)) {
    std::fprintf(stderr, "qav-mkdemo: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
