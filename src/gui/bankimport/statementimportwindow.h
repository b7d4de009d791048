#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bankimport/statementimport.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace app {
class AccountChoiceWindow;
class MainWindow;
}  // namespace app

namespace bankimport {

// "Kontoauszug einlesen": the bookings of a bank statement as proposed entries of the open year;
// the treasurer checks them, changes account codes (typed, or with the account choice window),
// drops lines and confirms, and only then are they appended, all of them or none.
class StatementImportWindow : public QDialog {
  Q_OBJECT

 public:
  // The main window has closed its journal view; the account choice window works on a scratch
  // entry of the main window's views while it chooses a proposal's account.
  StatementImportWindow(app::MainWindow& main, app::AccountChoiceWindow& accountChoice);
  ~StatementImportWindow() override;

  // Reads a statement file and shows its proposals; a German message when it cannot.
  void openFile(const QString& path);
  // "&Datei öffnen …": the file dialog, then openFile.
  void chooseFile();
  // "&Spalten …": the CSV column dialog for the file shown.
  bool editCsvColumns();
  // The account of the current line: the typed code, or the account choice window.
  void commitTypedAccount();
  // The account choice window for the current line, starting from typed (a code not in the plan)
  // or the line's account.
  void chooseAccount(const std::string& typed = {});
  void dropLine();
  // "Über&nehmen": appends every new line; true when they were appended.
  bool confirm();

  const std::vector<Proposal>& proposals() const { return proposals_; }
  bool appended() const { return appended_; }

  QLabel* fileLabel = nullptr;
  QPushButton* openFileButton = nullptr;
  QPushButton* csvColumnsButton = nullptr;
  QLabel* bankAccountLabel = nullptr;
  QLineEdit* cashInput = nullptr;
  QLabel* cashTextLabel = nullptr;
  QTableWidget* proposalTable = nullptr;
  QLineEdit* accountInput = nullptr;
  QLabel* accountTextLabel = nullptr;
  QPushButton* chooseAccountButton = nullptr;
  QPushButton* dropLineButton = nullptr;
  QLabel* statusLabel = nullptr;
  QPushButton* confirmButton = nullptr;
  QPushButton* cancelButton = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Proposals from the statements read, with the cash code typed or remembered.
  void propose();
  void fillTable();
  void showRow(int row);
  void showStatus();
  void setAccount(int row, const std::string& account);
  void commitTypedCash();
  int currentRow() const;
  QString accountText(const std::string& code) const;

  app::MainWindow& main_;
  app::AccountChoiceWindow& accountChoice_;
  std::unique_ptr<ImportYear> year_;
  StatementFile file_;
  std::string cashCode_;  // typed for this file; empty: each account's remembered one
  std::vector<std::string> cashCodes_;
  std::vector<Proposal> proposals_;
  bool appended_ = false;
};

// Opens the window for the main window's open year: the main window's journal view is closed
// meanwhile and opened again afterwards on its last entry.
void importStatement(app::MainWindow& main, app::AccountChoiceWindow& accountChoice);

}  // namespace bankimport
