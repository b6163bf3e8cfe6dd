// Checks a built executable after linking: the configuration block must be where the patch
// finds it (marker once, block wholly in the last tenth, its fixed bytes intact). Prints what is
// wrong and fails otherwise.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "config/config_block.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s EXECUTABLE\n", argv[0]);
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 2;
  }
  const std::string image{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::string fault = torvelin::BlockPlacementFault(image, torvelin::ShippedConfigBlock());
  if (!fault.empty()) {
    std::fprintf(stderr, "%s: configuration block: %s\n", argv[1], fault.c_str());
    return 1;
  }
  return 0;
}
