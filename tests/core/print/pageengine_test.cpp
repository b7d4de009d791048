/*
 * Exercises the PageEngine, which turns amounts into text, sets up fonts and columns for printer
 * or screen, breaks pages and draws rules. beginPrinter or beginScreen comes first and reads the
 * settings and listKind, so a test sets those beforehand. Drawing then goes line by line: ask
 * ensureRoom, write at linePos, add lineStep. On paper y falls towards the foot of the sheet and
 * lineStep is negative, on the screen both are positive. endPrinted or finishScreenList closes the
 * list.
 */
#include <gtest/gtest.h>

#include "core/print/error.h"
#include "core/print/pageengine.h"
#include "support/casename.h"
#include "support/printfixture.h"
#include "support/recorder.h"

using namespace print;
using namespace printtest;

namespace {

struct AmountCase {
  int64_t cents;
  const char* text;
};

class AmountTextTest : public ::testing::TestWithParam<AmountCase> {};

// The sign must survive amounts below one euro: -10 cents is "-0,10", although its whole part is 0
// and has no sign of its own.
TEST_P(AmountTextTest, FormatsWithGermanSeparatorsAndNothingForZero) {
  PageEngine e;
  EXPECT_EQ(e.amountText(GetParam().cents), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Amounts, AmountTextTest,
                         ::testing::Values(AmountCase{0, ""}, AmountCase{-123450, "-1.234,50"},
                                           AmountCase{5, "0,05"}, AmountCase{123450, "1.234,50"},
                                           AmountCase{99999999999999, "999.999.999.999,99"},
                                           AmountCase{-10, "-0,10"}),
                         [](const auto& info) { return testsupport::caseName(info.param.text); });

TEST(PageEngine, RepeatedRepeatsACharacter) {
  EXPECT_EQ(PageEngine::repeated(u'a', 3), QStringLiteral("aaa"));
  // Comparing with QString() accepts both a null and an empty string, as Qt treats the two as
  // equal in ==.
  EXPECT_EQ(PageEngine::repeated(u'a', 0), QString());
}

// The expected values hold for the default settings. The columns are reckoned leftwards from
// xExpense at 1860, one amountWidth per step.
TEST(PageEngine, PrinterSetUpCalibratesFontAndColumns) {
  Recorder rec = Recorder::printer();
  PageEngine e;
  e.beginPrinter(rec);
  EXPECT_EQ(rec.fontSize(), 9);
  EXPECT_EQ(e.lineStep(), -38);  // roundHalfEven(-1.2 × em of size 9 in tenths of a millimetre)
  // 15 letters "a" at size 55 measure W; the base size is roundHalfEven(10 × 1440 / W).
  rec.setFontSize(55);
  const int w = rec.textWidth(QStringLiteral("aaaaaaaaaaaaaaa"));
  // A worked case: if the sample measured 1600, the scale would be 0.9 and the base size 9. The
  // recorder's font was changed to 55 just above, so the check of the font size in use has to stay
  // before that.
  EXPECT_DOUBLE_EQ(e.fontScale, 1440.0 / w);
  EXPECT_LT(e.ruleOffset, 0);
  EXPECT_EQ(e.xLeft, 111);
  EXPECT_EQ(e.xExpense, 1860);
  EXPECT_EQ(e.xIncome, 1860 - e.amountWidth);
  EXPECT_EQ(e.xDifference, 1860 - 2 * e.amountWidth);
  EXPECT_EQ(e.linePos, -150);
  EXPECT_EQ(e.paging, kPrinting);
}

// printerFont works inversely to the type size. It is set before beginPrinter because the
// calibration happens there.
TEST(PageEngine, ALargerFontNumberGivesSmallerType) {
  Recorder a = Recorder::printer();
  Recorder b = Recorder::printer();
  PageEngine ea, eb;
  eb.settings.printerFont = 30;
  ea.beginPrinter(a);
  eb.beginPrinter(b);
  EXPECT_LT(b.fontSize(), a.fontSize());
}

// The left columns are fixed while the expense column keeps 80 units from the right edge, so it
// moves with the width of the screen.
TEST(PageEngine, ScreenSetUpFollowsScreenWidth) {
  Recorder rec = Recorder::screen(1600, 900);
  PageEngine e;
  e.beginScreen(rec);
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
  // From the start at -150 down to -400 there are 250 units, room for about six lines of 38.
  // Twenty lines therefore need three pages or more.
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
  // The page number is drawn when the page is closed, so it is the last text recorded on it. It
  // stands at -450, below the margin the lines have to respect.
  const Recorder::Op* number = texts.back();
  EXPECT_EQ(number->text, QStringLiteral("- 1 -"));
  EXPECT_EQ(number->x, 950);
  EXPECT_EQ(number->y, -450);
  for (const Recorder::Op* t : texts)
    if (t != number) {
      // ruleOffset is negative, so subtracting it raises the position; that raised position is
      // what must not fall below the bottom margin.
      EXPECT_GE(t->y - e.ruleOffset, -400);
    }
  EXPECT_EQ(rec.pages().back().texts().back()->text, QStringLiteral("- %1 -").arg(rec.pages().size()));
  EXPECT_TRUE(rec.finished());
}

TEST(PageEngine, ScreenWaitsAtAFullPageAndStopsAfterAbort) {
  Lister l = Lister::screen(800, 200);
  l.answers = {kNextPage, kAborted};
  l.e.listKind = kAccountPlan;
  l.e.beginScreen(l.rec);
  int drawn = 0;
  for (int i = 0; i < 100; ++i) {
    // Once the list is aborted ensureRoom keeps answering false. The loop runs on to 100 on
    // purpose, so that a line drawn or a wait asked for after the abort would be counted.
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

// The state ends as kAborted even when the list ran to its end, so this value alone does not show
// that somebody broke it off.
TEST(PageEngine, FinishedScreenListWaitsForEndOfList) {
  Lister l = Lister::screen();
  l.e.beginScreen(l.rec);
  l.e.finishScreenList();
  EXPECT_EQ(l.endWaits, 1);
  EXPECT_EQ(l.e.paging, kAborted);
}

// endList also puts linePos back to 1, the position where a screen page starts.
TEST(PageEngine, ButtonsSetPagingState) {
  PageEngine e;
  e.linePos = 300;
  e.nextPage();
  EXPECT_EQ(e.paging, kNextPage);
  e.endList();
  EXPECT_EQ(e.paging, kAborted);
  EXPECT_EQ(e.linePos, 1);
}

struct RuleCase {
  const char* frameLines;
  bool cellRules;
  bool sumBox;
};

class RuleTest : public ::testing::TestWithParam<RuleCase> {};

// Both counts are taken on the same page, so the second includes the first: 7 rules, then 7 + 5 =
// 12 with the sum box.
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
                         ::testing::Values(RuleCase{"1", true, true}, RuleCase{"0", false, false}),
                         [](const auto& info) { return std::string("GrLinie") + info.param.frameLines; });

// With a lineStep of -38 the first vertical runs from -500 - ruleOffset to -538 - ruleOffset.
// Since ruleOffset is negative, both ends lie a little above the plain line positions.
TEST(PageEngine, RulesOfALineSpanFromAboveItsTopToItsBottom) {
  Recorder rec = Recorder::printer();
  PageEngine e;
  e.beginPrinter(rec);
  e.linePos = -500;
  e.drawCellRules();
  const Recorder::Op* first = rec.pages()[0].lines().front();
  EXPECT_EQ(first->x, e.xLeft);
  EXPECT_EQ(first->y, -500 - e.ruleOffset);
  EXPECT_EQ(first->y2, -500 + e.lineStep() - e.ruleOffset);
}

struct MarginCase {
  const char* name;
  ListKind listKind;
  // The expected message shows both margins with the sign turned, so -150 reads Seite-oben=150.
  // The smallest int cannot be used in a case, because its negation would overflow.
  int pageTop;
  int pageBottom;
  const char* refusal;  // empty when the margins are accepted
};

class Margins : public ::testing::TestWithParam<MarginCase> {};

TEST_P(Margins, ThatHoldNoLineAreRefusedBeforeAnythingIsDrawn) {
  const MarginCase& c = GetParam();
  Recorder rec = Recorder::printer();
  PageEngine e;
  e.listKind = c.listKind;
  e.settings.pageTop = c.pageTop;
  e.settings.pageBottom = c.pageBottom;
  if (!*c.refusal) {
    EXPECT_NO_THROW(e.beginPrinter(rec));
    return;
  }
  // Caught by hand and not with EXPECT_THROW, because the error code and the message are checked
  // too.
  try {
    e.beginPrinter(rec);
    FAIL() << "accepted";
  } catch (const print::Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::BadMargins);
    const QString message = QString::fromUtf8(error.what());
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.refusal))) << error.what();
    EXPECT_TRUE(
        message.contains(QStringLiteral("Seite-oben=%1, Seite-unten=%2").arg(-c.pageTop).arg(-c.pageBottom)))
        << error.what();
  }
  // The recorder has a first page from the start; it must still be empty, as the refusal comes
  // before any drawing.
  EXPECT_TRUE(rec.pages()[0].ops.empty());
}

