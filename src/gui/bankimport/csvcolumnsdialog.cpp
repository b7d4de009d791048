/*
 * Lets the user say which column of a CSV file holds the date, the amount, the texts and so on,
 * next to a preview of the records. The constructor builds the controls, has showPreview() fill
 * the column boxes and then selects the columns of the given layout. A change of delimiter,
 * encoding or header line runs showPreview() again, which reads the controls through layout(),
 * splits the bytes anew and refills the boxes. accept() closes the dialog once layout() gives a
 * complete assignment.
 */
#include "gui/bankimport/csvcolumnsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/util/prompter.h"
#include "gui/utilities/accessible.h"
#include "gui/utilities/scalewindow.h"

namespace bankimport {

namespace {

// Columns count from 1, and 0 means none. A box without items also gives 0, which lets layout()
// run before the boxes are filled.
int columnOf(const QComboBox* box) { return box->currentData().toInt(); }

// A column the file does not have falls back to the first entry, "–": column 9 in a file with six
// columns, for example.
void selectColumn(QComboBox* box, int column) {
  const int index = box->findData(column);
  box->setCurrentIndex(index < 0 ? 0 : index);
}

}  // namespace

CsvColumnsDialog::CsvColumnsDialog(const QByteArray& bytes, const CsvLayout& start, int scale, QWidget* parent)
    : QDialog(parent), bytes_(bytes) {
  setObjectName(QStringLiteral("CsvColumnsDialog"));
  setWindowTitle(QStringLiteral("CSV-Spalten zuordnen"));
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(new QLabel(QString::fromUtf8(
      "Wählen Sie, welche Spalte der CSV-Datei was enthält. Die Zuordnung wird für dieses Konto gemerkt.")));

  auto* form = new QFormLayout;
  // The & in a label marks its Alt key; the form layout ties the label to the box, so the key
  // moves the focus there.
  const auto combo = [&](const char* name, const QString& label) {
    auto* box = util::named(new QComboBox, name, label);
    form->addRow(label, box);
    return box;
  };
  delimiterBox = combo("delimiterBox", QStringLiteral("&Trennzeichen"));
  // The item data is the delimiter itself, which layout() reads back; the visible text can change
  // freely.
  delimiterBox->addItem(QStringLiteral("Semikolon ;"), QStringLiteral(";"));
  delimiterBox->addItem(QStringLiteral("Komma ,"), QStringLiteral(","));
  delimiterBox->addItem(QStringLiteral("Tabulator"), QStringLiteral("\t"));
  encodingBox = combo("encodingBox", QStringLiteral("&Zeichensatz"));
  // The order counts here: layout() takes index 1 as UTF-8.
  encodingBox->addItem(QStringLiteral("Windows-1252"));
  encodingBox->addItem(QStringLiteral("UTF-8"));
  headerLineBox = util::named(new QSpinBox, "headerLineBox", QStringLiteral("Zeile der Spaltennamen"));
  headerLineBox->setRange(0, 50);
  headerLineBox->setToolTip(QString::fromUtf8("0, wenn die Datei keine Zeile mit Spaltennamen hat"));
  form->addRow(QStringLiteral("Zeile der Spalten&namen"), headerLineBox);
  dateBox = combo("dateBox", QStringLiteral("&Datum"));
  dateFormatBox = combo("dateFormatBox", QStringLiteral("Datums&format"));
  // The format travels as item data, so the order of the entries does not matter.
  for (CsvDateFormat f : {CsvDateFormat::DayMonthYear, CsvDateFormat::DayMonthShortYear, CsvDateFormat::Iso})
    dateFormatBox->addItem(dateFormatText(f), static_cast<int>(f));
  amountBox = combo("amountBox", QStringLiteral("&Betrag (mit Vorzeichen)"));
  debitBox = combo("debitBox", QStringLiteral("oder &Soll (Ausgabe)"));
  creditBox = combo("creditBox", QStringLiteral("und &Haben (Einnahme)"));
  counterpartyBox = combo("counterpartyBox", QStringLiteral("&Gegenseite (Name)"));
  textBox = combo("textBox", QStringLiteral("&Verwendungszweck"));
  moreTextBox = combo("moreTextBox", QStringLiteral("weiterer &Text"));
  referenceBox = combo("referenceBox", QStringLiteral("&Referenz"));
  ibanBox = combo("ibanBox", QStringLiteral("&IBAN des eigenen Kontos"));
  decimalCommaBox = util::named(new QCheckBox(QStringLiteral("Dezimal&komma (1.234,50)")), "decimalCommaBox",
                                QStringLiteral("Dezimalkomma"));
  form->addRow(QString(), decimalCommaBox);

  previewTable = util::named(new QTableWidget, "previewTable", QStringLiteral("Vorschau"));
  previewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  previewTable->verticalHeader()->setDefaultSectionSize(previewTable->fontMetrics().height() + 4);
  auto* columns = new QHBoxLayout;
  columns->addLayout(form);
  columns->addWidget(previewTable, 1);
  outer->addLayout(columns, 1);

  auto* buttons = new QDialogButtonBox;
  auto* ok = util::named(buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole), "okButton",
                         QStringLiteral("OK"));
  auto* cancel = util::named(buttons->addButton(QStringLiteral("Abb&rechen"), QDialogButtonBox::RejectRole),
                             "cancelButton", QStringLiteral("Abbrechen"));
  ok->setDefault(true);
  Q_UNUSED(cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  outer->addWidget(buttons);

  // The start values go in by dependency: delimiter, encoding and header line decide how the file
  // splits, and the column boxes have no entries to select until showPreview() has run. A
  // delimiter that is not on offer gives -1 from findData() and so becomes the semicolon.
  delimiterBox->setCurrentIndex(std::max(0, delimiterBox->findData(QString(start.delimiter))));
  encodingBox->setCurrentIndex(start.utf8 ? 1 : 0);
  headerLineBox->setValue(start.headerLine);
  showPreview();
  selectColumn(dateBox, start.dateColumn);
  dateFormatBox->setCurrentIndex(std::max(0, dateFormatBox->findData(static_cast<int>(start.dateFormat))));
  selectColumn(amountBox, start.amountColumn);
  selectColumn(debitBox, start.debitColumn);
  selectColumn(creditBox, start.creditColumn);
  selectColumn(counterpartyBox, start.counterpartyColumn);
  // value() gives 0 for a missing list element, which selects "–".
  selectColumn(textBox, start.textColumns.value(0));
  selectColumn(moreTextBox, start.textColumns.value(1));
  selectColumn(referenceBox, start.referenceColumn);
  selectColumn(ibanBox, start.ibanColumn);
  decimalCommaBox->setChecked(start.decimalComma);
  // Connected after the start values are set, so that setting them does not rebuild the preview
  // each time.
  for (QComboBox* box : {delimiterBox, encodingBox})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { showPreview(); });
  connect(headerLineBox, &QSpinBox::valueChanged, this, [this] { showPreview(); });

