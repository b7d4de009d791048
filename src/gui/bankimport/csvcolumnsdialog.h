#pragma once

#include <QByteArray>
#include <QDialog>

#include "core/bankimport/csvstatement.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class QTableWidget;

namespace bankimport {

// "CSV-Spalten zuordnen": which column of a bank's CSV export holds the date, the amount (or
// debit and credit), the counterparty and the texts, with the first lines of the file to look at.
class CsvColumnsDialog : public QDialog {
  Q_OBJECT

 public:
  CsvColumnsDialog(const QByteArray& bytes, const CsvLayout& start, int scale, QWidget* parent = nullptr);

  // The layout as the controls show it.
  CsvLayout layout() const;

  QComboBox* delimiterBox = nullptr;
  QComboBox* encodingBox = nullptr;
  QSpinBox* headerLineBox = nullptr;
  QComboBox* dateBox = nullptr;
  QComboBox* dateFormatBox = nullptr;
  QComboBox* amountBox = nullptr;
  QComboBox* debitBox = nullptr;
  QComboBox* creditBox = nullptr;
  QComboBox* counterpartyBox = nullptr;
  QComboBox* textBox = nullptr;
  QComboBox* moreTextBox = nullptr;
  QComboBox* referenceBox = nullptr;
  QComboBox* ibanBox = nullptr;
  QCheckBox* decimalCommaBox = nullptr;
  QTableWidget* previewTable = nullptr;

 protected:
  void accept() override;

 private:
  // The preview and the column lists after a change of delimiter, encoding or heading line.
  void showPreview();
  QList<QComboBox*> columnBoxes() const;

  QByteArray bytes_;
};

}  // namespace bankimport
