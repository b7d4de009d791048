// The asset statement page (form 2): real estate questions, the ruled table of liquid funds,
// other assets and liabilities on 1 January and 31 December, and the office's block.
#include <optional>

#include "core/data/amount.h"
#include "core/data/cp1252.h"
#include "core/print/rounding.h"
#include "core/statement/balance.h"
#include "core/statement/formlines.h"
#include "core/statement/forms.h"

namespace statement {

namespace {

using namespace detail;
using print::PageEngine;
using print::roundHalfEven;

// Lines that must stand on one sheet: part B's title with the table's head and first row, and
// the office block.
constexpr int kTableStartLines = 7;
constexpr int kOfficeBlockLines = 19;

class AssetPageDrawer {
 public:
  AssetPageDrawer(PageEngine& e, const FormSource& source)
      : e_(e), source_(source), balance_(computeBalance(source.journal, source.plan)) {}

  void draw() {
    e_.surface().setPenWidth(2);
    drawFormHead(e_, source_.title, QStringLiteral("(Formular 2 von 4)"), QStringLiteral("VERMÖGENSSTAND"),
                 1);
    left_ = e_.xLeft + e_.textWidth(QStringLiteral("B. "));
    // Three equal columns from the table's left edge: thirds of the width alone, taken as x,
    // would leave the text column too narrow for "     Summe anderes Vermögen" on paper.
    col1_ = left_ + roundHalfEven((e_.xExpense - left_) / 3.0);
    col2_ = left_ + roundHalfEven(2 * (e_.xExpense - left_) / 3.0);
    indent_ = e_.textWidth(QStringLiteral("A. "));
    // Paper: rules 0.6 mm above the top of the next line. The screen has no room for that in whole
    // pixels (3 pixels up cut the lower edge of the text above): its rules lie on the line
    // boundaries, as the lists' rules do.
    off_ = e_.printing() ? -6 : 0;
    // The page's small step, 0.6 mm or 3 pixels (signed as the coordinates grow): the column heads
    // stand that far from their rules, the double rule's lines that far apart.
    step_ = e_.printing() ? -6 : 3;

    drawRealEstate();
    if (!drawCapital()) return;
    drawOfficeBlock();
  }

 private:
  void rule(int x1, int x2, int y) { e_.surface().line(x1, y, x2, y); }
  // A rule across the table at the current line: the foot of everything drawn so far.
  void tableRule() {
    lastRuleY_ = ruleY();
    rule(left_, e_.xExpense, lastRuleY_);
  }
  void rowRule() {
    advance(e_, 1);
    tableRule();
  }
  int ruleY() const { return e_.linePos - off_; }
  // On paper a part that does not fit on the rest of the sheet begins the next one.
  void keepTogether(int lines) {
    if (e_.printing() && !e_.roomFor(lines)) e_.breakPage();
  }

  void drawRealEstate() {
    advance(e_, 1);
    e_.setBold(true);
    e_.text(e_.xLeft, e_.linePos, QStringLiteral("A. IMMOBILIEN"));
    advance(e_, 2);
    e_.setBold(false);
    e_.text(e_.xLeft, e_.linePos, QStringLiteral("Sind Besitzstands-Veränderungen zu verzeichnen?   "));
    advance(e_, 1);
    e_.text(e_.xLeft, e_.linePos, QStringLiteral("Genehmigung des Bisch. Quendales: "));
    advance(e_, 2);
    rule(e_.xLeft, e_.xExpense, e_.linePos);
    advance(e_, 1);
    rule(e_.xLeft, e_.xExpense, e_.linePos);
    advance(e_, 2);
  }

  // The table head: its top rule, the column heads and the rule below them.
  void drawColumnHeads() {
    tableTop_ = ruleY();
    tableRule();
    const QString year = data::fromCp1252(source_.title.year);
    e_.text(col1_ + step_, e_.linePos, QStringLiteral("     Stand vom 01.01.") + year);
    e_.text(col2_ + step_, e_.linePos, QStringLiteral("     Stand vom 31.12.") + year);
    rowRule();
  }

  // The vertical rules from the table's top down to `bottom`.
  void drawVerticals(int bottom) {
    e_.surface().setPenWidth(2);
    for (int x : {left_, col1_, col2_, e_.xExpense}) e_.surface().line(x, tableTop_, x, bottom);
  }

  // A table whose rows do not fit on the sheet goes on at the top of the next, under its heads
  // again; false once the screen list was aborted. The part left behind is closed at its foot:
  // the verticals end on the rule under its last row instead of running on into the empty rest.
  bool roomForRow() {
    if (e_.roomFor(1)) return true;
    drawVerticals(lastRuleY_);
    if (!e_.breakPage()) return false;
    const bool bold = e_.surface().bold();
    e_.setBold(false);
    drawColumnHeads();
    e_.setBold(bold);
    return true;
  }

  bool sideHead(const QString& caption) {
    e_.setBold(true);
    e_.linePos += halfLine(e_);
    if (!roomForRow()) return false;
    e_.text(left_ + indent_, e_.linePos, caption);
    e_.setBold(false);
    advance(e_, 1);
    e_.linePos += halfLine(e_);
    tableRule();
    return true;
  }

