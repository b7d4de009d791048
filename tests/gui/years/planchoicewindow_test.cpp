// "Auswahl für Kontenpläne": the explanation is shown whole at any width and scale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include "core/util/scriptedprompter.h"
#include "gui/utilities/modal.h"
#include "gui/years/planchoicewindow.h"
#include "support/yearfixture.h"

namespace {

TEST(PlanChoiceWindow, TheExplanationShowsAllItsLinesAtAnyWidthAndScale) {
  testsupport::DataFolder folder;
  folder.createYear("2023");
  util::ScriptedPrompter prompter;
  util::setPrompter(&prompter);
  for (const int scale : {80, 100, 150}) {
    folder.values.scale = scale;
    years::PlanChoiceWindow w(folder.values);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (const int width : {360, 760, 1200}) {
      SCOPED_TRACE("Skala " + std::to_string(scale) + ", " + std::to_string(width) + " wide");
      w.resize(width, w.height());
      QApplication::processEvents();
      QPlainTextEdit* e = w.explanation;
      EXPECT_TRUE(e->toPlainText().endsWith(QStringLiteral("vergangenen Jahren oder den Standard-Kontenplan")));
      // Nothing to scroll to: every line is in view ...
      EXPECT_EQ(e->verticalScrollBar()->maximum(), 0);
      EXPECT_EQ(e->horizontalScrollBar()->maximum(), 0);
      // ... the last one whole, and no more than a line of room is left below it.
      QTextCursor end(e->document());
      end.movePosition(QTextCursor::End);
      const QRect lastLine = e->cursorRect(end);
      EXPECT_GE(lastLine.top(), 0);
      EXPECT_LE(lastLine.bottom(), e->viewport()->height());
      EXPECT_LT(e->viewport()->height() - lastLine.bottom(), e->fontMetrics().lineSpacing());
    }
    w.hide();
  }
  util::setPrompter(nullptr);
}

// Shown modally as the main window shows it, the list is filled and laid out below the
// explanation at once.
TEST(PlanChoiceWindow, TheListTakesItsPlaceWhenFilled) {
  testsupport::DataFolder folder;
  folder.createYear("2023");
  util::ScriptedPrompter prompter;
  util::setPrompter(&prompter);
  years::PlanChoiceWindow w(folder.values);
  bool ran = false;
  util::setModalDriver([&](QDialog& dialog) {
    ran = true;
    EXPECT_EQ(&dialog, &w);
    QApplication::processEvents();
    ASSERT_TRUE(w.planList->isVisible());
    EXPECT_EQ(w.planList->count(), 1);  // the standard plan; the open year is not offered
    const QRect list = w.planList->geometry();
    const QRect explanation = w.explanation->geometry();
    EXPECT_GT(list.top(), explanation.bottom());
    EXPECT_EQ(list.left(), explanation.left());
    EXPECT_EQ(list.width(), explanation.width());
    EXPECT_LT(list.bottom(), w.okButton->geometry().top());
    dialog.reject();
  });
  util::execModal(w);
  util::setModalDriver({});
  util::setPrompter(nullptr);
  EXPECT_TRUE(ran);
}

}  // namespace
