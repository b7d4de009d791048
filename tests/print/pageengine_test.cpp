#include <gtest/gtest.h>

#include "print/pageengine.h"
#include "print/recorder.h"
#include "printtest_support.h"

using namespace print;
using namespace printtest;

namespace {

struct EuroCase {
  int64_t cents;
  const char* text;
};

class EuroTest : public ::testing::TestWithParam<EuroCase> {};

TEST_P(EuroTest, FormatsWithGermanSeparatorsAndNothingForZero) {
  PageEngine e;
  EXPECT_EQ(e.euro(GetParam().cents), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Amounts, EuroTest,
                         ::testing::Values(EuroCase{0, ""}, EuroCase{-123450, "-1.234,50"},
                                           EuroCase{5, "0,05"}, EuroCase{123450, "1.234,50"},
                                           EuroCase{99999999999999, "999.999.999.999,99"},
                                           EuroCase{-10, "-0,10"}));

TEST(PageEngine, ReplicateRepeatsACharacter) {
  EXPECT_EQ(PageEngine::Replicate(u'a', 3), QStringLiteral("aaa"));
  EXPECT_EQ(PageEngine::Replicate(u'a', 0), QString());
}

TEST(PageEngine, PrinterSetUpCalibratesFontAndColumns) {
  Recorder rec = Recorder::printer();
  PageEngine e;
  e.beginPrinter(rec);
  EXPECT_EQ(rec.fontSize(), 9);
  EXPECT_EQ(e.zeile(), -38);  // rnd(-1.2 × em of size 9 in tenths of a millimetre)
  // 15 letters "a" at size 55 measure W; the base size is rnd(10 × 1440 / W).
  rec.setFontSize(55);
  const int w = rec.textWidth(QStringLiteral("aaaaaaaaaaaaaaa"));
  EXPECT_DOUBLE_EQ(e.schriftfaktor, 1440.0 / w);
  EXPECT_LT(e.linienversatz, 0);
  EXPECT_EQ(e.xLinks, 111);
  EXPECT_EQ(e.xAusgaben, 1860);
  EXPECT_EQ(e.xEinnahmen, 1860 - e.betragsbreite);
  EXPECT_EQ(e.xDif, 1860 - 2 * e.betragsbreite);
  EXPECT_EQ(e.zeilenpos, -150);
  EXPECT_EQ(e.blaetterstatus, kDruck);
}

TEST(PageEngine, ALargerFontNumberGivesSmallerType) {
  Recorder a = Recorder::printer();
  Recorder b = Recorder::printer();
  PageEngine ea, eb;
  eb.settings.druckfont = 30;
  ea.beginPrinter(a);
  eb.beginPrinter(b);
  EXPECT_LT(b.fontSize(), a.fontSize());
}

TEST(PageEngine, ScreenSetUpFollowsScreenWidth) {
  Recorder rec = Recorder::screen(1600, 900);
  PageEngine e;
  e.beginScreen(rec);
  EXPECT_GT(e.zeile(), 0);
  EXPECT_EQ(e.xLinks, 2);
  EXPECT_EQ(e.xText, 460);
  EXPECT_EQ(e.xAusgaben, 1600 - 80);
  EXPECT_EQ(e.zeilenpos, 1);
}

TEST(PageEngine, PrinterBreaksThePageWithAPageNumber) {
  Recorder rec = Recorder::printer();
  PageEngine e;
  e.listenart = kAlleBewegungen;
  e.settings.seiteUnten = -400;
  e.beginPrinter(rec);
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(e.contr());
    e.text(e.xLinks, e.zeilenpos, QStringLiteral("Zeile %1").arg(i));
    e.zeilenpos += e.zeile();
  }
  e.endPrinted();
  ASSERT_GE(rec.pages().size(), 3u);
  const auto& first = rec.pages()[0];
  const auto texts = first.texts();
  const Recorder::Op* number = texts.back();
  EXPECT_EQ(number->text, QStringLiteral("- 1 -"));
  EXPECT_EQ(number->x, 950);
  EXPECT_EQ(number->y, -450);
  for (const Recorder::Op* t : texts)
    if (t != number) {
      EXPECT_GE(t->y - e.linienversatz, -400);
    }
  EXPECT_EQ(rec.pages().back().texts().back()->text, QStringLiteral("- %1 -").arg(rec.pages().size()));
  EXPECT_TRUE(rec.finished());
}

TEST(PageEngine, ScreenWaitsAtAFullPageAndStopsAfterAbort) {
  Lister l = Lister::screen(800, 200);
  l.answers = {kWeiter, kAbbruch};
  l.e.listenart = kKontenplan;
  l.e.beginScreen(l.rec);
  int drawn = 0;
  for (int i = 0; i < 100; ++i) {
    if (!l.e.contr()) continue;
    l.e.text(l.e.xLinks, l.e.zeilenpos, QStringLiteral("Zeile"));
    l.e.zeilenpos += l.e.zeile();
    ++drawn;
  }
  EXPECT_EQ(l.pageWaits, 2);
  EXPECT_EQ(l.e.blaetterstatus, kAbbruch);
  EXPECT_LT(drawn, 100);
  l.e.finishScreenList();
  EXPECT_EQ(l.endWaits, 0);  // an aborted list does not wait for "ENDE DER LISTE"
}

TEST(PageEngine, FinishedScreenListWaitsForEndOfList) {
  Lister l = Lister::screen();
  l.e.beginScreen(l.rec);
  l.e.finishScreenList();
  EXPECT_EQ(l.endWaits, 1);
  EXPECT_EQ(l.e.blaetterstatus, kAbbruch);
}

TEST(PageEngine, ButtonsSetPagingState) {
  PageEngine e;
  e.zeilenpos = 300;
  e.Button6Click();
  EXPECT_EQ(e.blaetterstatus, kWeiter);
  e.Button1Click();
  EXPECT_EQ(e.blaetterstatus, kAbbruch);
  EXPECT_EQ(e.zeilenpos, 1);
}

struct RuleCase {
  const char* grLinie;
  bool cellRules;
  bool sumBox;
};

class RuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleTest, FrameLinesFollowGrLinie) {
  Recorder rec = Recorder::printer();
  PageEngine e;
  e.settings.grLinie = GetParam().grLinie;
  e.beginPrinter(rec);
  e.linien();
  EXPECT_EQ(rec.pages()[0].lines().size(), GetParam().cellRules ? 7u : 0u);
  e.liniensumme();
  EXPECT_EQ(rec.pages()[0].lines().size(), (GetParam().cellRules ? 7u : 0u) + (GetParam().sumBox ? 5u : 0u));
}

INSTANTIATE_TEST_SUITE_P(GrLinie, RuleTest,
                         ::testing::Values(RuleCase{"1", true, true}, RuleCase{"0", false, false}));

TEST(PageEngine, RulesOfALineSpanFromAboveItsTopToItsBottom) {
  Recorder rec = Recorder::printer();
  PageEngine e;
  e.beginPrinter(rec);
  e.zeilenpos = -500;
  e.linien();
  const Recorder::Op* first = rec.pages()[0].lines().front();
  EXPECT_EQ(first->x, e.xLinks);
  EXPECT_EQ(first->y, -500 - e.linienversatz);
  EXPECT_EQ(first->y2, -500 + e.zeile() - e.linienversatz);
}

}  // namespace
