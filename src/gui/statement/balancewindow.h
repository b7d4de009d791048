#pragma once

#include <QDialog>
#include <QStringList>
#include <string>
#include <vector>

#include "core/util/programvalues.h"

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

namespace statement {

// "Zusammenfassung": the balance window; the open year's liquid funds, other assets and
// liabilities by main group on 1 January and 31 December, with the totals and the bank balances.
// The grid has 26 rows by design; a year with more groups gets more rows of the same spacing,
// and the window, as high as its rows up to 9/10 of the screen, scrolls when they do not fit.
class BalanceWindow : public QDialog {
  Q_OBJECT

 public:
  // journalPath and planPath: the open year's tables (Datenpfad + Hauptdatei / Kontodatei).
  BalanceWindow(std::string journalPath, std::string planPath, QWidget* parent = nullptr);

  // Recomputes from the tables as they are and rewrites the rows from row 1; a failure of the
  // tables is shown in the error box and leaves the rows as they were.
  void fill();

  int rowCount() const { return static_cast<int>(textLabels_.size()); }
  // The labels of row r (1-based); hidden until written.
  QLabel* textLabel(int row) const;
  QLabel* openingLabel(int row) const;
  QLabel* closingLabel(int row) const;
  // The visible rows as "text | 1 January | 31 December" (hidden cells empty), from row 1 to
  // the last written row.
  QStringList rowTexts() const;

  QScrollArea* scrollArea = nullptr;
  QWidget* grid = nullptr;  // the scrolled area holding headings, rows, rules and the button
  QLabel* captionHeading = nullptr;
  QLabel* openingHeading = nullptr;
  QLabel* closingHeading = nullptr;
  // Rules, each 18 pixels below the top of the row it underlines.
  QFrame* liquidSumRule = nullptr;      // above "SUMME VERFÜGBARE LIQUIDITÄT", number columns
  QFrame* otherAssetSumRule = nullptr;  // above "SUMME ANDERES VERMÖGEN", number columns
  QFrame* totalAssetsRule = nullptr;    // above "SUMME AKTIVA", whole table
  QFrame* liabilitySumRule = nullptr;   // above "SUMME PASSIVA", whole table
  QFrame* netWorthRule = nullptr;       // below "AKTIVA - PASSIVA", whole table
  QPushButton* backButton = nullptr;    // "Zurück"

  // The top of row r in the grid (design positions; rows beyond 26 keep the spacing).
  static int rowTop(int row);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ensureRows(int count);
  void placeRight(QLabel* label, int right, int top);

  std::string journalPath_;
  std::string planPath_;
  bool filled_ = false;
  std::vector<QLabel*> textLabels_;
  std::vector<QLabel*> openingLabels_;
  std::vector<QLabel*> closingLabels_;
  int lastRow_ = 0;
};

// Creates a balance window for the open year, shows it modally and destroys it.
void showBalanceWindow(const util::ProgramValues& values, QWidget* parent = nullptr);

}  // namespace statement