// Beginnings of the two messages. A band of 50 units holds one plan line of 38 but not the
// journal's repeated head, whose four lines alone take 152; a band of 30 holds neither.
const char* const kNoRoom = "Zwischen dem oberen und dem unteren Seitenrand ist kein Platz für eine Zeile";
const char* const kOffTheSheet = "Die Seitenränder liegen außerhalb jeder Seite";

// A base line steps 38 units; the journal repeats two title lines, its column head and the
// carry-over at every page break.
INSTANTIATE_TEST_SUITE_P(
    PageEngine, Margins,
    ::testing::Values(MarginCase{"Defaults", kDayJournal, -150, -2700, ""},
                      MarginCase{"JournalInFiveMillimetres", kDayJournal, -150, -200, kNoRoom},
                      MarginCase{"PlanInFiveMillimetres", kAccountPlan, -150, -200, ""},
                      MarginCase{"PlanInThreeMillimetres", kAccountPlan, -150, -180, kNoRoom},
                      MarginCase{"BottomAboveTop", kAllMovements, -2700, -150, kNoRoom},
                      MarginCase{"NoBand", kAllMovements, -150, -150, kNoRoom},
                      MarginCase{"FarBelowAnySheet", kAllMovements, -150, -200000, kOffTheSheet},
                      MarginCase{"FarAboveAnySheet", kAllMovements, 200000, -2700, kOffTheSheet},
                      MarginCase{"Extremes", kDayJournal, 2147483647, -2147483647, kOffTheSheet}),
    [](const auto& info) { return std::string(info.param.name); });