  bool row(const QString& label, const Figure& figure, bool bold = false) {
    return row(label, figure.opening, figure.closing, bold);
  }
  bool row(const QString& label, std::optional<int64_t> opening, std::optional<int64_t> closing,
           bool bold = false) {
    e_.setBold(bold);
    if (!roomForRow()) return false;
    // A long label stops a blank short of the first column's rule; an amount keeps the margin
    // of its column on both sides.
    e_.text(left_ + indent_, e_.linePos, cut(e_, label, col1_ - blank(e_) - (left_ + indent_)));
    if (opening) drawAmount(e_, col2_ - indent_, col1_ + indent_, data::formatAmount(*opening));
    if (closing) drawAmount(e_, e_.xExpense - indent_, col2_ + indent_, data::formatAmount(*closing));
    e_.setBold(false);
    rowRule();
    return true;
  }

  bool groupRows(AccountKind kind, const std::vector<BalanceGroup>& groups) {
    for (const BalanceGroup& g : groups) {
      if (!row(data::fromCp1252(g.label), assetPageFigure(kind, g))) return false;
    }
    return true;
  }

  bool drawAssets() {
    const Balance& b = balance_;
    if (!sideHead(QStringLiteral("I. AKTIVA"))) return false;
    if (!groupRows(AccountKind::Liquid, b.liquid)) return false;
    if (!groupRows(AccountKind::OtherAsset, b.otherAssets)) return false;
    if (!row(QStringLiteral("     Summe Liquidität"), b.liquidTotal)) return false;
    if (!row(QStringLiteral("     Summe anderes Vermögen"), b.otherAssetSum())) return false;
    return row(QStringLiteral("     SUMME AKTIVA"), b.assetPageTotalAssets(), true);
  }

  bool drawLiabilities() {
    const Balance& b = balance_;
    advance(e_, 1);
    if (!sideHead(QStringLiteral("I. PASSIVA"))) return false;
    if (!groupRows(AccountKind::Liability, b.liabilities)) return false;
    if (!row(QStringLiteral("     SUMME PASSIVA"), b.assetPageTotalLiabilities(), true)) return false;
    e_.linePos += halfLine(e_);
    if (!row(QStringLiteral("     AKTIVA - PASSIVA"), b.netWorth(), true)) return false;
    return row(QStringLiteral("     Änderung zum Vorjahr"), std::nullopt, b.changeFromPreviousYear());
  }

  bool drawCapital() {
    e_.setBold(true);
    keepTogether(kTableStartLines);
    if (!e_.ensureRoomOnNewScreenPage()) return false;
    e_.text(e_.xLeft, e_.linePos, QStringLiteral("B. KAPITALIEN"));
    e_.setBold(false);
    advance(e_, 2);
    drawColumnHeads();

    if (!drawAssets() || !drawLiabilities()) return false;
    drawVerticals(ruleY());

    advance(e_, 2);
    e_.surface().setPenWidth(3);
    rule(e_.xLeft, e_.xExpense, e_.linePos);
    rule(e_.xLeft, e_.xExpense, e_.linePos + step_);
    e_.surface().setPenWidth(2);
    return true;
  }

  void drawOfficeBlock() {
    advance(e_, 2);
    keepTogether(kOfficeBlockLines);
    if (!e_.ensureRoomOnNewScreenPage()) return;
    e_.text(e_.xLeft, e_.linePos, QStringLiteral("Dem Bischöflichen Quendal vorbehalten"));
    advance(e_, 2);
    e_.setBold(true);
    e_.text(e_.xLeft, e_.linePos, QStringLiteral("RECHNUNGSERLEDIGUNG"));
    advance(e_, 1);
    const auto labelledFields = [this](const QString& label, const QString& amountLabel) {
      e_.setBold(false);
      e_.text(e_.xLeft, e_.linePos, label);
      e_.setBold(true);
      e_.text(col1_, e_.linePos, amountLabel);
      advance(e_, 1);
      // The width of a sample sets the length of the blank field; the sample is never printed.
      rule(e_.xLeft, e_.xLeft + e_.textWidth(QStringLiteral("AMAMAM 03.03.3333")), ruleY());
      rule(col1_, e_.xExpense, ruleY());
    };
    labelledFields(QStringLiteral("am"), QStringLiteral("Einnahmen:"));
    labelledFields(QStringLiteral("Prot.Nr."), QStringLiteral("Abzüge:"));
    e_.linePos += roundHalfEven(1.5 * e_.lineStep());
    const std::pair<const char*, bool> levies[] = {{"Taxierbar 3%", false},
                                                   {"Taxierbar 4%", false},
                                                   {"Diözesane Abgaben 3%", true},
                                                   {"Diözesane Abgaben 4%", true},
                                                   {"Abgaben insgesamt", true}};
    for (const auto& [label, bold] : levies) {
      e_.setBold(bold);
      e_.text(col1_, e_.linePos, QString::fromUtf8(label));
      advance(e_, 1);
      rule(col1_, e_.xExpense, ruleY());
    }
    rule(col1_, e_.xExpense, e_.linePos);
    e_.setBold(false);
    advance(e_, 2);
    e_.text(e_.xLeft, e_.linePos, QStringLiteral("für die Rechnungsrevision"));
    advance(e_, 3);
    rule(e_.xLeft, col2_, e_.linePos);
  }

  PageEngine& e_;
  const FormSource& source_;
  const Balance balance_;
  int left_ = 0, col1_ = 0, col2_ = 0, indent_ = 0, off_ = 0, step_ = 0, tableTop_ = 0;
  int lastRuleY_ = 0;
};

}  // namespace

void drawAssetStatement(PageEngine& e, const FormSource& source) { AssetPageDrawer(e, source).draw(); }

}  // namespace statement
