/*
 * Builds the workbook's cells in memory from the journal and the plan. Builder first selects and
 * sorts the records of three sections, then writes each section to the journal and account sheets,
 * and finally fills the carry-over sheet from the balance groups. Row counters and the progress
 * count run on from one section to the next, so the sections must be written in order and a
 * Builder serves a single build. Amounts are added up in whole cents and become Euro numbers when
 * they are put into a cell.
 */
#include "core/statement/workbook.h"

#include <algorithm>
#include <map>
#include <string>

#include "core/data/accountcode.h"
#include "core/data/cp1252.h"
#include "core/data/datetext.h"
#include "core/statement/balance.h"
#include "core/statement/markers.h"

namespace statement {

namespace {

using data::JournalEntry;

// The value of `eroeffnung` that makes a record count as an opening one.
constexpr int kOpeningMark = 2;

// Codes are read without trailing blanks; the balance groups pad them to six characters.
std::string_view withoutTrailingBlanks(std::string_view bytes) {
  while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
  return bytes;
}

QString code(std::string_view bytes) { return data::fromCp1252(withoutTrailingBlanks(bytes)); }

// Codes, dates, markers and texts recur on many rows: each distinct one is converted once, and
// its cells share the one string.
class SharedTexts {
 public:
  // The returned reference stays valid while more texts are added, since map nodes do not move.
  // `std::less<>` lets a view be looked up without building a string first.
  const QString& text(std::string_view bytes) {
    auto found = texts_.find(bytes);
    if (found == texts_.end()) found = texts_.emplace(std::string(bytes), data::fromCp1252(bytes)).first;
    return found->second;
  }
  const QString& code(std::string_view bytes) { return text(withoutTrailingBlanks(bytes)); }
  const QString& number(int n) {
    auto found = numbers_.find(n);
    if (found == numbers_.end()) found = numbers_.emplace(n, QString::number(n)).first;
    return found->second;
  }
  const QString& date(const dbase::Date& d) {
    auto found = dates_.find(d);
    if (found == dates_.end()) found = dates_.emplace(d, data::formatDate(d)).first;
    return found->second;
  }

 private:
  std::map<std::string, QString, std::less<>> texts_;
  std::map<dbase::Date, QString> dates_;
  std::map<int, QString> numbers_;
};

// 470868 cents become 4708.68.
double euro(int64_t cents) { return static_cast<double>(cents) / 100.0; }

struct Section {
  QString label;
  bool (*select)(const JournalEntry&);
  bool byCashAccountToo;  // ordered by COD, then CODD
  bool exchanged;         // "Journal" F and G hold AUSGABE and EINNAHME; nets are AUSGABE - EINNAHME
};

// The cash section has to stand first: build() adds its net but subtracts the others', and
// section() spaces its rows differently. A record can fall into two sections, such as securities
// paid from a cash account, and is then written in both.
const Section kSections[] = {
    {QStringLiteral("KONTOBEWEGUNG"), [](const JournalEntry& r) { return data::isCashAccount(r.codd); }, true,
     false},
    {QStringLiteral("OBLIGATIONEN-WERTPAPIERE"),
     [](const JournalEntry& r) {
       return data::isAccountOfKind(r.cod, data::kAssets) && !data::isCashAccount(r.cod);
     },
     false, true},
    {QStringLiteral("AUFGENOMMENE DARLEHEN"),
     [](const JournalEntry& r) { return data::isAccountOfKind(r.cod, data::kLiabilities); }, false, true},
};

struct Sums {
  int64_t income = 0, expense = 0;
  void add(const JournalEntry& r) {
    income += r.einnahme;
    expense += r.ausgabe;
  }
  int64_t net() const { return income - expense; }
};

class Builder {
 public:
  Builder(const data::Entries& journal, const data::PlanLookup& plan,
          const std::function<void(int, int)>& progress)
      : journal_(journal), plan_(plan), progress_(progress) {}

