/*
 * Serves the journal grid from rows held in memory, filled by reload and shown until the next one.
 * setTable keeps the table and the order, then reloads; reload walks a temporary view in that
 * order and fills recnos_ and rows_ in step, so one index means the same grid row in both. data
 * decodes the held record at each call, so a change in the table shows after another reload. rowOf
 * and recnoAt translate between grid rows and record numbers.
 */
#include "core/journal/journalmodel.h"

#include "core/data/amount.h"
#include "core/data/cp1252.h"
#include "core/data/datetext.h"
#include "core/data/journaltable.h"

namespace app {

void JournalModel::setTable(std::shared_ptr<dbase::Table> table, JournalOrder order) {
  table_ = std::move(table);
  order_ = order;
  reload();
}

// Both lists must change between the two reset calls, since attached grids drop their indexes
// there and ask for the rows afresh. Without a table the lists stay empty.
void JournalModel::reload() {
  beginResetModel();
  recnos_.clear();
  rows_.clear();
  if (table_) {
    dbase::View view(table_);
    applyOrder(view, order_);
    for (bool ok = view.first(); ok; ok = view.next()) {
      recnos_.push_back(view.recno());
      rows_.push_back(view.current());
    }
  }
  endResetModel();
}

// A linear search, because recnos_ follows the grid's order and is not sorted by record number.
int JournalModel::rowOf(uint32_t recno) const {
  for (size_t i = 0; i < recnos_.size(); ++i) {
    if (recnos_[i] == recno) return static_cast<int>(i);
  }
  return -1;
}

uint32_t JournalModel::recnoAt(int row) const {
  // 0 stands for no record, so callers must test for it before they go to the row.
  return row >= 0 && static_cast<size_t>(row) < recnos_.size() ? recnos_[static_cast<size_t>(row)] : 0;
}

int JournalModel::rowCount(const QModelIndex& parent) const {
  // A table model has no child rows, so a valid parent gives 0.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int JournalModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant JournalModel::data(const QModelIndex& index, int role) const {
  // A valid index has no negative row, so the cast keeps its value.
  if (!index.isValid() || static_cast<size_t>(index.row()) >= rows_.size()) return {};
  const data::JournalEntry entry = data::readJournalEntry(rows_[static_cast<size_t>(index.row())]);
  if (role == Qt::TextAlignmentRole) {
    const bool right = index.column() == Nummer || index.column() == Einnahme || index.column() == Ausgabe ||
                       index.column() == Betrag;
    return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
  }
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  switch (index.column()) {
    case Nummer:
      return QString::number(entry.nummer);
    case Datum:
      return data::formatDate(entry.datum);
    case Konto:
      return data::fromCp1252(entry.cod);
    case Kassa:
      return data::fromCp1252(entry.codd);
    case Text:
      return data::fromCp1252(entry.text);
    case Einnahme:
      return data::formatGridAmount(entry.einnahme);
    case Ausgabe:
      return data::formatGridAmount(entry.ausgabe);
    case Betrag:
      // An entry without an amount leaves the cell empty instead of showing a zero.
      return entry.amount() ? data::formatGridAmount(*entry.amount()) : QString();
    case Ea:
      return QString::number(entry.ea);
    case Eroeffnung:
      return QString::number(entry.eroeffnung);
    default:
      break;
  }
  return {};
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case Nummer:
      return QStringLiteral("Nr.");
    case Datum:
      return QStringLiteral("DATUM");
    case Konto:
      return QStringLiteral("KONTO");
    case Kassa:
      return QStringLiteral("KASSA");
    case Text:
      return QStringLiteral("TEXT");
    case Einnahme:
      return QStringLiteral("Einnahme / Haben");
    case Ausgabe:
      return QStringLiteral("Ausgabe / Soll");
    case Betrag:
      return QStringLiteral("Betrag");
    case Ea:
      return QStringLiteral("EA");
    case Eroeffnung:
      return QStringLiteral("EROEFFNUNG");
    default:
      break;
  }
  return {};
}

}  // namespace app
