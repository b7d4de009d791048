/*
 * Turns a bank statement file into proposed journal entries, lets the user correct them in a table
 * and hands them to the open year in one append. Control runs from openFile through propose, which
 * settles a cash code for each statement, to fillTable; confirm later collects the proposals that
 * are new and complete. Table rows and proposals_ share one index, and cashCodes_ runs parallel to
 * file_.statements, so each pair has to change together. importStatement wraps the modal window:
 * it closes the main window's journal first and opens it again afterwards, because choosing an
 * account borrows those views for a scratch journal.
 */
#include "gui/bankimport/statementimportwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "core/bankimport/error.h"
#include "core/data/accountcode.h"
#include "core/data/amount.h"
#include "core/data/cp1252.h"
#include "core/data/datetext.h"
#include "core/data/journaltable.h"
#include "core/data/tablefields.h"
#include "core/data/yeardata.h"
#include "core/util/prompter.h"
#include "dbase/paths.h"
#include "gui/bankimport/csvcolumnsdialog.h"
#include "gui/main/accountchoicewindow.h"
#include "gui/main/mainwindow.h"
#include "gui/utilities/accessible.h"
#include "gui/utilities/modal.h"
#include "gui/utilities/scalewindow.h"
#include "gui/utilities/waitcursor.h"