  Workbook build(const QString& yearText) {
    requireSummable(journal_);
    Workbook book;
    // Sized before the references below are taken; adding a sheet later could leave them dangling.
    book.sheets.resize(4);
    Sheet& parish = book.sheets[0];
    Sheet& carry = book.sheets[1];
    Sheet& entries = book.sheets[2];
    Sheet& accounts = book.sheets[3];
    parish.name = QStringLiteral("Pfarrei");
    carry.name = QStringLiteral("Uebertrag");
    entries.name = QStringLiteral("Journal");
    accounts.name = QStringLiteral("Spezifikationen");

    const data::PlanRecord* header = plan_.headerRecord();
    const QStringList labels = {QStringLiteral("Pfarrei"), QStringLiteral("Ort"), QStringLiteral("Dekanat"),
                                QStringLiteral("Rechnungsjahr")};
    const QStringList values = {header ? data::fromCp1252(header->text) : QString(),
                                header ? data::fromCp1252(header->texth) : QString(),
                                header ? data::fromCp1252(header->texta) : QString(), yearText};
    for (int i = 0; i < 4; ++i) {
      parish.set(i + 1, 1, labels[i]);
      parish.set(i + 1, 2, values[i]);
    }
    heads(entries, {"Nr", "Datum", "Code", "Kassa", "Spezifikation", "Einnahme", "Ausgabe"});
    heads(carry, {"Kassa", "Spezifikation", "Übertrag", "am 31.12"});
    heads(accounts, {"CodeA", "Z", "KontoA", "SummeUK", "SummeHK"});

    std::vector<std::vector<const JournalEntry*>> selections;
    for (const Section& s : kSections) {
      std::vector<const JournalEntry*> rows;
      for (const JournalEntry& r : journal_)
        if (s.select(r)) rows.push_back(&r);
      // Stable, so records with equal keys keep their journal order. Sorting by COD also creates
      // the runs of neighbouring records that section() groups by.
      std::stable_sort(rows.begin(), rows.end(), [&s](const JournalEntry* a, const JournalEntry* b) {
        if (a->cod != b->cod) return a->cod < b->cod;
        return s.byCashAccountToo && a->codd < b->codd;
      });
      // Each selected row is counted twice, once for section() and once for carryOver(). The total
      // is complete before the first report.
      total_ += 2 * static_cast<int>(rows.size());
      selections.push_back(std::move(rows));
    }
    report();

    int64_t worth = 0;
    for (size_t s = 0; s < selections.size(); ++s) {
      const int64_t net = section(static_cast<int>(s) + 1, kSections[s], selections[s], entries, accounts);
      // Securities bought for 1000 from cash give a net of -1000 in both the cash and the asset
      // section: -1000 + 1000 leaves the worth unchanged.
      worth += s == 0 ? net : -net;
    }
    carry.set(2, 6, euro(worth));
    // journalRow_ is the next free row, so the worth goes beside the last row written; at 2 no row
    // has been written yet.
    if (journalRow_ > 2) entries.set(journalRow_ - 1, 9, euro(worth));
    if (lastAccountRow_ > 0) accounts.set(lastAccountRow_, 9, euro(worth));

    carryOver(carry);
    return book;
  }

 private:
  static void heads(Sheet& sheet, std::initializer_list<const char*> names) {
    int column = 1;
    for (const char* name : names) sheet.set(1, column++, QString::fromUtf8(name));
  }

  void report() {
    if (progress_) progress_(done_, total_);
  }

  // Writes one section's journal rows and account breakdown rows; returns its income minus expense
  // over the groups that got a group row.
  int64_t section(int number, const Section& s, const std::vector<const JournalEntry*>& rows, Sheet& entries,
                  Sheet& accounts) {
    const int sign = s.exchanged ? -1 : 1;
    Sums sectionSums;
    size_t i = 0;
    while (i < rows.size()) {
      const std::string key(groupCode(rows[i]->cod));
      // The counter stands one past the last account when another group follows, but on the last
      // account itself when the section has ended. In the first section, a group at row 3 with
      // accounts in rows 4 and 5 leaves it at 6, so the next group row is 7 and row 6 stays blank.
      // A section ending on row 8 is followed by a group row at 10, with row 9 blank.
      const int groupRow = accountRow_ + (number == 1 ? 1 : 2);
      accountRow_ = groupRow + 1;
      Sums group, opening, account;
      for (; i < rows.size() && groupCode(rows[i]->cod) == key; ++i) {
        const JournalEntry& r = *rows[i];
        journalRow(r, s, entries);
        group.add(r);
        account.add(r);
        if (r.eroeffnung == kOpeningMark) opening.add(r);
        // The marker table holds codes without the leading blank, while the plan is asked with the
        // code as stored.
        const std::string bare = r.cod.starts_with(' ') ? r.cod.substr(1) : r.cod;
        accounts.set(accountRow_, 1, shared_.code(r.cod));
        accounts.set(accountRow_, 2, shared_.text(markerOf(bare)));
        accounts.set(accountRow_, 3, shared_.text(plan_.accountText(r.cod)));
        // Written again for each record with the running net, so the account's last record leaves
        // the full amount.
        accounts.set(accountRow_, 4, euro(sign * account.net()));
        accounts.set(accountRow_, 6, s.label);
        lastAccountRow_ = accountRow_;
        // The last record of a selection leaves the row counter on its own row.
        if (i + 1 < rows.size() && rows[i + 1]->cod != r.cod) {
          ++accountRow_;
          account = {};
        }
        ++done_;
        report();
      }
      // The group row stays blank and the account rows remain. Skipping the sums does not alter
      // the returned net, as this group's own is 0. A group with an opening of 200 that was later
      // used up still gets its row, showing 0.
      if (opening.net() == 0 && group.net() == 0) continue;
      sectionSums.income += group.income;
      sectionSums.expense += group.expense;
      // The inner loop has run at least once, so there is a record before `i`, the group's last.
      const std::string& lastCode = rows[i - 1]->cod;
      accounts.set(groupRow, 1, data::fromCp1252(key) + QStringLiteral("00"));
      accounts.set(groupRow, 3, data::fromCp1252(data::upperCp1252(plan_.mainGroupText(lastCode))));
      accounts.set(groupRow, 5, euro(sign * group.net()));
      accounts.set(groupRow, 6, s.label);
    }
    return sectionSums.net();
  }

