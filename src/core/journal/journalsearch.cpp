/*
 * Searches the journal view one step at a time, leaving the view on the row found. findNext checks
 * the term first, then walks from the current row to the end and from the first row back to its
 * start. found_ links one step to the next: when set, the search begins one row further on, so
 * that the same hit is not reported again at once.
 */
#include "core/journal/journalsearch.h"

#include <cmath>
#include <optional>

#include "core/data/cp1252.h"
#include "core/data/datetext.h"
#include "core/data/journaltable.h"
#include "core/data/tablefields.h"

namespace app {

namespace jf = data::journal;

namespace {

std::optional<int64_t> wholeNumber(const QString& term) {
  bool ok = false;
  const qlonglong value = term.trimmed().toLongLong(&ok);
  return ok ? std::optional<int64_t>(value) : std::nullopt;
}

}  // namespace

QString JournalSearch::badTermMessage(Kind kind) {
  if (kind == Kind::Number) return QStringLiteral("Bitte geben Sie als Nummer eine ganze Zahl ein.");
  return QString::fromUtf8("Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ).");
}

QString JournalSearch::wrappedMessage() {
  return QString::fromUtf8("Das Ende des Journals wurde erreicht; die Suche wurde am Anfang fortgesetzt.");
}

void JournalSearch::restart(dbase::View& journal) {
  found_ = false;
  journal.first();
}

JournalSearch::Result JournalSearch::findNext(dbase::View& journal, Kind kind, const QString& term) {
  std::optional<int64_t> number;
  std::optional<dbase::Date> date;
  if (kind == Kind::Number && !(number = wholeNumber(term))) return Result::BadTerm;
  if (kind == Kind::Date && !(date = data::tryParseDate(term))) return Result::BadTerm;
  const std::string text = data::upperCp1252(data::toCp1252(term));

  // Kept so that a search without a hit can put the view back; 0 means there was no current row.
  const uint32_t origin = journal.hasCurrent() ? journal.recno() : 0;
  if (found_ && journal.hasCurrent()) journal.next();
  // With rows 1 to 5 and the last hit on 3, start is 4: the first loop tests 4 and 5, the second
  // 1, 2 and 3. After a hit on the last row, start is 0 and the first loop is skipped.
  const uint32_t start = journal.hasCurrent() && !journal.eof() ? journal.recno() : 0;
  const auto matches = [&](const dbase::Record& row) {
    switch (kind) {
      case Kind::Number: {
        const std::optional<double> value = row.number(jf::kNummer);
        // The field is read as a double, so it is rounded before the comparison with the whole
        // number.
        return value && std::llround(*value) == *number;
      }
      case Kind::Date: {
        const std::optional<dbase::Date> value = row.date(jf::kDatum);
        // A date matches from that day on, so a day without entries still leads to a later one.
        return value && *value >= *date;
      }
      case Kind::Text:
        break;
    }
    return data::upperCp1252(data::readText(row, jf::kText)).find(text) != std::string::npos;
  };
  for (bool ok = start != 0; ok; ok = journal.next()) {
    if (matches(journal.current())) {
      found_ = true;
      return Result::Found;
    }
  }
  // On from the first row up to the row the search began on.
  for (bool ok = journal.first(); ok && journal.recno() != start; ok = journal.next()) {
    if (matches(journal.current())) {
      found_ = true;
      return Result::FoundAfterWrap;
    }
  }
  if (origin == 0 || !journal.gotoRecord(origin)) journal.first();
  found_ = false;
  return Result::NotFound;
}

}  // namespace app