namespace bankimport {

namespace {

// The order is that of the header labels in the constructor and of the cells array in fillTable. A
// new column has to go into all three, and the column count 7 there has to grow with it.
enum Column { DateColumn, AccountColumn, CashColumn, AmountColumn, DirectionColumn, TextColumn, NoteColumn };

// QDialog makes its push buttons auto-default, so Enter in an edit could click one of them. Here
// Enter confirms a typed code, see eventFilter.
QPushButton* button(const char* name, const char* caption) {
  auto* b = util::captioned<QPushButton>(name, caption);
  b->setAutoDefault(false);
  return b;
}

// A code edit as the entry has it: the user types the kind letter and four digits.
QLineEdit* codeEdit(const char* name, const QString& caption) {
  auto* edit = util::named(new QLineEdit, name, caption);
  // The > turns the letter to upper case, and the blank after the semicolon stands in unfilled
  // places, which typedCode takes out again.
  edit->setInputMask(QStringLiteral(">A-00-00; "));
  return edit;
}

// The five typed characters of a code edit ("A0101" from "A-01-01").
std::string typedCode(const QLineEdit* edit) {
  QString text = edit->text();
  // The mask's hyphens are in text() even when nothing was typed, so they have to go before an
  // empty text can mean "no code".
  text.remove(u'-').remove(u' ');
  return text.isEmpty() ? std::string() : data::codeFromEditText(data::toCp1252(text));
}

// Focuses a code edit ready to be typed over from its start.
void focusCode(QLineEdit* edit) {
  edit->setFocus();
  edit->setCursorPosition(0);
  edit->selectAll();
}

// The code as the table and messages show it. An empty code, as on a line without an account,
// stays an empty text and does not reach displayCode.
QString shown(const std::string& code) {
  return code.empty() ? QString() : data::fromCp1252(data::displayCode(code));
}

}  // namespace

// year_ is made before the widgets because fillTable at the end already asks it for the plan and
// the year. Whatever ImportYear throws here leaves the constructor and is shown by
// importStatement.
StatementImportWindow::StatementImportWindow(app::MainWindow& main, app::AccountChoiceWindow& accountChoice)
    : QDialog(&main), main_(main), accountChoice_(accountChoice) {
  const util::ProgramValues& values = main.values();
  year_ = std::make_unique<ImportYear>(values.dataFolder, values.journalFile, values.planFile);
  setObjectName(QStringLiteral("StatementImportWindow"));
  setWindowTitle(QStringLiteral("Kontoauszug einlesen"));
  auto* outer = new QVBoxLayout(this);

  auto* fileRow = new QHBoxLayout;
  fileLabel = util::named(new QLabel(QString::fromUtf8("Noch kein Kontoauszug gewählt.")), "fileLabel",
                          QStringLiteral("Datei"));
  openFileButton = button("openFileButton", "&Datei öffnen …");
  openFileButton->setToolTip(
      QString::fromUtf8("Kontoauszug der Bank: camt-Datei (.xml), mehrere in einer .zip, oder CSV-Datei"));
  csvColumnsButton = button("csvColumnsButton", "&Spalten …");
  csvColumnsButton->setToolTip(QString::fromUtf8("Welche Spalte der CSV-Datei was enthält"));
  // Shown by openFile only once a CSV file has been read; the other formats have no columns to
  // assign.
  csvColumnsButton->hide();
  fileRow->addWidget(new QLabel(QStringLiteral("Datei:")));
  fileRow->addWidget(fileLabel, 1);
  fileRow->addWidget(openFileButton);
  fileRow->addWidget(csvColumnsButton);
  outer->addLayout(fileRow);

  auto* cashRow = new QHBoxLayout;
  bankAccountLabel = util::named(new QLabel, "bankAccountLabel", QStringLiteral("Bankkonto"));
  cashInput = codeEdit("cashInput", QStringLiteral("Kassa"));
  cashInput->setToolTip(QString::fromUtf8("Die Kassa (z. B. C0201), auf die dieses Bankkonto gebucht wird"));
  // Measured with W, a wide letter, so that codes with a narrower kind letter fit as well.
  cashInput->setMaximumWidth(cashInput->fontMetrics().horizontalAdvance(QStringLiteral("W-00-00")) + 24);
  auto* cashLabel = new QLabel(QStringLiteral("K&assa"));
  cashLabel->setBuddy(cashInput);
  cashTextLabel = util::named(new QLabel, "cashTextLabel", QStringLiteral("Kassa-Beschreibung"));
  cashRow->addWidget(bankAccountLabel);
  cashRow->addSpacing(20);
  cashRow->addWidget(cashLabel);
  cashRow->addWidget(cashInput);
  cashRow->addWidget(cashTextLabel, 1);
  outer->addLayout(cashRow);

  proposalTable = util::named(new QTableWidget(0, 7), "proposalTable", QStringLiteral("Buchungen"));
  proposalTable->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Konto"),
                                            QStringLiteral("Kassa"), QStringLiteral("Betrag"),
                                            QStringLiteral("E/A"), QStringLiteral("Text"),
                                            QStringLiteral("Hinweis")});
  proposalTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  proposalTable->setSelectionMode(QAbstractItemView::SingleSelection);
  // The cells only display proposals_. A change of account goes through setAccount, which keeps
  // the two alike.
  proposalTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With this off, Tab leaves the table for the next control instead of walking through the cells.
  proposalTable->setTabKeyNavigation(false);
  proposalTable->verticalHeader()->hide();
  proposalTable->verticalHeader()->setDefaultSectionSize(proposalTable->fontMetrics().height() + 6);
  proposalTable->horizontalHeader()->setSectionResizeMode(TextColumn, QHeaderView::Stretch);
  // The table and both code edits send their keys through eventFilter, which gives Enter and
  // Delete their meaning here.
  proposalTable->installEventFilter(this);
  outer->addWidget(proposalTable, 1);

  auto* accountRow = new QHBoxLayout;
  accountInput = codeEdit("accountInput", QStringLiteral("Konto"));
  accountInput->setToolTip(QString::fromUtf8("Geben Sie den 5-stelligen Konto-Code ein"));
  accountInput->setMaximumWidth(cashInput->maximumWidth());
  accountInput->installEventFilter(this);
  cashInput->installEventFilter(this);
  auto* accountLabel = new QLabel(QStringLiteral("K&onto"));
  accountLabel->setBuddy(accountInput);
  accountTextLabel = util::named(new QLabel, "accountTextLabel", QStringLiteral("Konto-Beschreibung"));
  chooseAccountButton = button("chooseAccountButton", "Konto &wählen …");
  chooseAccountButton->setToolTip(QStringLiteral("Das Konto im Kontenwahlfenster wählen"));
  dropLineButton = button("dropLineButton", "Zeile ent&fernen");
  dropLineButton->setToolTip(QString::fromUtf8("Diese Buchung nicht übernehmen (auch mit der Taste Entf)"));
  accountRow->addWidget(accountLabel);
  accountRow->addWidget(accountInput);
  accountRow->addWidget(accountTextLabel, 1);
  accountRow->addWidget(chooseAccountButton);
  accountRow->addWidget(dropLineButton);
  outer->addLayout(accountRow);

  auto* bottom = new QHBoxLayout;
  statusLabel = util::named(new QLabel, "statusLabel", QStringLiteral("Stand"));
  statusLabel->setWordWrap(true);
  confirmButton = button("confirmButton", "Über&nehmen");
  confirmButton->setToolTip(QString::fromUtf8("Alle aufgelisteten neuen Buchungen in das Journal übernehmen"));
  cancelButton = button("cancelButton", "Abb&rechen");
  cancelButton->setToolTip(QString::fromUtf8("Schließen, ohne etwas zu übernehmen"));
  bottom->addWidget(statusLabel, 1);
  bottom->addWidget(confirmButton);
  bottom->addWidget(cancelButton);
  outer->addLayout(bottom);

  connect(openFileButton, &QPushButton::clicked, this, [this] { chooseFile(); });
  connect(csvColumnsButton, &QPushButton::clicked, this, [this] { editCsvColumns(); });
  // Called without a code, so the choice starts from the line's own account.
  connect(chooseAccountButton, &QPushButton::clicked, this, [this] { chooseAccount(); });
  connect(dropLineButton, &QPushButton::clicked, this, [this] { dropLine(); });
  connect(confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
  // This refills the account edit at every change of cell, so a code typed but not confirmed with
  // Enter is replaced by the line's stored one.
  connect(proposalTable, &QTableWidget::currentCellChanged, this, [this](int row) { showRow(row); });

  resize(1100, 650);
  util::scaleWindow(*this, values.scale);
  // With no proposals yet this shows the hint to open a file and disables the buttons that need a
  // line.
  fillTable();
}

