#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QDialog>
#include <functional>

#include "core/util/prompter.h"
#include "core/util/scriptedprompter.h"
#include "gui/utilities/modal.h"

namespace testsupport {

// Runs QCoreApplication's queued events (focus handling, deferred closing).
inline void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Types into whatever has the focus, which must be `expected`, then presses Enter there.
inline void typeHere(const QString& text, QWidget* expected) {
  ASSERT_EQ(QApplication::focusWidget(), expected);
  QTest::keyClicks(QApplication::focusWidget(), text);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  settle();
}

// Shows a dialog modally and works it with script while its own event loop runs. A dialog the
// script leaves open is closed afterwards and reported by stillOpen.
struct ModalRun {
  int result = -1;
  bool stillOpen = false;
};

inline ModalRun runModal(QDialog& dialog, const std::function<void(QDialog&)>& script) {
  ModalRun run;
  util::setModalDriver([&](QDialog& shown) {
    QApplication::setActiveWindow(&shown);
    settle();
    script(shown);
    settle();
    if (shown.isVisible()) {
      run.stillOpen = true;
      shown.done(-1);
    }
  });
  run.result = util::execModal(dialog);
  util::setModalDriver({});
  return run;
}

// Scripted answers for every message, German captions, for one test.
struct ScriptedMessages {
  util::ScriptedPrompter prompter;
  ScriptedMessages() {
    util::setDialogLanguage(1);
    util::setPrompter(&prompter);
  }
  ~ScriptedMessages() { util::setPrompter(nullptr); }
  ScriptedMessages(const ScriptedMessages&) = delete;
  ScriptedMessages& operator=(const ScriptedMessages&) = delete;
};

}  // namespace testsupport
