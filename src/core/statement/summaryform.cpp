// The summary (form 1) and the account breakdown (form 3): the same six sections and totals, the
// breakdown taking every main group down to its accounts.
#include <functional>

#include "core/data/accountcode.h"
#include "core/data/cp1252.h"
#include "core/statement/balance.h"
#include "core/statement/formlines.h"
#include "core/statement/forms.h"

namespace statement {

namespace {

using namespace detail;
using data::JournalEntry;
using print::PageEngine;

// One block of the form: `select` picks its records, `factor` gives the sign put on both amounts
// of a record before they are summed.
struct Section {
  QString title;
  std::function<bool(const JournalEntry&)> select;
  std::function<int(const JournalEntry&)> factor;
};

// The order is fixed, because drawSection() and drawSectionTotal() tie extra lines and resets to
// positions 1, 3, 4 and 6. A record may belong to several sections. Securities bought for 1000
// (COD the security, CODD the cash account, AUSGABE 1000) lower the running total by 1000 in
// section 4 and, through the factor -1, raise it by 1000 in section 5: liquidity falls, the total
// worth stays.
std::vector<Section> sections(const QString& year) {
  const auto cash = [](const JournalEntry& r) { return data::isCashAccount(r.codd); };
  const auto plus = [](const JournalEntry&) { return 1; };
  const auto minus = [](const JournalEntry&) { return -1; };
  return {
      {QStringLiteral("Kassastand am 01.01.") + year + QStringLiteral(" (Übertrag Vorjahr)"),
       [](const JournalEntry& r) { return r.cod == r.codd; },
       [](const JournalEntry& r) { return data::isCashAccount(r.cod) ? 1 : -1; }},
      {QStringLiteral("Einnahmen"),
       [cash](const JournalEntry& r) { return data::isAccountOfKind(r.cod, data::kIncome) && cash(r); },
       plus},
      {QStringLiteral("Ausgaben"),
       [cash](const JournalEntry& r) { return data::isAccountOfKind(r.cod, data::kExpense) && cash(r); },
       plus},
      {QStringLiteral("Weitere flüssige Mittel"),
       [cash](const JournalEntry& r) {
         return (data::isAccountOfKind(r.cod, data::kAssets) ||
                 data::isAccountOfKind(r.cod, data::kLiabilities)) &&
                cash(r);
       },
       plus},
      {QStringLiteral("AKTIVA (Obligationen, Wertpapieren usw."),
       [](const JournalEntry& r) {
         return data::isAccountOfKind(r.cod, data::kAssets) && !data::isCashAccount(r.cod);
       },
       minus},
      {QStringLiteral("PASSIVA (Aufgenommene Darlehen und Rückstellungen als Verbindlichkeiten)"),
       [](const JournalEntry& r) { return data::isAccountOfKind(r.cod, data::kLiabilities); }, minus},
  };
}

// A code as printed: without its leading blank.
QString shownCode(std::string_view code) {
  return data::fromCp1252(code.starts_with(' ') ? code.substr(1) : code);
}

// The plan holds codes without trailing blanks: a padded group code finds its record unpadded.
std::string_view lookupKey(std::string_view code) {
  while (code.ends_with(' ')) code.remove_suffix(1);
  // Blanks are taken from the end only, so a leading blank remains part of the key.
  return code;
}

// Draws either form. The four sums live in the engine and all receive the same amounts; they
// differ in when they are cleared: subGroupSum after each account, mainGroupSum after each group,
// kindSum with the section's total, totalSum after the totals of sections 1 and 6. The drawer
// holds references to the engine and the source, so both must outlive it.
class SummaryDrawer {
 public:
  SummaryDrawer(PageEngine& e, const FormSource& source, bool breakdown)
      : e_(e), source_(source), breakdown_(breakdown) {}

