// A program outside the tree, built only from an installed package: it uses
// each deliverable's public face as a caller does and exits 0 when every use
// gave what the library promises. Its files go to the folder given as its
// first argument; the plug-ins are loaded from the folder given as its
// second.
#include <string>

#include "check.h"

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  UseBase();
  UsePlatform(folder);
  UseEngines();
  UseGeometry();
  UseRules();
  UseKeyedFile(folder);
  UseAnalysis(folder);
  UseEnvironment(folder);
  UseDialogs(folder);
  UseMachine();
  UseExchange(folder);
  UseDocument(folder);
  if (argc > 2) UsePlugins(argv[2]);
  return Failures() == 0 ? 0 : 1;
}
