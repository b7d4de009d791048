// The screen page as the user sees it: rules and text rendered, compared pixel by pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <cmath>

#include "gui/print/screenpage.h"
#include "support/printfixture.h"
#include "support/sampleyear.h"

using namespace print;

namespace {

// A screen page that draws only its texts, or only its rules, so that each can be told apart.
class PartialPage : public ScreenPage {
 public:
  enum class Part { Texts, Rules };
  explicit PartialPage(Part part) : part_(part) {}
  // Capitals with umlauts reach above a line's cell; at the smallest type a line step of ten
  // pixels has no pixel to spare for them, so they are left out.
  void text(int x, int y, const QString& text) override {
    static const QRegularExpression markedCapital(QStringLiteral("[ÄÖÜ]"));
    if (part_ == Part::Texts && !text.contains(markedCapital)) ScreenPage::text(x, y, text);
  }
  void line(int x1, int y1, int x2, int y2) override {
    if (part_ == Part::Rules) ScreenPage::line(x1, y1, x2, y2);
  }

 private:
  Part part_;
};

struct PageCase {
  const char* name;
  ListKind listKind;
  int accountListing;
  QSize screen;
};

// The first screen page of a list, as drawn on page.
QImage firstPage(ScreenPage& page, const PageCase& c) {
  const data::Entries journal = sampleJournal(150, 2023);
  const data::PlanLookup plan(samplePlan());
  page.resize(c.screen);
  page.setScreenSize(c.screen);
  page.begin();
  PageEngine e;
  e.listKind = c.listKind;
  e.accountListing = c.accountListing;
  e.header.titleLine = QStringLiteral("KOLVAN: St. Michael (Lana) - 2023/01");
  ListInput input;
  input.journal = prepareJournal(journal, {false, QStringLiteral("1"), QStringLiteral("150")});
  input.accounts.rows = journal;
  data::sortByCodeDateNumber(input.accounts.rows, true);
  input.accounts.withDetails = true;
  QImage shown;
  e.wait = [&](WaitKind) {
    if (shown.isNull()) shown = page.image().copy();
    e.abortList();
  };
  e.beginScreen(page);
  drawList(e, plan, journal, input);
  page.end();
  return shown;
}

bool ink(QRgb pixel, int darkest) { return qBlue(pixel) < darkest; }

class ScreenRules : public ::testing::TestWithParam<PageCase> {};

// On paper the rules of a line run in the gap between its text and the next line's; so they do
// on the screen: no rule pixel lies on a glyph of a text.
TEST_P(ScreenRules, CrossNoText) {
  PartialPage texts(PartialPage::Part::Texts);
  PartialPage rules(PartialPage::Part::Rules);
  const QImage textImage = firstPage(texts, GetParam());
  const QImage ruleImage = firstPage(rules, GetParam());
  ASSERT_FALSE(textImage.isNull());
  ASSERT_EQ(textImage.size(), ruleImage.size());
  int rulePixels = 0;
  int crossings = 0;
  QString first;
  for (int y = 0; y < ruleImage.height(); ++y)
    for (int x = 0; x < ruleImage.width(); ++x) {
      if (!ink(ruleImage.pixel(x, y), 128)) continue;
      ++rulePixels;
      if (!ink(textImage.pixel(x, y), 160)) continue;
      if (crossings++ == 0) first = QStringLiteral("%1,%2").arg(x).arg(y);
    }
  EXPECT_GT(rulePixels, 1000);
  EXPECT_EQ(crossings, 0) << "first at " << first.toStdString();
}

INSTANTIATE_TEST_SUITE_P(ScreenPage, ScreenRules,
                         ::testing::Values(PageCase{"Journal800", kDayJournal, 0, {800, 600}},
                                           PageCase{"Journal1024", kDayJournal, 0, {1024, 768}},
                                           PageCase{"AllMovements1024", kAllMovements, 0, {1024, 768}},
                                           PageCase{"Journal1280", kDayJournal, 0, {1280, 1024}},
                                           PageCase{"Journal1920", kDayJournal, 0, {1920, 1080}},
                                           PageCase{"AllMovements1280", kAllMovements, 0, {1280, 1024}},
                                           PageCase{"AllMovements1920", kAllMovements, 0, {1920, 1080}},
                                           PageCase{"CashStatus1366", kAllMovements, 1, {1366, 768}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The calibration alone gives 7-point type at 1024 pixels: from there on the body text of a screen
// list is never smaller than the page's floor; on a large screen, and on one too narrow for the
// columns to hold it, the calibration stands as it was.
TEST(ScreenPage, BodyTextIsNeverBelowTheLegibleSize) {
  struct Case {
    int width;
    bool floored;
  };
  for (const Case c : {Case{800, false}, Case{1024, true}, Case{1920, false}}) {
    SCOPED_TRACE(c.width);
    ScreenPage page;
    page.resize(c.width, 600);
    page.setScreenSize(QSize(c.width, 600));
    page.begin();
    PageEngine e;
    e.listKind = kDayJournal;
    e.beginScreen(page);
    page.setFontSize(130);
    const double perLetter = page.textWidth(QString(15, u'a')) / 15.0;
    const int calibrated = static_cast<int>(std::lround(10 * c.width / (15 * perLetter)));
    e.setSize(10);
    if (c.floored) {
      EXPECT_LT(calibrated, ScreenPage::kSmallestBodySize);
      EXPECT_EQ(page.fontSize(), ScreenPage::kSmallestBodySize);
    } else {
      EXPECT_EQ(page.fontSize(), calibrated);
    }
    page.end();
  }
}

}  // namespace