  void draw() {
    e_.setSize(11);
    e_.setBold(false);
    // Measured once the font size is set; filled() keeps this width free for the amount.
    amountRoom_ = e_.textWidth(QStringLiteral("100.000.000.000"));
    e_.surface().clear();
    const QString year = data::fromCp1252(source_.title.year);
    if (breakdown_)
      drawFormHead(e_, source_.title, QStringLiteral("(Formular 3 von 4)"),
                   QStringLiteral("SPEZIFIZIERUNG DER EINZELNEN GRUPPEN-POSTEN Jahr - ") + year, 2);
    else
      drawFormHead(e_, source_.title, QStringLiteral("(Formular 1 von 4)"),
                   QStringLiteral("Z U S A M M E N F A S S U N G"), 2);
    // The sums belong to the engine and may still hold the figures of a form drawn before.
    e_.totalSum.clear();
    e_.kindSum.clear();
    e_.mainGroupSum.clear();
    e_.subGroupSum.clear();

    // A copy is sorted, so the caller's journal keeps its order. drawSection() finds groups and
    // accounts as runs of neighbouring records and depends on this sorting. The row pointers below
    // point into `ordered`, which must not change once they are taken.
    data::Entries ordered = source_.journal;
    data::sortByCodeDateNumber(ordered, false);
    const std::vector<Section> all = sections(year);
    for (size_t s = 0; s < all.size(); ++s) {
      std::vector<const JournalEntry*> rows;
      for (const JournalEntry& r : ordered)
        if (all[s].select(r)) rows.push_back(&r);
      drawSection(static_cast<int>(s) + 1, all[s], rows);
    }
  }

 private:
  // The text filled with "." up to the room left before the amount; a longer text is cut there.
  QString filled(QString t) {
    // The last dot may pass the room by less than its own width: with room 300, a text of 290 and
    // dots 4 wide the result ends at 302. Widths follow the current font, so the weight has to be
    // set before the call.
    const int room = e_.xIncome - e_.xLeft - amountRoom_;
    t = cut(e_, t, room);
    while (e_.textWidth(t) < room) t += u'.';
    return t;
  }

  // A bold total line: text at the left, the amount on `xRight`, clear of the text's fill.
  void totalLine(const QString& t, const QString& amount, int xRight) {
    if (!e_.ensureRoom()) return;
    e_.text(e_.xLeft, e_.linePos, t);
    drawAmount(e_, xRight, e_.xLeft + e_.textWidth(t) + blank(e_), amount);
  }

  // Walks the rows in nested runs of group, account and record; `i` moves in the innermost loop
  // alone. At each level the total is drawn before its sum is cleared, and that order must stay.
  void drawSection(int number, const Section& section, const std::vector<const JournalEntry*>& rows) {
    advance(e_, 2);
    e_.setBold(true);
    // The title too waits for room: at the foot of a full sheet it would fall below the margin.
    if (e_.ensureRoom()) e_.text(e_.xLeft, e_.linePos, cut(e_, section.title, e_.xExpense - e_.xLeft));
    e_.setBold(false);

    size_t i = 0;
    while (i < rows.size()) {
      const std::string key(groupCode(rows[i]->cod));
      if (breakdown_) {
        advance(e_, 2);
        e_.setBold(true);
        if (e_.ensureRoom())
          e_.text(e_.xLeft, e_.linePos,
                  cut(e_,
                      shownCode(key) + QStringLiteral(" - ") +
                          data::fromCp1252(source_.plan.mainGroupText(lookupKey(key))),
                      e_.xExpense - e_.xLeft));
        e_.setBold(false);
      }
      const JournalEntry* last = rows[i];
      while (i < rows.size() && groupCode(rows[i]->cod) == key) {
        const std::string account = rows[i]->cod;
        for (; i < rows.size() && rows[i]->cod == account; ++i) {
          // The factor applies to both amounts: with -1, an AUSGABE of 500 enters as -500 and so
          // raises the difference by 500.
          const int f = section.factor(*rows[i]);
          for (print::SumPair* sum : {&e_.totalSum, &e_.kindSum, &e_.mainGroupSum, &e_.subGroupSum})
            sum->add(f * rows[i]->einnahme, f * rows[i]->ausgabe);
          last = rows[i];
        }
        if (breakdown_) drawAccountLine(account);
        e_.subGroupSum.clear();
      }
      drawMainGroupTotal(key, *last);
      e_.mainGroupSum.clear();
    }
    drawSectionTotal(number);
    // Since the reset after section 1 the total holds just sections 2 and 3, which makes it income
    // against expense.
    if (number == 3) {
      advance(e_, 1);
      e_.setBold(true);
      totalLine(filled(QStringLiteral("SALDO EINNAHME / AUSGABE")), e_.amountText(e_.totalSum.diff()),
                e_.xExpense);
      e_.setBold(false);
      advance(e_, 2);
    } else if (number == 4) {
      // The total has run on from section 3, so this line covers sections 2 to 4 together.
      e_.setBold(true);
      advance(e_, 2);
      totalLine(filled(QStringLiteral("GESAMTSUMME LIQUIDITÄT")), e_.amountText(e_.totalSum.diff()),
                e_.xExpense);
      e_.setBold(false);
      advance(e_, 2);
    } else if (number == 6) {
      // The amount is turned into text first, because the sum is cleared before the line is drawn.
      const QString amount = e_.amountText(e_.totalSum.diff());
      e_.totalSum.clear();
      e_.setBold(true);
      const QString t = filled(QStringLiteral("GESAMTSUMME VERMÖGEN"));
      advance(e_, 2);
      totalLine(t, amount, e_.xExpense);
      e_.setBold(false);
      advance(e_, 2);
    }
  }

