/*
 * Checks the texts, fonts and picture of the information window without showing it, then runs a
 * second one modally and closes it with Enter.
 */
#include "gui/utilities/infowindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "support/windowdriver.h"

namespace {

TEST(InfoWindow, ShowsWhatTheProgramIsAndItsVersion) {
  util::InfoWindow w(100);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Info - Vizavodorodiriv"));
  EXPECT_EQ(w.programNameLabel->text(), QStringLiteral("Vizavodorodiriv"));
  EXPECT_EQ(w.dioceseLabel->text(), QString::fromUtf8("der Diözese Lendria"));
  // The size is compared with the button's font and not with a fixed number, so the check holds
  // for whatever font the system gives.
  for (const QLabel* large : {w.programNameLabel, w.dioceseLabel}) {
    EXPECT_TRUE(large->font().bold());
    EXPECT_GT(large->font().pointSize(), w.okButton->font().pointSize());
  }
  EXPECT_FALSE(w.pictureLabel->pixmap().isNull());
  EXPECT_TRUE(w.infoText->isReadOnly());
  const QStringList lines = w.infoText->toPlainText().split(QLatin1Char('\n'));
  // Guards the access to the first two lines: with too few lines the test stops here instead of
  // reading past the list.
  ASSERT_GT(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("Version 4.75  Vista, Windows XP, Windows 7, Windows 10"));
  EXPECT_EQ(lines[1], QStringLiteral("                     32-Bit und 64-Bit"));
  EXPECT_TRUE(w.infoText->toPlainText().contains(QString::fromUtf8("Diözese Lendria")));
  EXPECT_EQ(w.okButton->text(), QStringLiteral("OK"));
}

TEST(InfoWindow, EnterClosesIt) {
  util::InfoWindow w(100);
  const testsupport::ModalRun run = testsupport::runModal(w, [&](QDialog&) {
    // Where no widget has the focus the key goes to the window itself, as keyClick needs a real
    // target.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Return);
  });
  EXPECT_FALSE(run.stillOpen);
  EXPECT_EQ(run.result, QDialog::Accepted);
}

}  // namespace
