/*
 * Puts a finished Overview into two forms: a workbook with a sheet per year and one of findings,
 * and printed pages with the same parts. overviewWorkbook fills cells with numbers, while
 * drawOverview sends text to the page engine, measuring widths and breaking pages as it goes. Both
 * take the order of rows and findings as given and share the column heads and amountsOf. The
 * drawing helpers pass the position on through linePos, and their measurements depend on the font
 * set at the time.
 */
#include "core/office/overviewbook.h"

#include <algorithm>
#include <initializer_list>

#include "core/data/amount.h"
#include "core/statement/formlines.h"

namespace office {

namespace {

using statement::Sheet;
using statement::detail::cut;

// The positions matter: 6 to 11 are the amounts in the order of amountsOf, and 12 is the entry
// count. The workbook column is the position plus one.
const QStringList kRowHeads = {
    QStringLiteral("Code"),
    QStringLiteral("Pfarrei"),
    QStringLiteral("Ort"),
    QStringLiteral("Dekanat"),
    QStringLiteral("E-Mail"),
    QStringLiteral("Übermittelt am"),
    QStringLiteral("Liquidität 1.1."),
    QStringLiteral("Liquidität 31.12."),
    QStringLiteral("Einnahmen"),
    QStringLiteral("Ausgaben"),
    QStringLiteral("Vermögen 1.1."),
    QStringLiteral("Vermögen 31.12."),
    QStringLiteral("Buchungen"),
};
const QStringList kFindingHeads = {
    QStringLiteral("Code"), QStringLiteral("Dekanat"), QStringLiteral("Pfarrei"), QStringLiteral("Ort"),
    QStringLiteral("Jahr"), QStringLiteral("Befund"),  QStringLiteral("Zahlen"),  QStringLiteral("Betrag"),
};

// 123456 cents become 1234.56, a number the sheet can calculate with.
double euro(int64_t cents) { return static_cast<double>(cents) / 100.0; }

QString uploadTime(const UploadSummary& s) {
  return s.uploadedAt.isValid() ? s.uploadedAt.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
}

void heads(Sheet& sheet, const QStringList& names) {
  for (int c = 0; c < names.size(); ++c) sheet.set(1, c + 1, names[c]);
}

// The six amounts of a row in the order of the columns.
std::vector<int64_t> amountsOf(const UploadSummary& s) {
  return {s.liquidity.opening, s.liquidity.closing, s.income,
          s.expense,           s.netWorth.opening,  s.netWorth.closing};
}

// "St. Michael, Lana (Dekanat Meran)"; whatever is known of it.
QString parishText(const QString& parish, const QString& place, const QString& deanery) {
  // Separators are added only after something is there, so a place without a parish does not begin
  // with a comma.
  QString out = parish;
  if (!place.isEmpty()) out += (out.isEmpty() ? QString() : QStringLiteral(", ")) + place;
  if (!deanery.isEmpty())
    out += (out.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("(Dekanat ") + deanery + u')';
  return out.isEmpty() ? QStringLiteral("(Pfarrei unbekannt)") : out;
}

void advance(print::PageEngine& e, int lines = 1) { statement::detail::advance(e, lines); }

// Right edges of the six amount columns and of the entry count, in the row font.
struct Columns {
  int xName = 0;
  int amountRight[6] = {};
  int countRight = 0;
};

// Measures with the font in force, so it must run after title has set the row size.
Columns columnsFor(print::PageEngine& e) {
  Columns c;
  const int gap = e.textWidth(QStringLiteral("   "));
  c.xName = e.xLeft + e.textWidth(QStringLiteral("00000")) + gap;
  c.countRight = e.xExpense;
  int amountWidth = e.textWidth(QStringLiteral("-999.999.999,99"));
  // The heads are bold.
  e.setBold(true);
  const int countWidth = e.textWidth(kRowHeads[12]) + gap;
  // A column is as wide as the wider of its bold head and the sample amount, so neither runs into
  // its neighbour.
  for (int i = 6; i < 12; ++i) amountWidth = std::max(amountWidth, e.textWidth(kRowHeads[i]));
  e.setBold(false);
  amountWidth += gap;
  // Counted from the right: with xExpense 1000, countWidth 100 and amountWidth 120, the last
  // amount ends at 900, the one before at 780 and the first at 300.
  for (int j = 0; j < 6; ++j) c.amountRight[j] = e.xExpense - countWidth - (5 - j) * amountWidth;
  return c;
}

// Leaves the engine at size 9 and not bold, the state in which the columns are measured and the
// rows drawn.
void title(print::PageEngine& e, const QString& text) {
  e.setSize(12);
  e.setBold(true);
  if (e.ensureRoom()) e.text(e.xLeft, e.linePos, text);
  advance(e, 2);
  e.setSize(9);
  e.setBold(false);
}

void rowHead(print::PageEngine& e, const Columns& c) {
  e.setBold(true);
  if (e.ensureRoom()) {
    e.text(e.xLeft, e.linePos, kRowHeads[0]);
    e.text(c.xName, e.linePos, QStringLiteral("Pfarrei, Ort (Dekanat)"));
    e.textRight(e.xExpense, e.linePos, QStringLiteral("E-Mail, übermittelt am"));
  }
  advance(e);
  if (e.ensureRoom()) {
    for (int j = 0; j < 6; ++j) e.textRight(c.amountRight[j], e.linePos, kRowHeads[6 + j]);
    e.textRight(c.countRight, e.linePos, kRowHeads[12]);
  }
  advance(e);
  e.surface().line(e.xLeft, e.linePos, e.xExpense, e.linePos);
  e.linePos += statement::detail::halfLine(e);
  e.setBold(false);
}

void row(print::PageEngine& e, const Columns& c, const UploadSummary& s) {
  if (e.ensureRoom()) {
    e.text(e.xLeft, e.linePos, QString::fromStdString(s.files.code));
    QString right = uploadTime(s);
    if (!s.email.isEmpty()) right = s.email + QStringLiteral("   ") + right;
    e.textRight(e.xExpense, e.linePos, right);
    // What is left for the name between its column and the text on the right, less three blanks; a
    // longer name is cut to fit.
    const int room = e.xExpense - e.textWidth(right + QStringLiteral("   ")) - c.xName;
    e.text(c.xName, e.linePos, cut(e, parishText(s.parish, s.place, s.deanery), room));
  }
  advance(e);
  if (e.ensureRoom()) {
    if (s.hasFigures) {
      const std::vector<int64_t> amounts = amountsOf(s);
      for (int j = 0; j < 6; ++j) e.textRight(c.amountRight[j], e.linePos, data::formatAmount(amounts[j]));
      e.textRight(c.countRight, e.linePos, QString::number(s.entries));
    } else {
      // Says so in words, since zeros would look like real figures.
      e.text(c.xName, e.linePos, QStringLiteral("keine Zahlen: das Journal fehlt oder ist nicht lesbar"));
    }
  }
  advance(e);
  e.linePos += statement::detail::halfLine(e);
}

// The text broken into lines no wider than width, at blanks where it can.
QStringList wrapped(print::PageEngine& e, const QString& text, int width) {
  QStringList lines;
  QString line;
  for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
    const QString longer = line.isEmpty() ? word : line + u' ' + word;
    // A word on an empty line is accepted even when it is too wide; the loop below then splits it.
    if (e.textWidth(longer) <= width || line.isEmpty()) {
      line = longer;
    } else {
      lines << line;
      line = word;
    }
    while (e.textWidth(line) > width && line.size() > 1) {
      const QString head = cut(e, line, width);
      lines << head;
      // Takes away at least one character each time, so the loop ends even if nothing fits the
      // width.
      line = line.mid(std::max<qsizetype>(head.size(), 1));
    }
  }
  if (!line.isEmpty()) lines << line;
  return lines;
}

void findingBlock(print::PageEngine& e, const Columns& c, const Finding& f, bool newUpload) {
  const int indent = e.textWidth(QStringLiteral("   "));
  const QStringList figures = wrapped(e, figuresText(f, data::numberLocale()), e.xExpense - c.xName - indent);
  // Upload head, finding title and figures: a new upload with two lines of figures needs 1 + 1 + 2
  // = 4 lines.
  const int lines = (newUpload ? 1 : 0) + 1 + static_cast<int>(figures.size());
  // A finding stays on one page where it can, and a new page names its upload again.
  if (!e.roomFor(lines)) {
    e.breakPage();
    newUpload = true;
  }
  if (newUpload) {
    e.setBold(true);
    if (e.ensureRoom()) {
      e.text(e.xLeft, e.linePos, QString::fromStdString(f.code));
      const QString year = f.year > 0 ? QStringLiteral("Rechnungsjahr %1").arg(f.year) : QString();
      e.textRight(e.xExpense, e.linePos, year);
      const int room = e.xExpense - e.textWidth(year + QStringLiteral("   ")) - c.xName;
      e.text(c.xName, e.linePos, cut(e, parishText(f.parish, f.place, f.deanery), room));
    }
    e.setBold(false);
    advance(e);
  }
  if (e.ensureRoom()) e.text(c.xName, e.linePos, findingTitle(f.kind));
  advance(e);
  for (const QString& line : figures) {
    if (e.ensureRoom()) e.text(c.xName + indent, e.linePos, line);
    advance(e);
  }
}

}  // namespace

statement::Workbook overviewWorkbook(const Overview& overview) {
  // The workbook's figures are always written in German form, while the printed pages use
  // data::numberLocale().
  const QLocale german(QLocale::German, QLocale::Germany);
  statement::Workbook book;
  for (int year : overview.years) {
    Sheet sheet;
    sheet.name = QString::number(year);
    heads(sheet, kRowHeads);
    int r = 2;
    for (const UploadSummary& s : overview.rows) {
      if (s.year != year) continue;
      const QStringList texts = {
          QString::fromStdString(s.files.code), s.parish, s.place, s.deanery, s.email, uploadTime(s)};
      for (int c = 0; c < texts.size(); ++c) sheet.set(r, c + 1, texts[c]);
      // Without figures the amount cells stay empty and are not filled with zeros.
      if (s.hasFigures) {
        const std::vector<int64_t> amounts = amountsOf(s);
        for (int j = 0; j < 6; ++j) sheet.set(r, 7 + j, euro(amounts[j]));
        sheet.set(r, 13, static_cast<double>(s.entries));
      }
      ++r;
    }
    book.sheets.push_back(std::move(sheet));
  }
  Sheet findings;
  findings.name = QString::fromUtf8(kFindingsSheet);
  heads(findings, kFindingHeads);
  int r = 2;
  for (const Finding& f : overview.findings) {
    findings.set(r, 1, QString::fromStdString(f.code));
    findings.set(r, 2, f.deanery);
    findings.set(r, 3, f.parish);
    findings.set(r, 4, f.place);
    // An unknown year leaves its cell empty, as a missing amount does in column 8.
    if (f.year > 0) findings.set(r, 5, static_cast<double>(f.year));
    findings.set(r, 6, findingTitle(f.kind));
    findings.set(r, 7, figuresText(f, german));
    if (f.amount) findings.set(r, 8, euro(*f.amount));
    ++r;
  }
  book.sheets.push_back(std::move(findings));
  return book;
}

void drawOverview(print::PageEngine& e, const Overview& overview) {
  bool first = true;
  const auto part = [&](const QString& heading) {
    // The first part uses the sheet the engine already stands on; the later ones begin a new
    // sheet. Without years the findings are that first part.
    if (!first) e.newSheet(true);
    first = false;
    title(e, heading);
  };
  for (int year : overview.years) {
    part(QStringLiteral("Übersicht der Übermittlungen - Rechnungsjahr %1").arg(year));
    // Measured after part, whose title call has set the row font.
    const Columns c = columnsFor(e);
    rowHead(e, c);
    bool any = false;
    for (const UploadSummary& s : overview.rows) {
      if (s.year != year) continue;
      any = true;
      // A row's two lines stay together; a new page repeats the column heads.
      if (!e.roomFor(2)) {
        e.breakPage();
        rowHead(e, c);
      }
      row(e, c, s);
    }
    // A year can be listed without a row, when it was asked for and nothing counts for it.
    if (!any && e.ensureRoom()) e.text(e.xLeft, e.linePos, QStringLiteral("Keine Übermittlung."));
  }
  part(QStringLiteral("Befunde"));
  const Columns c = columnsFor(e);
  if (overview.findings.empty() && e.ensureRoom())
    e.text(e.xLeft, e.linePos, QStringLiteral("Keine Befunde."));
  const Finding* previous = nullptr;
  for (const Finding& f : overview.findings) {
    // The findings arrive sorted, so those of one upload are neighbours and a change of code or
    // year marks the next upload.
    const bool newUpload = !previous || previous->code != f.code || previous->year != f.year;
    // The half line of space goes between uploads, not above the first one.
    if (newUpload && previous) e.linePos += statement::detail::halfLine(e);
    findingBlock(e, c, f, newUpload);
    previous = &f;
  }
}

}  // namespace office