StatementImportWindow::~StatementImportWindow() = default;

// Measured against proposals_ and not the table, since the two differ in length for a moment while
// lines are cleared or dropped. -1 means no usable line, and callers test for it before they
// index.
int StatementImportWindow::currentRow() const {
  const int row = proposalTable->currentRow();
  return row >= 0 && row < static_cast<int>(proposals_.size()) ? row : -1;
}

// Group text and account text of a code from the plan. An empty or unknown code gives an empty
// string, so callers need no check of their own.
QString StatementImportWindow::accountText(const std::string& code) const {
  const data::PlanRecord* record = code.empty() ? nullptr : year_->plan().find(code);
  if (!record) return {};
  return data::fromCp1252(data::upperCp1252(record->texth)) + QStringLiteral(" -> ") + data::fromCp1252(record->text);
}

void StatementImportWindow::chooseFile() {
  // The dialog starts in the folder of the file shown, or in the home folder when there is none. A
  // cancelled dialog leaves the current file and its proposals alone.
  const std::optional<QString> path = util::prompter().openFileName(
      QStringLiteral("Kontoauszug einlesen"), file_.path.isEmpty() ? QDir::homePath() : QFileInfo(file_.path).path(),
      QString::fromUtf8("Kontoauszüge (*.xml *.XML *.zip *.ZIP *.csv *.CSV *.txt *.TXT);;Alle Dateien (*)"));
  if (path && !path->isEmpty()) openFile(*path);
}

void StatementImportWindow::openFile(const QString& path) {
  try {
    // Lives only in the try block, so it is gone before the handler shows its message.
    util::WaitCursor wait;
    file_ = year_->read(path, cashCode_);
  } catch (const std::exception& e) {
    // When read throws, the assignment has not happened and file_ still holds the earlier file.
    // Emptying it together with the proposals keeps confirm from appending lines of a file the
    // user has already left.
    file_ = StatementFile{};
    proposals_.clear();
    fillTable();
    fileLabel->setText(QString::fromUtf8("Noch kein Kontoauszug gewählt."));
    util::prompter().showError(QString::fromUtf8(e.what()));
    return;
  }
  fileLabel->setText(QDir::toNativeSeparators(path));
  csvColumnsButton->setVisible(file_.csv);
  // Without a layout there is nothing to propose from. The earlier file's lines are cleared before
  // the column dialog opens, and editCsvColumns reads the file again and calls propose itself,
  // hence the return below.
  if (file_.csv && !file_.layout) {
    proposals_.clear();
    fillTable();
    if (!editCsvColumns())
      statusLabel->setText(QString::fromUtf8("Die Spalten der CSV-Datei sind nicht zugeordnet („Spalten …“)."));
    return;
  }
  propose();
}

