/*
 * Sets up buffer reuse, then the application object, then calls app::run().
 */
#include "gui/utilities/application.h"

#include "core/util/heapreuse.h"
#include "gui/main/program.h"

int main(int argc, char** argv) {
  util::keepFreedBuffersInHeap();
  util::Application application(argc, argv);
  return app::run();
}