  void drawAccountLine(const std::string& account) {
    // subGroupSum holds this account alone, as drawSection() clears it after each one. An account
    // whose movements cancel out gets no line.
    const int64_t net = e_.subGroupSum.diff();
    if (net == 0) return;
    e_.setBold(false);
    const QString t = filled(shownCode(account) + QStringLiteral(" ") +
                             data::fromCp1252(source_.plan.accountText(account)));
    advance(e_, 1);
    if (!e_.ensureRoom()) return;
    e_.text(e_.xLeft, e_.linePos, t);
    drawAmount(e_, e_.xIncome, e_.xLeft + e_.textWidth(t) + blank(e_), e_.amountText(net));
  }

  void drawMainGroupTotal(const std::string& key, const JournalEntry& last) {
    const int64_t net = e_.mainGroupSum.diff();
    // A group that nets to zero gets no total; its amounts are still in the section's sum, where
    // they do not change the difference.
    if (net == 0) return;
    const QString amount = e_.amountText(net);
    e_.setBold(true);
    if (breakdown_) {
      // Beside the group's last account line, clear of that account's amount.
      if (e_.ensureRoom()) drawAmount(e_, e_.xExpense, e_.xIncome + blank(e_), amount);
    } else {
      const QString t = filled(shownCode(key) + QStringLiteral(" ") +
                               data::fromCp1252(source_.plan.mainGroupText(last.cod)));
      advance(e_, 1);
      totalLine(t, amount, e_.xIncome);
    }
    e_.setBold(false);
  }

  void drawSectionTotal(int number) {
    // A section with a zero sum prints no total and, in the case of section 1, no line of stars
    // either.
    if (e_.kindSum.isZero()) return;
    const QString amount = e_.amountText(e_.kindSum.diff());
    e_.kindSum.clear();
    advance(e_, 1);
    e_.setBold(true);
    const QString t = filled(QStringLiteral("SUMME"));
    advance(e_, 1);
    // The first three sections of the summary set their total on the inner column: section 2 ends
    // at xIncome there, but at xExpense in the breakdown.
    totalLine(t, amount, !breakdown_ && number <= 3 ? e_.xIncome : e_.xExpense);
    e_.setBold(false);
    if (number == 1) {
      advance(e_, 2);
      const int reach = breakdown_ ? e_.xExpense : e_.xIncome;
      QString stars;
      while (e_.textWidth(stars) < reach) stars += QStringLiteral("* ");
      if (e_.ensureRoom()) e_.text(e_.xLeft, e_.linePos, stars);
      // Records of section 1 can match sections 4 to 6 again; if the sums were kept, they would
      // count twice in the later totals.
      e_.totalSum.clear();
      e_.kindSum.clear();
      e_.mainGroupSum.clear();
      e_.subGroupSum.clear();
    }
    advance(e_, 1);
  }

  PageEngine& e_;
  const FormSource& source_;
  bool breakdown_;
  int amountRoom_ = 0;
};

}  // namespace

void drawSummary(PageEngine& e, const FormSource& source) {
  // Runs before draw() clears the surface.
  requireSummable(source.journal);
  SummaryDrawer(e, source, false).draw();
}

void drawAccountBreakdown(PageEngine& e, const FormSource& source) {
  requireSummable(source.journal);
  SummaryDrawer(e, source, true).draw();
}

}  // namespace statement
