// The forms with the widest texts and the largest amounts: no text runs into another, none leaves
// the printable area, and on the screen no rule crosses a text.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <vector>

#include "core/data/amount.h"
#include "core/statement/forms.h"
#include "support/formfixture.h"
#include "support/printfixture.h"

namespace {

using formtest::FormRun;
using print::Recorder;
using statement::FormChoice;

// The paper the tool prints on: A4 with margins of 5 mm, in the engine's tenths of a millimetre.
constexpr int kPaperWidth = 2000;
constexpr int kPaperHeight = 2870;
// A glyph's cell below its top: Arial's ascent and descent, 1.117 em.
constexpr double kCellHeight = 1.117;

// The box a text covers, its blanks at either end left out; y from top to bottom of the page.
struct Box {
  int left, right, top, bottom;
  const Recorder::Op* op;
};

Box boxOf(Recorder& measure, const Recorder::Op& op, bool printer) {
  measure.setFontSize(op.size);
  measure.setBold(op.bold);
  const QString text = op.text;
  qsizetype lead = 0;
  while (lead < text.size() && text[lead] == u' ') ++lead;
  const QString trimmed = text.trimmed();
  const int left = op.x + measure.textWidth(text.left(lead));
  const int top = printer ? -op.y : op.y;
  const int height = static_cast<int>(kCellHeight * measure.emHeight());
  return {left, left + measure.textWidth(trimmed), top, top + height, &op};
}

QString describe(const Box& b) {
  return QStringLiteral("\"%1\" x %2..%3 y %4..%5").arg(b.op->text).arg(b.left).arg(b.right).arg(b.top).arg(b.bottom);
}

// Every fault of the recorded pages: overlapping texts, texts beyond the area, rules through texts.
QStringList faults(const Recorder& rec, int width, int height, bool checkRules) {
  const bool printer = rec.pages().front().printer;
  Recorder measure = printer ? Recorder::printer() : Recorder::screen(width, height);
  QStringList out;
  int pageNumber = 0;
  for (const Recorder::Page& page : rec.pages()) {
    ++pageNumber;
    const QString where = QStringLiteral("page %1: ").arg(pageNumber);
    std::vector<Box> boxes;
    for (const Recorder::Op* op : page.texts()) {
      if (op->text.trimmed().isEmpty()) continue;
      boxes.push_back(boxOf(measure, *op, printer));
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
      const Box& a = boxes[i];
      if (a.left < 0 || a.right > width || a.top < 0 || a.bottom > height)
        out << where + QStringLiteral("outside the printable area: ") + describe(a);
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const Box& b = boxes[j];
        if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
          out << where + describe(a) + QStringLiteral(" overlaps ") + describe(b);
      }
    }
    if (!checkRules) continue;
    for (const Recorder::Op* line : page.lines()) {
      if (line->y != line->y2) continue;
      const int y = printer ? -line->y : line->y;
      const int x1 = std::min(line->x, line->x2), x2 = std::max(line->x, line->x2);
      for (const Box& b : boxes)
        if (b.top < y && y < b.bottom && x1 < b.right && b.left < x2)
          out << where + QStringLiteral("the rule at y %1 cuts ").arg(y) + describe(b);
    }
  }
  return out;
}

struct Output {
  const char* name;
  int width;  // 0: paper
  int height;
};

class FormLayout : public ::testing::TestWithParam<Output> {
 protected:
  // Every form of the widest, largest year on this output.
  QStringList faultsOf(const data::Entries& journal) {
    const Output& o = GetParam();
    FormRun run(-2700, o.width, o.height);
    const data::PlanLookup plan(formtest::widestPlanRecords());
    run.produce(FormChoice::All, journal, plan);
    const bool paper = o.width == 0;
    return faults(run.rec, paper ? kPaperWidth : o.width, paper ? kPaperHeight : o.height, !paper);
  }
};

TEST_P(FormLayout, WidestTextsAndLargestAmountsStayApartAndOnThePage) {
  EXPECT_EQ(faultsOf(formtest::largestAmounts()), QStringList());
}

TEST_P(FormLayout, AnOrdinaryYearToo) { EXPECT_EQ(faultsOf(formtest::typicalYear()), QStringList()); }

INSTANTIATE_TEST_SUITE_P(Forms, FormLayout,
                         ::testing::Values(Output{"Paper", 0, 0}, Output{"Screen1280x1024", 1280, 1024},
                                           Output{"Screen800x600", 800, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

// The checks themselves find what they are meant to find.
TEST(FormLayoutCheck, FindsOverlapsTextsOutsideAndRulesThroughText) {
  Recorder rec = Recorder::screen(800, 600);
  rec.setFontSize(10);
  rec.text(10, 10, QStringLiteral("999.999.999.999,99"));
  rec.text(60, 12, QStringLiteral("SUMME"));
  rec.text(790, 100, QStringLiteral("weit"));
  rec.text(10, 200, QStringLiteral("Beleg"));
  rec.line(0, 210, 400, 210);
  const QStringList found = faults(rec, 800, 600, true);
  ASSERT_EQ(found.size(), 3) << found.join(u'\n').toStdString();
  EXPECT_TRUE(found[0].contains(QStringLiteral("overlaps")));
  EXPECT_TRUE(found[1].contains(QStringLiteral("outside")));
  EXPECT_TRUE(found[2].contains(QStringLiteral("cuts")));
}

// An amount too wide for its column is set smaller, just enough; the rest keep their size.
TEST(FormLayoutCheck, OnlyTheWidestAmountsGetSmallerType) {
  FormRun run(-20000);
  run.produce(FormChoice::AccountBreakdown, formtest::largestAmounts(), formtest::plan());
  const auto* total = run.find(data::formatAmount(2 * data::kMaxAmountCents + data::kMaxAmountCents));
  ASSERT_NE(total, nullptr);
  const auto* account = run.find(data::formatAmount(2 * data::kMaxAmountCents));
  ASSERT_NE(account, nullptr);
  const auto* heading = run.find(QStringLiteral("Einnahmen"));
  ASSERT_NE(heading, nullptr);
  EXPECT_LT(total->size, heading->size);
  EXPECT_LE(total->size, account->size);
  FormRun ordinary(-20000);
  ordinary.produce(FormChoice::AccountBreakdown, formtest::typicalYear(), formtest::plan());
  static const QRegularExpression amount(QStringLiteral("^-?[0-9.]+,[0-9]{2}$"));
  int amounts = 0;
  for (const auto& page : ordinary.rec.pages())
    for (const auto* op : page.texts()) {
      if (!amount.match(op->text).hasMatch()) continue;
      ++amounts;
      EXPECT_EQ(op->size, heading->size) << op->text.toStdString();
    }
  EXPECT_GT(amounts, 0);
}

}  // namespace
