#include "util/application.h"

#include "app/program.h"

int main(int argc, char** argv) {
  util::Application application(argc, argv);
  return app::run();
}