// True says that the file was read with the accepted layout, not that proposals exist: propose may
// still have stopped to ask for a cash code.
bool StatementImportWindow::editCsvColumns() {
  if (!file_.csv) return false;
  // The dialog starts with the layout in use, else the detected one, else an empty one. In the
  // last case at least the encoding is judged from the bytes, so that the preview has a fitting
  // start.
  CsvLayout start = file_.layout.value_or(detectCsvLayout(file_.csvBytes).value_or(CsvLayout{}));
  if (!file_.layout && !detectCsvLayout(file_.csvBytes)) start.utf8 = looksLikeUtf8(file_.csvBytes);
  CsvColumnsDialog dialog(file_.csvBytes, start, main_.values().scale, this);
  const int result = util::execModal(dialog);
  activateWindow();  // back from the column dialog, the keys belong here again
  if (result != QDialog::Accepted) return false;
  try {
    util::WaitCursor wait;
    // A throw leaves file_ as it was, with its bytes and earlier layout, so the column dialog can
    // be opened again. Only the proposals are cleared.
    file_ = year_->read(file_.path, cashCode_, dialog.layout());
  } catch (const std::exception& e) {
    proposals_.clear();
    fillTable();
    util::prompter().showError(QString::fromUtf8(e.what()));
    return false;
  }
  propose();
  return true;
}

// Works in two stages: it finds a cash code for every statement, and only when none is lacking
// does it ask year_ for proposals. Otherwise it stops with the cursor in the cash edit, and
// commitTypedCash calls it again.
void StatementImportWindow::propose() {
  proposals_.clear();
  cashCodes_.clear();
  QStringList accounts, unassigned;
  for (const Statement& statement : file_.statements) {
    const QString iban = statement.iban.isEmpty() ? QStringLiteral("ohne IBAN") : statement.iban;
    if (!accounts.contains(iban)) accounts << iban;
    // A typed code counts for every statement of the file, also for one with a remembered code.
    // Example: two accounts, the first remembered as C0201, the second unknown, give "C0201" and
    // "" and a question; after C0202 is typed both get C0202.
    std::string cash = cashCode_;
    if (cash.empty()) cash = year_->settings().cashFor(statement.iban).value_or(std::string());
    if (cash.empty() && !unassigned.contains(iban)) unassigned << iban;
    // Pushed even when empty, so that index i means the same statement in both vectors.
    cashCodes_.push_back(cash);
  }
  bankAccountLabel->setText(QStringLiteral("Bankkonto: ") + accounts.join(QStringLiteral(", ")));
  // The edit has room for one code only and shows the first statement's, though a file with
  // several accounts may use others too.
  const std::string first = cashCodes_.empty() ? std::string() : cashCodes_.front();
  cashInput->setText(first.empty() ? QString() : data::fromCp1252(data::editText(first)));
  cashTextLabel->setText(accountText(first));
  if (!unassigned.isEmpty()) {
    // Has to come before the status text is set, because fillTable ends in showStatus, which
    // writes the same label.
    fillTable();
    // The placeholder is no account number the user could look up. If nothing else is left, the
    // message says that the file names no bank account.
    unassigned.removeAll(QStringLiteral("ohne IBAN"));
    statusLabel->setText(
        (unassigned.isEmpty() ? QString::fromUtf8("Die Datei nennt kein Bankkonto")
                              : QString::fromUtf8("Das Bankkonto %1 ist noch keiner Kassa zugeordnet")
                                    .arg(unassigned.join(QStringLiteral(", ")))) +
        QString::fromUtf8(": geben Sie die Kassa ein (z. B. C0201) und drücken Sie Enter."));
    focusCode(cashInput);
    return;
  }
  try {
    // The result is not used. Each pair of statement and code passes through here before any line
    // is proposed, and an exception leads back to the cash edit with an empty table.
    for (size_t i = 0; i < file_.statements.size(); ++i) year_->cashFor(file_.statements[i], cashCodes_[i]);
    proposals_ = year_->propose(file_.statements, cashCodes_);
  } catch (const std::exception& e) {
    proposals_.clear();
    fillTable();
    util::prompter().showError(QString::fromUtf8(e.what()));
    focusCode(cashInput);
    return;
  }
  fillTable();
  // With the keys in the table, Delete drops a line and Enter goes on to its account at once.
  proposalTable->setFocus();
}

