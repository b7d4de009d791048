// The settings window worked with the keyboard and the mouse while its own event loop runs.
#include "gui/utilities/settingswindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/util/settingsrules.h"
#include "support/casename.h"
#include "support/windowdriver.h"

namespace {

using testsupport::runModal;
using testsupport::settle;

// Replaces an edit's text as the user does and leaves it with Tab.
void typeAndLeave(QLineEdit* edit, const QString& text) {
  // The edit's value is taken when the focus leaves it, so the edit must really have the focus
  // first. Ctrl+A selects the old text, which the typed text then replaces, and Tab leaves the
  // edit.
  edit->setFocus();
  settle();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Tab);
  settle();
}

// Holds what the settings tests share: the recorder for messages and the values the window works
// on. A test that sets nothing starts from the defaults, among them margins of -150 and -2700,
// scale 100, printer font "15" and frame lines "1". The window is a local of the test body, so it
// is gone before these members are.
class SettingsWindowTest : public ::testing::Test {
 protected:
  testsupport::ScriptedMessages messages;
  util::ProgramValues values;
  QStringList shownMessages() const { return messages.prompter.texts(); }
};

TEST_F(SettingsWindowTest, ShowsTheValuesInForce) {
  // A margin of x cm is stored as 100 - 100 * x. So 3 cm is -200, and -2650 is shown as 27,5.
  values.pageTop = -200;
  values.pageBottom = -2650;
  values.scale = 120;
  values.screenFont = "12";
  values.printerFont = "18";
  values.frameLines = "0";
  util::SettingsWindow w(values);
  runModal(w, [&](QDialog&) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(w.topMarginEdit->text(), QStringLiteral("3"));
    EXPECT_EQ(w.bottomMarginEdit->text(), QStringLiteral("27,5"));
    EXPECT_EQ(w.scaleEdit->text(), QStringLiteral("120"));
    EXPECT_EQ(w.screenFontEdit->text(), QStringLiteral("12"));
    EXPECT_EQ(w.printFontEdit->text(), QStringLiteral("18"));
    EXPECT_FALSE(w.frameLinesBox->isChecked());
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    QTest::mouseClick(w.endButton, Qt::LeftButton);
  });
  EXPECT_TRUE(shownMessages().isEmpty());
}

// The texts typed into the two edits, whether "Ende" then closes the window, and the values stored
// afterwards. A case that does not close expects the margins message as well.
struct MarginCase {
  const char* top;
  const char* bottom;
  bool closes;
  int pageTop;
  int pageBottom;
};

class SettingsMargins : public SettingsWindowTest, public ::testing::WithParamInterface<MarginCase> {};

TEST_P(SettingsMargins, AreCheckedWhenEndIsPressed) {
  const MarginCase& c = GetParam();
  util::SettingsWindow w(values);
  bool openAfterEnd = false;
  QString topShown;
  const testsupport::ModalRun run = runModal(w, [&](QDialog&) {
    typeAndLeave(w.topMarginEdit, QString::fromLatin1(c.top));
    typeAndLeave(w.bottomMarginEdit, QString::fromLatin1(c.bottom));
    QTest::mouseClick(w.endButton, Qt::LeftButton);
    settle();
    // Read inside the loop, right after the press, so it tells the window's state before runModal
    // returns.
    openAfterEnd = w.isVisible();
    topShown = w.topMarginEdit->text();
  });
  EXPECT_EQ(!openAfterEnd, c.closes);
  EXPECT_EQ(!run.stillOpen, c.closes);
  // Wrong margins stay in force until corrected; the window shows them again.
  EXPECT_EQ(values.pageTop, c.pageTop);
  EXPECT_EQ(values.pageBottom, c.pageBottom);
  if (c.closes) {
    EXPECT_TRUE(shownMessages().isEmpty());
  } else {
    // The whole list is compared: one message for the pair, not one for each margin.
    EXPECT_EQ(shownMessages(), QStringList{QString::fromUtf8(util::kMarginsMessage)});
    EXPECT_EQ(topShown, util::marginText(c.pageTop, QLocale(QLocale::German, QLocale::Germany)));
  }
}

// With 2,5 at the top, 29 passes and 29,5 is refused, so the bottom limit lies between them. With
// 28 at the bottom, a top of 20 is refused, though the two margins do not cross.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsMargins,
                         ::testing::Values(MarginCase{"2,5", "28", true, -150, -2700},
                                           MarginCase{"20", "28", false, -1900, -2700},
                                           MarginCase{"2,5", "29", true, -150, -2800},
                                           MarginCase{"2,5", "29,5", false, -150, -2850}),
                         [](const auto& info) {
                           // Test names may hold letters, digits and underscores, so the typed
                           // commas cannot be used as they are.
                           return testsupport::caseName(info.param.top) + "_" +
                                  testsupport::caseName(info.param.bottom);
                         });

