// Build step: writes the template tables kr000000 and kw000000 from a standard plan text.

#include <exception>
#include <iostream>

#include "core/data/standardplan.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kolv_maketemplates PLAN.tsv FOLDER\n";
    return 2;
  }
  try {
    data::writeTemplates(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "kolv_maketemplates: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
