#include "core/util/prompter.h"

#include "core/util/scriptedprompter.h"

namespace util {

namespace {
Prompter*& instance() {
  static Prompter* current = nullptr;
  return current;
}
}  // namespace

Prompter& prompter() {
  // Before the application installs its prompter every dialog is declined.
  static ScriptedPrompter declining;
  return instance() != nullptr ? *instance() : declining;
}

void setPrompter(Prompter* prompter) { instance() = prompter; }

}  // namespace util
