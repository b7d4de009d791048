/*
 * Tests two ways of asking the user. The scripted prompter takes its replies from a queue of
 * button texts and records what it would have shown; the Qt prompter opens a real message box,
 * which a driver function works from inside the modal call. In both, the dialog language has to be
 * set before German button texts are expected.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "core/util/scriptedprompter.h"
#include "gui/utilities/modal.h"
#include "gui/utilities/qtprompter.h"

namespace {

using util::DialogButton;
using util::DialogType;

TEST(ScriptedPrompter, AnswersByButtonTextAndRecordsWhatWasShown) {
  util::setDialogLanguage(1);
  util::ScriptedPrompter prompter;
  // Answers are used up in the order given and must match the button text with its ampersand.
  prompter.answer("&Ja").answer("&Nein");
  EXPECT_TRUE(prompter.question(QString::fromUtf8("Wollen Sie den Eintrag wirklich löschen? ")));
  EXPECT_FALSE(prompter.question(QStringLiteral("Sind Sie sicher? ")));
  ASSERT_EQ(prompter.shown().size(), 2u);
  EXPECT_EQ(prompter.shown()[0].caption, QStringLiteral("Information"));
  EXPECT_EQ(prompter.shown()[0].buttons, (QStringList{"&Ja", "&Nein"}));
  EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("Sind Sie sicher? "));
  EXPECT_EQ(prompter.unanswered(), 0);
}

TEST(ScriptedPrompter, DeclinesWhenNothingIsScripted) {
  util::ScriptedPrompter prompter;
  EXPECT_FALSE(prompter.question(QStringLiteral("?")));
  // A question without a scripted answer counts as declined, and the counter lets a test notice
  // it.
  EXPECT_EQ(prompter.unanswered(), 1);
  EXPECT_FALSE(prompter.directory(QStringLiteral("Ordner"), QString()));
  prompter.answer("/tmp/x");
  EXPECT_EQ(prompter.directory(QStringLiteral("Ordner"), QString()), QStringLiteral("/tmp/x"));
  prompter.showMessage(QStringLiteral("Begriff nicht gefunden"));
  EXPECT_EQ(prompter.shown().back().kind, QStringLiteral("message"));
}

TEST(QtPrompter, ShowsGermanButtonsAndReturnsThePressedOne) {
  util::setDialogLanguage(1);
  util::QtPrompter prompter;
  QStringList seen;
  QString title;
  util::setModalDriver([&](QDialog& dialog) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    for (QAbstractButton* button : box->buttons()) seen << button->text();
    // A second loop, because a click ends the dialog: all texts are collected before any button is
    // pressed.
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == QStringLiteral("&Nein")) button->click();
    }
  });
  const DialogButton pressed = prompter.messageDialog(DialogType::Information, QStringLiteral("Frage"),
                                                      {DialogButton::Yes, DialogButton::No});
  // The driver refers to locals of this test, so it must be removed before they go out of scope.
  util::setModalDriver({});
  EXPECT_EQ(pressed, DialogButton::No);
  EXPECT_EQ(title, QStringLiteral("Information"));
  // Sorting makes the check independent of the order in which the box lists its buttons.
  seen.sort();
  EXPECT_EQ(seen, (QStringList{"&Ja", "&Nein"}));
}

}  // namespace