// Builds all rows anew from proposals_, then brings the account edit, buttons and status in line
// with them. Callers that want their own status text set it afterwards.
void StatementImportWindow::fillTable() {
  proposalTable->setRowCount(static_cast<int>(proposals_.size()));
  for (int row = 0; row < static_cast<int>(proposals_.size()); ++row) {
    const Proposal& p = proposals_[static_cast<size_t>(row)];
    const QString cells[] = {data::formatDate(p.date),
                             shown(p.account),
                             shown(p.cash),
                             data::formatAmount(p.amount),
                             p.ea == data::journal::kIncome ? QStringLiteral("E") : QStringLiteral("A"),
                             data::fromCp1252(p.text),
                             p.note()};
    for (int column = 0; column < 7; ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      if (column == AmountColumn) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // Grey lines are already imported or outside the year. They stay visible for checking, but
      // their account cannot be changed and confirm passes over them.
      if (p.status != Proposal::Status::New) item->setForeground(Qt::gray);
      proposalTable->setItem(row, column, item);
    }
  }
  proposalTable->resizeColumnsToContents();
  proposalTable->horizontalHeader()->setSectionResizeMode(TextColumn, QHeaderView::Stretch);
  // A current row that is still valid is kept. showRow is called besides, since the table sends no
  // signal when the current cell stays where it was while the proposals behind it changed.
  if (!proposals_.empty() && currentRow() < 0) proposalTable->setCurrentCell(0, DateColumn);
  showRow(currentRow());
  showStatus();
}

// Accepts any row, also -1, which empties and disables the account edit. The account can be
// changed on new lines only, while every existing line can be dropped.
void StatementImportWindow::showRow(int row) {
  const bool usable = row >= 0 && row < static_cast<int>(proposals_.size()) &&
                      proposals_[static_cast<size_t>(row)].status == Proposal::Status::New;
  const std::string account = usable ? proposals_[static_cast<size_t>(row)].account : std::string();
  accountInput->setText(account.empty() ? QString() : data::fromCp1252(data::editText(account)));
  accountTextLabel->setText(accountText(account));
  accountInput->setEnabled(usable);
  chooseAccountButton->setEnabled(usable);
  dropLineButton->setEnabled(row >= 0 && row < static_cast<int>(proposals_.size()));
}

// Each proposal is counted once, its status first and its account only if it is new. Example: six
// new lines with an account, two without and one imported earlier give "8 neue Buchungen, davon 2
// noch ohne Konto, 1 bereits eingelesen."
void StatementImportWindow::showStatus() {
  int ready = 0, missing = 0, imported = 0, outside = 0;
  for (const Proposal& p : proposals_) {
    if (p.status == Proposal::Status::AlreadyImported) ++imported;
    else if (p.status == Proposal::Status::OutsideYear) ++outside;
    else if (p.account.empty()) ++missing;
    else ++ready;
  }
  QStringList parts;
  parts << QStringLiteral("%1 neue Buchungen").arg(ready + missing);
  if (missing) parts << QStringLiteral("davon %1 noch ohne Konto").arg(missing);
  if (imported) parts << QStringLiteral("%1 bereits eingelesen").arg(imported);
  if (outside) parts << QString::fromUtf8("%1 außerhalb des Rechnungsjahres %2").arg(outside).arg(year_->year());
  statusLabel->setText(file_.path.isEmpty() ? QString::fromUtf8("Öffnen Sie den Kontoauszug der Bank („Datei öffnen …“).")
                                            : parts.join(QStringLiteral(", ")) + u'.');
  // Lines without an account do not block the button; confirm names their number and jumps to the
  // first.
  confirmButton->setEnabled(ready + missing > 0);
}

// The row must exist. The code is not checked here: callers pass one that year_ accepted as an
// account, or an empty one for "none".
void StatementImportWindow::setAccount(int row, const std::string& account) {
  proposals_[static_cast<size_t>(row)].account = account;
  proposalTable->item(row, AccountColumn)->setText(shown(account));
  showRow(row);
  showStatus();
}