  resize(1000, 560);
  util::scaleWindow(*this, scale);
}

// The boxes whose entries are the file's columns. A new column box must be listed here, or it
// stays empty and reads as 0; dateFormatBox is left out because its entries are fixed.
QList<QComboBox*> CsvColumnsDialog::columnBoxes() const {
  return {dateBox, amountBox, debitBox, creditBox, counterpartyBox, textBox, moreTextBox, referenceBox, ibanBox};
}

void CsvColumnsDialog::showPreview() {
  const CsvLayout current = layout();
  const std::vector<QStringList> records = previewCsv(bytes_, current);
  int width = 0;
  // Records may differ in length; the longest sets the width, and shorter ones leave their last
  // cells empty.
  for (const QStringList& r : records) width = std::max(width, static_cast<int>(r.size()));
  // The header line counts from 1, the records from 0. With 0, or a line past the previewed
  // records, there are no names and the boxes show plain numbers.
  const QStringList names = current.headerLine > 0 && static_cast<size_t>(current.headerLine) <= records.size()
                                ? records[static_cast<size_t>(current.headerLine - 1)]
                                : QStringList();
  previewTable->clear();
  previewTable->setColumnCount(width);
  previewTable->setRowCount(static_cast<int>(records.size()));
  QStringList headers;
  // The same numbers stand in the column boxes, so a box entry can be matched to the preview.
  for (int c = 1; c <= width; ++c) headers << QString::number(c);
  previewTable->setHorizontalHeaderLabels(headers);
  for (int r = 0; r < static_cast<int>(records.size()); ++r)
    for (int c = 0; c < records[static_cast<size_t>(r)].size(); ++c)
      previewTable->setItem(r, c, new QTableWidgetItem(records[static_cast<size_t>(r)][c]));
  for (QComboBox* box : columnBoxes()) {
    // Read before clear(), which loses the selection. If the new split has fewer columns, the
    // choice drops to "–" and does not return by itself: column 5 is gone after a delimiter that
    // yields one column.
    const int chosen = box->count() ? columnOf(box) : 0;
    box->clear();
    box->addItem(QString::fromUtf8("–"), 0);
    for (int c = 1; c <= width; ++c) {
      const QString name = c <= names.size() ? names[c - 1].trimmed() : QString();
      // Gives "3: Betrag" for a named column and "Spalte 3" for a nameless one. The name is put in
      // last, so a percent sign in it is not taken for a placeholder.
      box->addItem(name.isEmpty() ? QStringLiteral("Spalte %1").arg(c) : QStringLiteral("%1: %2").arg(c).arg(name), c);
    }
    selectColumn(box, chosen);
  }
}

CsvLayout CsvColumnsDialog::layout() const {
  CsvLayout l;
  const QString delimiter = delimiterBox->currentData().toString();
  l.delimiter = delimiter.isEmpty() ? QChar(u';') : delimiter.front();
  l.utf8 = encodingBox->currentIndex() == 1;
  l.headerLine = headerLineBox->value();
  l.dateColumn = columnOf(dateBox);
  l.dateFormat = static_cast<CsvDateFormat>(dateFormatBox->currentData().toInt());
  l.amountColumn = columnOf(amountBox);
  // A signed amount column takes precedence: debit and credit are then left at their defaults,
  // whatever their boxes show.
  if (l.amountColumn == 0) {
    l.debitColumn = columnOf(debitBox);
    l.creditColumn = columnOf(creditBox);
  }
  l.counterpartyColumn = columnOf(counterpartyBox);
  // Unset boxes are skipped, so a column chosen just in moreTextBox becomes the first text column
  // and appears in textBox when this layout is opened again.
  for (QComboBox* box : {textBox, moreTextBox})
    if (columnOf(box) > 0) l.textColumns << columnOf(box);
  l.referenceColumn = columnOf(referenceBox);
  l.ibanColumn = columnOf(ibanBox);
  l.decimalComma = decimalCommaBox->isChecked();
  return l;
}

// Stands in for the base class's accept(), which the OK button reaches through the connected
// signal. An incomplete assignment shows a message and returns, leaving the dialog open with its
// choices.
void CsvColumnsDialog::accept() {
  if (!layout().complete()) {
    util::prompter().showMessage(
        QString::fromUtf8("Wählen Sie die Spalte mit dem Datum und die mit dem Betrag (oder Soll und Haben)."));
    return;
  }
  QDialog::accept();
}

}  // namespace bankimport
