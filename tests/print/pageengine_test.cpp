/*
 * Tests the page engine against a recorder that notes each drawing operation instead of painting
 * it. The printer counts heights downwards from zero into negative numbers, the screen counts them
 * upwards, and the checks of line step and position follow from that. Settings have to be made
 * before beginPrinter() or beginScreen(), and each line is drawn only after ensureRoom() has
 * agreed.
 */
#include <gtest/gtest.h>

#include "print/pageengine.h"
#include "print/recorder.h"
#include "printtest_support.h"

using namespace print;
using namespace printtest;

namespace {

struct AmountCase {
  int64_t cents;
  const char* text;
};

class AmountTextTest : public ::testing::TestWithParam<AmountCase> {};

TEST_P(AmountTextTest, FormatsWithGermanSeparatorsAndNothingForZero) {
  PageEngine e;
  EXPECT_EQ(e.amountText(GetParam().cents), QString::fromUtf8(GetParam().text));
}

// The amounts are in cents: 5 becomes "0,05" and -10 becomes "-0,10", so the zero before the comma
// and the sign must both survive below one euro.
INSTANTIATE_TEST_SUITE_P(Amounts, AmountTextTest,
                         ::testing::Values(AmountCase{0, ""}, AmountCase{-123450, "-1.234,50"},
                                           AmountCase{5, "0,05"}, AmountCase{123450, "1.234,50"},
                                           AmountCase{99999999999999, "999.999.999.999,99"},
                                           AmountCase{-10, "-0,10"}));

TEST(PageEngine, RepeatedRepeatsACharacter) {
  EXPECT_EQ(PageEngine::repeated(u'a', 3), QStringLiteral("aaa"));
  EXPECT_EQ(PageEngine::repeated(u'a', 0), QString());
}

TEST(PageEngine, PrinterSetUpCalibratesFontAndColumns) {
  Recorder rec = Recorder::printer();
  PageEngine e;
  e.beginPrinter(rec);
  EXPECT_EQ(rec.fontSize(), 9);
  EXPECT_EQ(e.lineStep(), -38);  // roundHalfEven(-1.2 × em of size 9 in tenths of a millimetre)
  // 15 letters "a" at size 55 measure W; the base size is roundHalfEven(10 × 1440 / W).
  rec.setFontSize(55);
  const int w = rec.textWidth(QStringLiteral("aaaaaaaaaaaaaaa"));
  EXPECT_DOUBLE_EQ(e.fontScale, 1440.0 / w);
  EXPECT_LT(e.ruleOffset, 0);
  EXPECT_EQ(e.xLeft, 111);
  EXPECT_EQ(e.xExpense, 1860);
  // The amount columns are measured back from the right edge at 1860, one amountWidth each, so
  // they move with the measured font.
  EXPECT_EQ(e.xIncome, 1860 - e.amountWidth);
  EXPECT_EQ(e.xDifference, 1860 - 2 * e.amountWidth);
  EXPECT_EQ(e.linePos, -150);
  EXPECT_EQ(e.paging, kPrinting);
}

TEST(PageEngine, ALargerFontNumberGivesSmallerType) {
  Recorder a = Recorder::printer();
  Recorder b = Recorder::printer();
  PageEngine ea, eb;
  eb.settings.printerFont = 30;
  ea.beginPrinter(a);
  eb.beginPrinter(b);
  EXPECT_LT(b.fontSize(), a.fontSize());
}

TEST(PageEngine, ScreenSetUpFollowsScreenWidth) {
  Recorder rec = Recorder::screen(1600, 900);
  PageEngine e;
  e.beginScreen(rec);
  // Positive here, against -38 on the printer, because screen heights grow downwards.
  EXPECT_GT(e.lineStep(), 0);
  EXPECT_EQ(e.xLeft, 2);
  EXPECT_EQ(e.xText, 460);
  EXPECT_EQ(e.xExpense, 1600 - 80);
  EXPECT_EQ(e.linePos, 1);
}

TEST(PageEngine, PrinterBreaksThePageWithAPageNumber) {
  Recorder rec = Recorder::printer();
  PageEngine e;
  e.listKind = kAllMovements;
  // A short page forces breaks early: from -150 in steps of -38 the eighth line would already
  // stand at -416. Twenty lines therefore need several pages.
  e.settings.pageBottom = -400;
  e.beginPrinter(rec);
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(e.ensureRoom());
    e.text(e.xLeft, e.linePos, QStringLiteral("Zeile %1").arg(i));
    e.linePos += e.lineStep();
  }
  e.endPrinted();
  ASSERT_GE(rec.pages().size(), 3u);
  const auto& first = rec.pages()[0];
  const auto texts = first.texts();
  // The page number is drawn when the page is closed, so it is the last text on it.
  const Recorder::Op* number = texts.back();
  EXPECT_EQ(number->text, QStringLiteral("- 1 -"));
  EXPECT_EQ(number->x, 950);
  EXPECT_EQ(number->y, -450);
  for (const Recorder::Op* t : texts)
    if (t != number) {
      EXPECT_GE(t->y - e.ruleOffset, -400);
    }
  // endPrinted() has to number the last page as well, which ensureRoom() never closed.
  EXPECT_EQ(rec.pages().back().texts().back()->text, QStringLiteral("- %1 -").arg(rec.pages().size()));
  EXPECT_TRUE(rec.finished());
}