// Lowers the bottom margin one unit at a time until beginPrinter stops throwing, then prints a
// whole journal with that margin. The limit is found by trying, so the test does not depend on its
// exact value.
TEST(PageEngine, AtTheNarrowestAcceptedMarginsEveryJournalPageHoldsItsHeadAndARow) {
  int bottom = -150;
  for (;; --bottom) {
    Recorder probe = Recorder::printer();
    PageEngine e;
    e.listKind = kDayJournal;
    e.settings.pageBottom = bottom;
    try {
      e.beginPrinter(probe);
      break;
    } catch (const print::Error&) {
    }
  }
  Lister l = Lister::paper(bottom);
  listJournal(l, thirtyEntries(), "1", "30");
  ASSERT_GE(l.pageCount(), 10u);
  int rows = 0;
  for (size_t i = 0; i < l.pageCount(); ++i) {
    const QStringList page = l.page(i);
    EXPECT_TRUE(page[0].startsWith(QStringLiteral("Journal der Pfarrei: "))) << i;
    // All thirty entries carry this date, and head and sum lines do not, so counting it counts the
    // entry rows.
    const int onPage = countRows(page, QStringLiteral("| 10.01.2023 |"));
    EXPECT_GE(onPage, 1) << "page " << i + 1;
    rows += onPage;
  }
  // Together with at least one row per page this shows that no entry is lost or repeated at a
  // break.
  EXPECT_EQ(rows, 30);
}

// A list kind that draws the prepared journal and repeats a head after a page break.
struct ShortScreenCase {
  const char* name;
  ListKind listKind;
};

class ShortScreen : public ::testing::TestWithParam<ShortScreenCase> {};

// The head repeated at a screen page break is taller than the page: each page still shows the
// next entry, and the list comes to its end.
TEST_P(ShortScreen, ShowsEveryEntryOnceAndEnds) {
  Lister l = Lister::screen(800, 24);
  ListInput input;
  const data::Entries journal = thirtyEntries();
  input.journal = prepareJournal(journal, {false, "1", "30"});
  l.draw(GetParam().listKind, smallPlan(), journal, input);
  EXPECT_EQ(countRows(l.all(), QStringLiteral("| 10.01.2023 |")), 30);
  // Fifteen waits for thirty entries allow no more than about two entries to a page, which
  // confirms that the screen really was too short for the head.
  EXPECT_GE(l.pageWaits, 15);
  EXPECT_EQ(l.endWaits, 1);
}

INSTANTIATE_TEST_SUITE_P(PageEngine, ShortScreen,
                         ::testing::Values(ShortScreenCase{"Journal", kDayJournal},
                                           ShortScreenCase{"AllMovements", kAllMovements}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
