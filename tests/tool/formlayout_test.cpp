// The printed forms with the widest texts and the largest amounts, measured in the PDF with the
// real fonts: no two words overlap and none leaves the page.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <vector>

#include "support/formfixture.h"
#include "support/statementfixture.h"
#include "support/yearfixture.h"

namespace {

// Coordinates count in points from the top left corner of the page, so yMin is the upper edge. The
// text stays as the HTML spells it, entities included, and only serves the messages.
struct Word {
  double xMin, yMin, xMax, yMax;
  QString text;
};

struct Page {
  double width = 0, height = 0;
  std::vector<Word> words;
};

// The words of each page with their boxes in points, as pdftotext -bbox finds them.
std::vector<Page> pdfWords(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  // If pdftotext is missing or hangs, the output is empty or cut short and so is the page list.
  // The test is marked as failed here but runs on, and the callers' page counts stop it.
  EXPECT_TRUE(p.waitForFinished(120000));
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  static const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
  // Unlike the page pattern this one allows a minus sign, so that a word left of or above the page
  // is still read and faults() can report it.
  static const QRegularExpression word(
      QStringLiteral("<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" xMax=\"([\\d.-]+)\" yMax=\"([\\d.-]+)\">([^<]*)</word>"));
  std::vector<Page> pages;
  // Each piece holds one page's opening tag and its words. The piece after the last closing tag
  // has no page head and is skipped.
  for (const QString& part : html.split(QStringLiteral("</page>"))) {
    const auto head = page.match(part);
    if (!head.hasMatch()) continue;
    Page pg;
    pg.width = head.captured(1).toDouble();
    pg.height = head.captured(2).toDouble();
    for (auto it = word.globalMatch(part); it.hasNext();) {
      const auto m = it.next();
      pg.words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                          m.captured(4).toDouble(), m.captured(5)});
    }
    pages.push_back(pg);
  }
  return pages;
}

QString describe(const Word& w) {
  return QStringLiteral("\"%1\" %2..%3 x %4..%5").arg(w.text).arg(w.xMin).arg(w.xMax).arg(w.yMin).arg(w.yMax);
}

// Overlapping words and words off the page; boxes touching within a tenth of a point pass.
QStringList faults(const std::vector<Page>& pages) {
  // Boxes must share more than this in both directions to count. With one word ending at 20.0, a
  // neighbour starting at 19.95 passes (20.05 is not below 20.0), while one starting at 19.8 is
  // reported if their heights overlap as well. The page edges get no slack.
  constexpr double kSlack = 0.1;
  QStringList out;
  for (size_t p = 0; p < pages.size(); ++p) {
    const Page& pg = pages[p];
    const QString where = QStringLiteral("page %1: ").arg(p + 1);
    for (size_t i = 0; i < pg.words.size(); ++i) {
      const Word& a = pg.words[i];
      if (a.xMin < 0 || a.yMin < 0 || a.xMax > pg.width || a.yMax > pg.height)
        out << where + QStringLiteral("off the page: ") + describe(a);
      // Starting after i compares each pair once and never a word with itself.
      for (size_t j = i + 1; j < pg.words.size(); ++j) {
        const Word& b = pg.words[j];
        if (a.xMin + kSlack < b.xMax && b.xMin + kSlack < a.xMax && a.yMin + kSlack < b.yMax &&
            b.yMin + kSlack < a.yMax)
          out << where + describe(a) + QStringLiteral(" overlaps ") + describe(b);
      }
    }
  }
  return out;
}

class PrintedForms : public ::testing::Test {
 protected:
  QString print(const data::Entries& journal, const std::vector<data::PlanRecord>& plan) {
    // The month given here has to match the kr202301.dbf handed to the tool below.
    stmttest::writeYear(folder, "202301", journal, plan);
    const QString pdf = QString::fromStdString(folder.file("abrechnung.pdf"));
    QProcess p;
    p.start(QStringLiteral(KOLVTOOL),
            {QStringLiteral("statement"), QString::fromStdString(folder.file("kr202301.dbf")),
             QStringLiteral("--pdf"), pdf});
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return pdf;
  }
  testsupport::DataFolder folder;
};

TEST_F(PrintedForms, WidestTextsAndLargestAmountsNeverOverlapNorLeaveThePage) {
  const std::vector<Page> pages = pdfWords(print(formtest::largestAmounts(), formtest::widestPlanRecords()));
  // An empty page list has no faults, so without this check a failed print or parse would pass.
  ASSERT_GE(pages.size(), 4u);
  size_t words = 0;
  for (const Page& p : pages) words += p.words.size();
  // Pages without words have no faults either; this makes sure there was text to measure.
  EXPECT_GT(words, 200u);
  EXPECT_EQ(faults(pages), QStringList());
}

TEST_F(PrintedForms, AnOrdinaryYearToo) {
  const std::vector<Page> pages = pdfWords(print(formtest::typicalYear(), stmttest::planRecords()));
  ASSERT_GE(pages.size(), 4u);
  EXPECT_EQ(faults(pages), QStringList());
}

}  // namespace