  void journalRow(const JournalEntry& r, const Section& s, Sheet& entries) {
    const int row = journalRow_++;
    entries.set(row, 1, QString::number(r.nummer));
    entries.set(row, 2, r.datum ? shared_.date(*r.datum) : QString());
    entries.set(row, 3, shared_.code(r.cod));
    entries.set(row, 4, shared_.code(r.codd));
    entries.set(row, 5, shared_.text(r.text));
    // An AUSGABE of 1000 stands in column 7 of a cash row and in column 6 of an exchanged one.
    entries.set(row, 6, euro(s.exchanged ? r.ausgabe : r.einnahme));
    entries.set(row, 7, euro(s.exchanged ? r.einnahme : r.ausgabe));
    entries.set(row, 8, s.label);
    if (r.eroeffnung == kOpeningMark) entries.set(row, 10, QStringLiteral("Eröffnung"));
    // A blank field leaves the cell empty, which keeps it distinct from a stored 0.
    if (!r.eroeffnungBlank) entries.set(row, 12, shared_.number(r.eroeffnung));
  }

  // One row per main group of each kind, none skipped: cash by CODD with their own sign, other
  // assets and liabilities by COD as AUSGABE - EINNAHME.
  void carryOver(Sheet& carry) {
    int row = 2;
    for (AccountKind kind : {AccountKind::Liquid, AccountKind::OtherAsset, AccountKind::Liability}) {
      const int sign = kind == AccountKind::Liquid ? 1 : -1;
      int records = 0;
      for (const BalanceGroup& g : groupsOf(kind, journal_, Grouping::MainGroup)) {
        // The code shown is the group's last, while the text beside it comes from its first.
        carry.set(row, 1, code(g.lastCode));
        carry.set(row, 2, data::fromCp1252(plan_.accountText(g.firstCode)));
        carry.set(row, 3, euro(sign * g.sums.openingNet()));
        carry.set(row, 4, euro(sign * g.sums.closingNet()));
        ++row;
      }
      for (const JournalEntry& r : journal_)
        if (selectedCode(kind, r)) ++records;
      // Progress moves once per kind here, by all of its records together.
      done_ += records;
      report();
    }
  }

  const data::Entries& journal_;
  const data::PlanLookup& plan_;
  // Held by reference, so the function passed in must outlive the builder.
  const std::function<void(int, int)>& progress_;
  SharedTexts shared_;
  int journalRow_ = 2;
  int accountRow_ = 2;
  // 0 until an account row is written, which build() uses to tell whether there is one.
  int lastAccountRow_ = 0;
  int done_ = 0;
  int total_ = 0;
};

}  // namespace

void Sheet::set(int row, int column, CellValue value) {
  if (row < 1 || column < 1) return;
  if (const QString* t = std::get_if<QString>(&value); t && t->isEmpty()) value = std::monostate{};
  // Emptying a cell that does not exist must not grow the sheet: an empty text for row 5 of a
  // sheet with 3 rows leaves 3 rows, while an existing cell is still emptied. The row is tested
  // first because rows[row - 1] may be read only if it exists.
  if (std::holds_alternative<std::monostate>(value) &&
      (static_cast<size_t>(row) > rows.size() || static_cast<size_t>(column) > rows[row - 1].size()))
    return;
  if (rows.size() < static_cast<size_t>(row)) rows.resize(row);
  std::vector<CellValue>& cells = rows[row - 1];
  // A new row is mostly as wide as the one above: one allocation instead of one per doubling.
  if (cells.capacity() == 0 && row > 1) cells.reserve(std::max(static_cast<size_t>(column), rows[row - 2].size()));
  if (cells.size() < static_cast<size_t>(column)) cells.resize(column);
  cells[column - 1] = std::move(value);
}

// Positions outside the stored cells, or below 1, read as empty.
CellValue Sheet::at(int row, int column) const {
  if (row < 1 || column < 1 || static_cast<size_t>(row) > rows.size()) return {};
  const std::vector<CellValue>& cells = rows[row - 1];
  if (static_cast<size_t>(column) > cells.size()) return {};
  return cells[column - 1];
}

// The pointer leads into `sheets` and holds only until that vector changes; it is null for an
// unknown name.
const Sheet* Workbook::sheet(const QString& name) const {
  for (const Sheet& s : sheets)
    if (s.name == name) return &s;
  return nullptr;
}

Workbook buildWorkbook(const data::Entries& journal, const data::PlanLookup& plan, const QString& yearText,
                       const std::function<void(int, int)>& progress) {
  return Builder(journal, plan, progress).build(yearText);
}

}  // namespace statement