void StatementImportWindow::commitTypedAccount() {
  const int row = currentRow();
  if (row < 0 || proposals_[static_cast<size_t>(row)].status != Proposal::Status::New) return;
  const std::string code = typedCode(accountInput);
  // An empty edit opens the choice window too, which then starts from the line's present account.
  if (code.empty() || !year_->isAccount(code)) {
    // As in the entry: a code that is not in the plan is chosen in the account choice window.
    chooseAccount(code);
    return;
  }
  setAccount(row, code);
  // Changing the cell loads the next line's code into the edit through showRow, and focusCode then
  // selects it. So a statement can be worked through with code and Enter alone; on the last line
  // the row stays.
  if (row + 1 < static_cast<int>(proposals_.size())) proposalTable->setCurrentCell(row + 1, AccountColumn);
  focusCode(accountInput);
}

void StatementImportWindow::chooseAccount(const std::string& typed) {
  const int row = currentRow();
  if (row < 0 || proposals_[static_cast<size_t>(row)].status != Proposal::Status::New) return;
  Proposal& p = proposals_[static_cast<size_t>(row)];
  // An account the plan does not know counts as none. This is also what the line gets back when
  // the choice is cancelled or fails.
  const std::string before = year_->isAccount(p.account) ? p.account : std::string();
  // The account choice window works on the main window's current entry: a scratch journal with
  // one entry that carries this line's codes stands in for it, so the year is not touched.
  QTemporaryDir scratch;
  std::string chosen;
  bool closed = false;
  try {
    const std::string path = scratch.path().toStdString() + "/kr000001.dbf";
    data::JournalEntry entry;
    entry.nummer = 1;
    entry.datum = p.date;
    // A typed code goes in although the plan lacks it, so that the window starts from what the
    // user meant.
    entry.cod = typed.empty() ? before : typed;
    entry.codd = p.cash;
    entry.ea = p.ea;
    data::writeJournalTable(path, {entry}, true);
    app::JournalViews& views = main_.views();
    views.openJournal(path, dbase::OpenMode::Exclusive);
    // The choice window reads the current entry, so the single record has to be made current, and
    // the logic told of the move, before it opens.
    views.journal().first();
    main_.logic().afterMove();
    closed = accountChoice_.showFor() == app::AccountChoiceWindow::Closed;
    // The window hands its result over in the entry itself, so the code is read before the journal
    // is closed.
    if (closed) chosen = data::readText(views.journal().current(), data::journal::kCod);
    views.closeJournal();
    year_->reloadPlan();  // the window may have edited the plan
  } catch (const std::exception& e) {
    // The scratch folder is deleted when this function ends, so the journal in it has to be closed
    // on this path as well.
    main_.views().closeJournal();
    util::prompter().showError(QString::fromUtf8(e.what()));
  }
  // The code is tested against the plan just reloaded. Going through setAccount in every case also
  // replaces an unknown typed code that still stands in the edit.
  setAccount(row, closed && year_->isAccount(chosen) ? chosen : before);
  activateWindow();  // back from the account choice window, the keys belong here again
  focusCode(accountInput);
}

// Takes a line of any status off the list; the journal is not touched.
void StatementImportWindow::dropLine() {
  const int row = currentRow();
  if (row < 0) return;
  // Erased before the table row goes, so that a signal from the table already finds the shorter
  // list.
  proposals_.erase(proposals_.begin() + row);
  proposalTable->removeRow(row);
  const int last = static_cast<int>(proposals_.size()) - 1;
  // The line that moved up becomes current, or the new last one. Of five lines, dropping row 1
  // leaves row 1 current (1 < 3), and dropping row 4 makes row 3 current.
  if (last >= 0) proposalTable->setCurrentCell(row < last ? row : last, DateColumn);
  showRow(currentRow());
  showStatus();
  proposalTable->setFocus();
}

// An empty code is accepted and returns to the codes remembered for each bank account. A code that
// is no cash account leaves cashCode_ and the proposals as they were.
void StatementImportWindow::commitTypedCash() {
  const std::string code = typedCode(cashInput);
  if (!code.empty() && !year_->isCashAccount(code)) {
    util::prompter().showMessage(QStringLiteral("%1 ist kein Kassakonto (C-01 bis C-04) des Kontenplanes.")
                                     .arg(shown(code)));
    focusCode(cashInput);
    return;
  }
  cashCode_ = code;
  // confirm stores a CSV layout under the cash code, so a file still without a layout is read
  // again, now with the new code.
  if (file_.csv && !file_.layout) {
    openFile(file_.path);
    return;
  }
  propose();
}

