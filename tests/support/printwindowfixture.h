#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "core/util/programvalues.h"
#include "core/util/scriptedprompter.h"
#include "gui/print/printwindow.h"
#include "support/printfixture.h"

namespace printtest {

// A print window on a sample year of 120 entries ("Vers. 4.78") in a temporary data folder,
// shown with an 800×600 screen page, scripted answers for every dialog, "Drucker" printing to
// druck.pdf and every page wait recorded in waits and answered as a click on its button.
class PrintWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString pdf() const { return dir.path() + QStringLiteral("/druck.pdf"); }
  // The printed PDF as pdftotext -layout reads it: all of it, and page by page.
  QString pdfText() const;
  QStringList pdfPages() const { return pdfText().split(u'\f', Qt::SkipEmptyParts); }

  QTemporaryDir dir;
  std::string folder;
  util::ProgramValues values;
  util::ScriptedPrompter prompter;
  print::PrintWindow window;
  std::vector<print::WaitKind> waits;
};

}  // namespace printtest