TEST_F(SettingsWindowTest, MarginThatIsNoNumberKeepsTheValueAndSaysSoBesideTheEdit) {
  util::SettingsWindow w(values);
  runModal(w, [&](QDialog&) {
    // The point is no decimal separator here. The edit reads 2,5 afterwards because the value in
    // force is written back, not because the input was understood; the note beside it shows the
    // refusal.
    typeAndLeave(w.topMarginEdit, QStringLiteral("2.5"));
    EXPECT_EQ(w.topMarginEdit->text(), QStringLiteral("2,5"));
    EXPECT_EQ(w.topMarginMessage->text(), QString::fromUtf8("„2.5“ ist keine Zahl – es bleibt 2,5 cm."));
    typeAndLeave(w.bottomMarginEdit, QStringLiteral("abc"));
    EXPECT_EQ(w.bottomMarginMessage->text(), QString::fromUtf8("„abc“ ist keine Zahl – es bleibt 28 cm."));
    // The scale takes whole numbers, so a text that would do as a margin is refused here.
    typeAndLeave(w.scaleEdit, QStringLiteral("1,5"));
    EXPECT_EQ(w.scaleEdit->text(), QStringLiteral("100"));
    EXPECT_EQ(w.scaleMessage->text(), QString::fromUtf8("„1,5“ ist keine Zahl – es bleibt 100 %."));
    // A valid value afterwards clears the note.
    typeAndLeave(w.topMarginEdit, QStringLiteral("3"));
    EXPECT_TRUE(w.topMarginMessage->text().isEmpty());
    QTest::mouseClick(w.endButton, Qt::LeftButton);
  });
  // The refused "2.5" left no trace, and the later 3 is stored as -200. Bottom margin and scale
  // keep their starting values.
  EXPECT_EQ(values.pageTop, -200);
  EXPECT_EQ(values.pageBottom, -2700);
  EXPECT_EQ(values.scale, 100);
  EXPECT_TRUE(shownMessages().isEmpty());  // no dialog for a conversion
}

// The typed scale, the message it brings, whether the window closes by itself, and the scale in
// force afterwards.
struct ScaleCase {
  const char* typed;
  const char* message;  // nullptr: none
  bool closes;
  int scale;
};

class SettingsScale : public SettingsWindowTest, public ::testing::WithParamInterface<ScaleCase> {};

// Enter in the scale edit moves to "Ende", which leaves the edit.
TEST_P(SettingsScale, IsTakenWithTheRestartMessageOrRefused) {
  const ScaleCase& c = GetParam();
  util::SettingsWindow w(values);
  bool endFocused = false;
  const testsupport::ModalRun run = runModal(w, [&](QDialog&) {
    w.scaleEdit->setFocus();
    settle();
    QTest::keyClick(w.scaleEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.scaleEdit, QString::fromLatin1(c.typed));
    QTest::keyClick(w.scaleEdit, Qt::Key_Return);
    settle();
    endFocused = QApplication::focusWidget() == w.endButton;
  });
  // "Ende" is not pressed in this test: where the window closes, leaving the edit with a new valid
  // scale has closed it.
  EXPECT_EQ(!run.stillOpen, c.closes);
  EXPECT_EQ(values.scale, c.scale);
  EXPECT_EQ(shownMessages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
  if (!c.closes) {
    // Checked just for a window that stays open; after closing, the focus says nothing about where
    // Enter led.
    EXPECT_TRUE(endFocused);
  }
}

// 150 is the highest scale taken and 151 is refused, as is 49. Typing 100 repeats the value in
// force, so there is neither a restart message nor a closing.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsScale,
                         ::testing::Values(ScaleCase{"150", util::kRestartMessage, true, 150},
                                           ScaleCase{"151", util::kScaleRangeMessage, false, 100},
                                           ScaleCase{"49", util::kScaleRangeMessage, false, 100},
                                           ScaleCase{"100", nullptr, false, 100}),
                         [](const auto& info) { return testsupport::caseName(info.param.typed); });

TEST_F(SettingsWindowTest, FontNumbersLoseTheirPointsAndCommasAndFrameLinesFollowTheBox) {
  util::SettingsWindow w(values);
  runModal(w, [&](QDialog&) {
    // Separators are dropped, not read as decimals: both "1.5" and "1,5" become "15".
    typeAndLeave(w.screenFontEdit, QStringLiteral("1.5"));
    typeAndLeave(w.printFontEdit, QStringLiteral("1,5"));
    // The box counts only when "Ende" is pressed.
    w.frameLinesBox->setFocus();
    QTest::keyClick(w.frameLinesBox, Qt::Key_Space);
    // Unlike the edits, the box changes nothing when toggled; the old "1" is still in force until
    // the press below.
    EXPECT_EQ(values.frameLines, "1");
    QTest::mouseClick(w.endButton, Qt::LeftButton);
  });
  EXPECT_EQ(values.screenFont, "15");
  EXPECT_EQ(values.printerFont, "15");
  EXPECT_EQ(values.frameLines, "0");
}