// Appends nothing unless every new line has an account. On false the window stays open with its
// proposals, so the user can correct and try again.
bool StatementImportWindow::confirm() {
  std::vector<Proposal> chosen;
  int missing = 0, firstMissing = -1;
  for (size_t i = 0; i < proposals_.size(); ++i) {
    const Proposal& p = proposals_[i];
    if (p.status != Proposal::Status::New) continue;
    // Asked again here because the plan may have been edited and reloaded since the account was
    // set.
    if (p.account.empty() || !year_->isAccount(p.account)) {
      // Only the first gap is noted: gaps at 2 and 5 give a count of 2 and the jump to row 2. The
      // index serves as table row too.
      if (missing++ == 0) firstMissing = static_cast<int>(i);
      continue;
    }
    chosen.push_back(p);
  }
  if (missing > 0) {
    util::prompter().showMessage(
        QString::fromUtf8("Für %1 Buchung(en) ist noch kein Konto gewählt. Wählen Sie ein Konto oder "
                          "entfernen Sie die Zeile.")
            .arg(missing));
    proposalTable->setCurrentCell(firstMissing, AccountColumn);
    focusCode(accountInput);
    return false;
  }
  if (chosen.empty()) {
    util::prompter().showMessage(QString::fromUtf8("Es gibt keine neue Buchung zum Übernehmen."));
    return false;
  }
  // A copy: the new assignments go to append together with the entries, and this window does not
  // alter the year's settings itself.
  BankSettings remember = year_->settings();
  for (size_t i = 0; i < file_.statements.size(); ++i) {
    // Only a typed code is new; without one the codes came from these settings.
    if (!cashCode_.empty()) remember.setCash(file_.statements[i].iban, cashCode_);
    if (file_.csv && file_.layout && i < cashCodes_.size()) remember.setLayout(cashCodes_[i], *file_.layout);
  }
  AppendResult result;
  try {
    util::WaitCursor wait;
    result = year_->append(chosen, remember);
  } catch (const std::exception& e) {
    util::prompter().showError(QString::fromUtf8(e.what()));
    return false;
  }
  appended_ = true;
  util::prompter().showMessage(
      (result.appended == 1 ? QString::fromUtf8("1 Buchung wurde übernommen (Nr. %1).").arg(result.firstNumber)
                            : QString::fromUtf8("%1 Buchungen wurden übernommen (Nr. %2 bis %3).")
                                  .arg(result.appended)
                                  .arg(result.firstNumber)
                                  .arg(result.lastNumber)) +
      (result.note.isEmpty() ? QString() : QStringLiteral("\n\n") + result.note));
  accept();
  return true;
}

// Returning true consumes the key, so Enter does not travel on to QDialog, which would look for a
// default button. Delete is caught for the table only and keeps its usual meaning in the edits.
bool StatementImportWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (watched == proposalTable) {
    if (key == Qt::Key_Delete) {
      dropLine();
      return true;
    }
    if (enter) {
      focusCode(accountInput);
      return true;
    }
  } else if (watched == accountInput && enter) {
    commitTypedAccount();
    return true;
  } else if (watched == cashInput && enter) {
    commitTypedCash();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// The reopening stands outside the first try block, so it runs after a confirmed, a cancelled and
// a failed import alike.
void importStatement(app::MainWindow& main, app::AccountChoiceWindow& accountChoice) {
  util::ProgramValues& values = main.values();
  main.closeJournal();
  try {
    // Lives only in this block, so the window and its ImportYear are gone before the journal is
    // opened again below.
    StatementImportWindow window(main, accountChoice);
    util::execModal(window);
  } catch (const std::exception& e) {
    util::prompter().showError(QString::fromUtf8(e.what()));
  }
  try {
    main.views().openJournal(dbase::resolveCaseInsensitive(values.dataFolder, values.journalFile));
    // Passing the present order sets it on the newly opened journal.
    main.logic().changeOrder(main.logic().order());
    main.views().journal().last();
    values.entryCountText = std::to_string(main.views().journalTable()->liveCount());
  } catch (const std::exception&) {
    // The activation opens the year again and says what stands in the way.
    main.activate();
    return;
  }
  // The model gets the new table before the refresh, as the one it had belonged to the journal
  // closed above.
  main.model().setTable(main.views().journalTable(), main.logic().order());
  main.logic().afterMove();
  main.showCaption();
  main.refresh();
}

}  // namespace bankimport
