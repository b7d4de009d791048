/*
 * Checks the captions and button texts of dialogs in German (1) and Italian (2). The language is
 * one setting shared by the whole process: setDialogLanguage changes it, and later lookups follow
 * it.
 */
#include "core/util/dialoglanguage.h"

#include <gtest/gtest.h>

namespace {

using util::DialogButton;
using util::DialogType;

TEST(Dialogsprache, GermanThenItalianOtherValuesChangeNothing) {
  util::setDialogLanguage(1);
  EXPECT_EQ(util::dialogCaption(DialogType::Information), QStringLiteral("Information"));
  EXPECT_EQ(util::dialogCaption(DialogType::Confirmation), QString::fromUtf8("Bestätigung"));
  EXPECT_EQ(util::dialogCaption(DialogType::Warning), QStringLiteral("Warnung"));
  EXPECT_EQ(util::dialogCaption(DialogType::Error), QStringLiteral("Fehler"));
  EXPECT_EQ(util::dialogButtonText(DialogButton::Yes), QStringLiteral("&Ja"));
  EXPECT_EQ(util::dialogButtonText(DialogButton::No), QStringLiteral("&Nein"));
  EXPECT_EQ(util::dialogButtonText(DialogButton::Ok), QStringLiteral("Ok"));
  EXPECT_EQ(util::dialogButtonText(DialogButton::Cancel), QStringLiteral("Abbrechen"));
  // Cancel and Abort share the German word; only the ampersand, which marks the shortcut letter,
  // tells them apart.
  EXPECT_EQ(util::dialogButtonText(DialogButton::Abort), QStringLiteral("&Abbrechen"));
  EXPECT_EQ(util::dialogButtonText(DialogButton::NoToAll), QStringLiteral("A&lle Nein"));
  EXPECT_EQ(util::dialogButtonText(DialogButton::Help), QStringLiteral("&Hilfe"));
  // 3 is no known language, so the German set before stays in force.
  util::setDialogLanguage(3);
  EXPECT_EQ(util::dialogButtonText(DialogButton::Yes), QStringLiteral("&Ja"));
  util::setDialogLanguage(2);
  EXPECT_EQ(util::dialogCaption(DialogType::Information), QStringLiteral("Informazione"));
  EXPECT_EQ(util::dialogButtonText(DialogButton::Yes), QStringLiteral("&Si"));
  EXPECT_EQ(util::dialogButtonText(DialogButton::YesToAll), QStringLiteral("T&utti Si"));
  // Goes back to German so that tests running later in the same process do not find Italian.
  util::setDialogLanguage(1);
}

}  // namespace