TEST_F(SettingsWindowTest, EditLeftByPressingEndTakesItsValueFirst) {
  util::SettingsWindow w(values);
  const testsupport::ModalRun run = runModal(w, [&](QDialog&) {
    w.printFontEdit->setFocus();
    settle();
    QTest::keyClick(w.printFontEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.printFontEdit, QStringLiteral("12"));
    // The click moves the focus to the button first. The edit is thereby left and stores 12 before
    // the press closes the window.
    QTest::mouseClick(w.endButton, Qt::LeftButton);
  });
  EXPECT_FALSE(run.stillOpen);
  EXPECT_EQ(values.printerFont, "12");
}

TEST_F(SettingsWindowTest, OutOfRangeScaleLeftByPressingEndKeepsTheWindowOpen) {
  util::SettingsWindow w(values);
  const testsupport::ModalRun run = runModal(w, [&](QDialog&) {
    w.scaleEdit->setFocus();
    settle();
    QTest::keyClick(w.scaleEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.scaleEdit, QStringLiteral("200"));
    // The message interrupts the press: "Ende" is not pressed.
    QTest::mouseClick(w.endButton, Qt::LeftButton);
    settle();
  });
  // The scale of 200 is refused while the focus moves, so the window must not close over an
  // unresolved input.
  EXPECT_TRUE(run.stillOpen);
  EXPECT_EQ(shownMessages(), QStringList{QString::fromUtf8(util::kScaleRangeMessage)});
  EXPECT_EQ(values.scale, 100);
}

// Esc cancels: what was typed since the window opened goes back, even values already left.
TEST_F(SettingsWindowTest, EscapeCancelsWhatWasTyped) {
  util::SettingsWindow w(values);
  int typedTop = 0;
  const testsupport::ModalRun run = runModal(w, [&](QDialog&) {
    typeAndLeave(w.topMarginEdit, QStringLiteral("3"));
    // Proves that the margin was already stored, as -200, before Esc; otherwise the -150 below
    // would not show that cancelling restores it.
    typedTop = values.pageTop;
    w.frameLinesBox->setChecked(false);
    // This edit still has the focus when Esc arrives, so its text was never taken and must not be
    // taken on closing either.
    QTest::keyClicks(w.printFontEdit, QStringLiteral("9"));
    QTest::keyClick(w.printFontEdit, Qt::Key_Escape);
    settle();
  });
  EXPECT_FALSE(run.stillOpen);
  EXPECT_EQ(run.result, QDialog::Rejected);
  EXPECT_EQ(typedTop, -200);
  EXPECT_EQ(values.pageTop, -150);
  EXPECT_EQ(values.printerFont, "15");
  EXPECT_EQ(values.frameLines, "1");
  EXPECT_TRUE(shownMessages().isEmpty());
}

// Enter in a margin moves on to the next field; Enter on "Ende" presses it.
TEST_F(SettingsWindowTest, EnterMovesOnAndPressesEnd) {
  util::SettingsWindow w(values);
  QWidget* afterTop = nullptr;
  const testsupport::ModalRun run = runModal(w, [&](QDialog&) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    afterTop = QApplication::focusWidget();
    w.scaleEdit->setFocus();
    // The scale is unchanged, so Enter brings no message and moves the focus to "Ende", which the
    // next Enter presses.
    QTest::keyClick(w.scaleEdit, Qt::Key_Return);
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
  });
  EXPECT_EQ(afterTop, w.bottomMarginEdit);
  EXPECT_FALSE(run.stillOpen);
  EXPECT_EQ(run.result, QDialog::Accepted);
}

// The window opens with its first field selected: a digit typed replaces the value.
TEST_F(SettingsWindowTest, OpensWithTheFirstFieldSelected) {
  util::SettingsWindow w(values);
  const testsupport::ModalRun run = runModal(w, [&](QDialog&) {
    ASSERT_EQ(QApplication::focusWidget(), w.topMarginEdit);
    // With the old text selected the edit holds just "3", stored as -200. Without the selection
    // the digit would be added to "2,5" and give another value.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    QTest::keyClick(&w, Qt::Key_E, Qt::AltModifier);  // "&Ende"
    // A button's shortcut presses it down and releases it after a short delay, and the click comes
    // with the release, so the test waits for it.
    QTest::qWait(300);
    settle();
  });
  EXPECT_FALSE(run.stillOpen);
  EXPECT_EQ(run.result, QDialog::Accepted);
  EXPECT_EQ(values.pageTop, -200);
}

}  // namespace