TEST(PageEngine, ScreenWaitsAtAFullPageAndStopsAfterAbort) {
  Lister l = Lister::screen(800, 200);
  // The first full page is continued, the second aborted. The loop still asks for room up to 100
  // times, but pageWaits must stay at 2.
  l.answers = {kNextPage, kAborted};
  l.e.listKind = kAccountPlan;
  l.e.beginScreen(l.rec);
  int drawn = 0;
  for (int i = 0; i < 100; ++i) {
    // After the abort ensureRoom() returns false, so nothing more is drawn and the position stays
    // where it is.
    if (!l.e.ensureRoom()) continue;
    l.e.text(l.e.xLeft, l.e.linePos, QStringLiteral("Zeile"));
    l.e.linePos += l.e.lineStep();
    ++drawn;
  }
  EXPECT_EQ(l.pageWaits, 2);
  EXPECT_EQ(l.e.paging, kAborted);
  EXPECT_LT(drawn, 100);
  l.e.finishScreenList();
  EXPECT_EQ(l.endWaits, 0);  // an aborted list does not wait for "ENDE DER LISTE"
}

TEST(PageEngine, FinishedScreenListWaitsForEndOfList) {
  Lister l = Lister::screen();
  l.e.beginScreen(l.rec);
  l.e.finishScreenList();
  EXPECT_EQ(l.endWaits, 1);
  // A list that ran to its end leaves the same state as an aborted one, so paging alone doesn't
  // tell them apart.
  EXPECT_EQ(l.e.paging, kAborted);
}

TEST(PageEngine, ButtonsSetPagingState) {
  PageEngine e;
  e.linePos = 300;
  e.nextPage();
  EXPECT_EQ(e.paging, kNextPage);
  e.endList();
  EXPECT_EQ(e.paging, kAborted);
  // Ending the list also puts the position back to 1, where beginScreen() starts.
  EXPECT_EQ(e.linePos, 1);
}

struct RuleCase {
  const char* frameLines;
  bool cellRules;
  bool sumBox;
};

class RuleTest : public ::testing::TestWithParam<RuleCase> {};

// The second count includes the first, as both calls draw on the same page: 7 cell rules and 5 box
// lines give 12 with "1", and none with "0".
TEST_P(RuleTest, FrameLinesFollowGrLinie) {
  Recorder rec = Recorder::printer();
  PageEngine e;
  e.settings.frameLines = GetParam().frameLines;
  e.beginPrinter(rec);
  e.drawCellRules();
  EXPECT_EQ(rec.pages()[0].lines().size(), GetParam().cellRules ? 7u : 0u);
  e.drawSumBox();
  EXPECT_EQ(rec.pages()[0].lines().size(), (GetParam().cellRules ? 7u : 0u) + (GetParam().sumBox ? 5u : 0u));
}

INSTANTIATE_TEST_SUITE_P(GrLinie, RuleTest,
                         ::testing::Values(RuleCase{"1", true, true}, RuleCase{"0", false, false}));

TEST(PageEngine, RulesOfALineSpanFromAboveItsTopToItsBottom) {
  Recorder rec = Recorder::printer();
  PageEngine e;
  e.beginPrinter(rec);
  e.linePos = -500;
  e.drawCellRules();
  const Recorder::Op* first = rec.pages()[0].lines().front();
  EXPECT_EQ(first->x, e.xLeft);
  EXPECT_EQ(first->y, -500 - e.ruleOffset);
  // The line step is negative on the printer, so the lower end has the smaller y: with a step of
  // -38 the rule runs from -500 to -538, both shifted by ruleOffset.
  EXPECT_EQ(first->y2, -500 + e.lineStep() - e.ruleOffset);
}

}  // namespace
