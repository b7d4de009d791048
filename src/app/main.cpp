#include "gui/utilities/application.h"

#include "gui/main/program.h"

int main(int argc, char** argv) {
  util::Application application(argc, argv);
  return app::run();
}
