#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <optional>
#include <vector>

#include "core/journal/journalorder.h"
#include "dbase/view.h"

namespace app {

// The rows of the journal in the grid's order, for the journal grid: Nr., DATUM, KONTO, KASSA, TEXT,
// "Einnahme / Haben", "Ausgabe / Soll" and the hidden Betrag, EA and EROEFFNUNG.
class JournalModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { Nummer, Datum, Konto, Kassa, Text, Einnahme, Ausgabe, Betrag, Ea, Eroeffnung, ColumnCount };

  using QAbstractTableModel::QAbstractTableModel;

  // Follows table in the given order; null shows nothing.
  void setTable(std::shared_ptr<dbase::Table> table, JournalOrder order);
  // Reads the rows again (after any change).
  void reload();

  int rowOf(uint32_t recno) const;  // -1 when not shown
  uint32_t recnoAt(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::shared_ptr<dbase::Table> table_;
  JournalOrder order_ = JournalOrder::ByNumber;
  std::vector<uint32_t> recnos_;
  std::vector<dbase::Record> rows_;
};

}  // namespace app
