/*
 * Edits the account plan of the open year in a dialog of radio buttons, a grid and one text input.
 * The PlanEditor holds the state: kind, view, current record and whether an input is open; the
 * window passes commands to it and then redraws radios and rows from it. Each command first
 * commits an open text input, so typed text reaches its record before the editor moves on. The
 * flags reloading_ and enterPressed_ keep the window's own changes to selection and focus from
 * being taken for the user's.
 */
#include "gui/years/planeditorwindow.h"

#include <QAbstractTableModel>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/data/cp1252.h"
#include "core/util/prompter.h"
#include "core/years/backupkeeper.h"
#include "dbase/paths.h"
#include "gui/utilities/accessible.h"
#include "gui/utilities/scalewindow.h"

namespace years {

// The rows of the editor's view: Code, TEXT, CODALFA, K, Z, CLOSE, ART.
class PlanRowsModel : public QAbstractTableModel {
 public:
  // Replaces all rows in one model reset, which makes the view drop its current row and selection;
  // reload() sets them again afterwards. The title of column 1 changes with the rows, so the
  // header is announced as well.
  void setRows(std::vector<PlanEditor::Row> rows, QString textTitle) {
    beginResetModel();
    rows_ = std::move(rows);
    textTitle_ = std::move(textTitle);
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 1, 1);
  }
  const std::vector<PlanEditor::Row>& rows() const { return rows_; }

  // A table has no child rows, so a valid parent gets 0.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 7; }
  // Only display text is supplied. The stored strings are cp1252 and are converted for each cell;
  // the last column, 6, falls to the default case.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const PlanEditor::Row& row = rows_[static_cast<size_t>(index.row())];
    const data::PlanRecord& r = row.record;
    switch (index.column()) {
      case 0:
        return data::fromCp1252(row.num);
      case 1:
        return data::fromCp1252(r.text);
      case 2:
        return data::fromCp1252(r.codalfa);
      case 3:
        return data::fromCp1252(r.k);
      case 4:
        return data::fromCp1252(r.z);
      case 5:
        return data::fromCp1252(r.close);
      default:
        return data::fromCp1252(r.art);
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[] = {"Code", "TEXT", "CODALFA", "K", "Z", "CLOSE", "ART"};
    // Column 1 carries the title given to setRows(), so the array's entry at that place serves
    // just to keep the later indexes right.
    if (section == 1) return textTitle_;
    return QString::fromLatin1(titles[section]);
  }

 private:
  std::vector<PlanEditor::Row> rows_;
  QString textTitle_;
};

namespace {

}  // namespace

// The editor receives a callback that backs up the plan. It reads folder and file name from
// values_ when it runs, not when the window is built.
PlanEditorWindow::PlanEditorWindow(util::ProgramValues& values, QWidget* parent)
    : QDialog(parent),
      values_(values),
      editor_([this] { backupPlan(values_.dataFolder, values_.planFile); }) {
  setObjectName(QStringLiteral("PlanEditorWindow"));
  setWindowTitle(QString::fromUtf8("Kontenplan ändern"));
  auto* outer = new QVBoxLayout(this);

  auto* choices = new QHBoxLayout;
  auto* kindBox = new QGroupBox;
  kindBox->setObjectName(QStringLiteral("kindBox"));
  auto* kinds = new QHBoxLayout(kindBox);
  expensesRadio = util::captioned<QRadioButton>("expensesRadio", "Ausgaben");
  incomeRadio = util::captioned<QRadioButton>("incomeRadio", "Einnahmen");
  assetsRadio = util::captioned<QRadioButton>("assetsRadio", "Aktiva");
  liabilitiesRadio = util::captioned<QRadioButton>("liabilitiesRadio", "Passiva");
  // The letters are the kinds the editor knows. showRadios() repeats the same pairs, and both
  // places must agree.
  const std::pair<QRadioButton*, char> kindRadios[] = {
      {expensesRadio, 'A'}, {incomeRadio, 'E'}, {assetsRadio, 'C'}, {liabilitiesRadio, 'P'}};
  for (const auto& [button, kind] : kindRadios) {
    kinds->addWidget(button);
    // Choosing one radio button also toggles the former one off; reacting to "on" alone runs the
    // command once. The init capture is there because a structured binding cannot be captured
    // directly in C++17.
    connect(button, &QRadioButton::toggled, this, [this, k = kind](bool on) {
      if (on) chooseKind(k);
    });
  }
  // A group box of its own, since radio buttons exclude each other within one parent: kind and
  // view are chosen independently.
  auto* viewBox = new QGroupBox;
  viewBox->setObjectName(QStringLiteral("viewBox"));
  auto* views = new QHBoxLayout(viewBox);
  mainGroupsRadio = util::captioned<QRadioButton>("mainGroupsRadio", "Hauptgruppen");
  subGroupsRadio = util::captioned<QRadioButton>("subGroupsRadio", "Untergruppen");
  views->addWidget(mainGroupsRadio);
  views->addWidget(subGroupsRadio);
  connect(mainGroupsRadio, &QRadioButton::toggled, this, [this](bool on) {
    if (on) chooseMainGroups();
  });
  connect(subGroupsRadio, &QRadioButton::toggled, this, [this](bool on) {
    if (on) chooseSubGroups();
  });
  choices->addWidget(kindBox);
  choices->addWidget(viewBox);
  choices->addStretch(1);
  outer->addLayout(choices);

  model_ = new PlanRowsModel;
  model_->setParent(this);
  planGrid = util::named(new QTableView, "planGrid", QStringLiteral("Kontenplan"));
  planGrid->setModel(model_);
  planGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  planGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  planGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  planGrid->verticalHeader()->hide();
  planGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  connect(planGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // While reload() swaps the rows the current row jumps about; passing that on would
            // change the editor's current record. Otherwise the record number is handed over, as
            // row numbers change with kind and view.
            if (reloading_ || !current.isValid()) return;
            editor_.select(model_->rows()[static_cast<size_t>(current.row())].recno);
          });
  outer->addWidget(planGrid, 1);

  auto* input = new QHBoxLayout;
  textEdit = util::named(new QLineEdit, "textEdit", QStringLiteral("Konto-Text"));
  textEdit->setMaxLength(60);
  textEdit->installEventFilter(this);
  textLabel = new QLabel(QStringLiteral("Konto-Text"));
  textLabel->setObjectName(QStringLiteral("textLabel"));
  textLabel->setBuddy(textEdit);
  input->addWidget(textLabel);
  input->addWidget(textEdit, 1);
  outer->addLayout(input);

  auto* buttons = new QHBoxLayout;
  changeButton = util::captioned<QPushButton>("changeButton", "Ändern");
  addButton = util::captioned<QPushButton>("addButton", "Hinzufügen");
  deleteButton = util::captioned<QPushButton>("deleteButton", "Löschen");
  backButton = util::captioned<QPushButton>("backButton", "Zurück");
  buttons->addStretch(1);
  for (QPushButton* b : {changeButton, addButton, deleteButton, backButton}) {
    // Push buttons in a dialog are auto-default, so Enter could otherwise trigger one of them.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  outer->addLayout(buttons);
  connect(changeButton, &QPushButton::clicked, this, [this] { changeText(); });
  connect(addButton, &QPushButton::clicked, this, [this] { addRecord(); });
  connect(deleteButton, &QPushButton::clicked, this, [this] { deleteRecord(); });
  connect(backButton, &QPushButton::clicked, this, [this] { goBack(); });

  resize(900, 600);
  util::scaleWindow(*this, values_.scale);
  closeInput();
}

PlanEditorWindow::~PlanEditorWindow() = default;

void PlanEditorWindow::showFailure(const std::exception& e) {
  util::prompter().showError(QString::fromUtf8(e.what()));
}

void PlanEditorWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  activate();
}

// Runs at each show. The plan is opened first, as radios and rows are read from the editor
// afterwards; if opening fails, the error is shown and neither is touched.
void PlanEditorWindow::activate() {
  closeInput();
  try {
    editor_.open(dbase::resolveCaseInsensitive(values_.dataFolder, values_.planFile));
  } catch (const std::exception& e) {
    showFailure(e);
    // Nothing to edit: the window goes again once it is up.
    QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
    return;
  }
  showRadios();
  reload();
  planGrid->setFocus();
}

// Esc and closing the window arrive here and take the same way as the back button, so typed text
// is committed and the result is Accepted. The failure path in activate() calls done() itself and
// does not pass through here.
void PlanEditorWindow::reject() { goBack(); }

bool PlanEditorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == textEdit) {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter moves the focus to the grid, which ends the input.
        enterPressed_ = true;
        // Moving the focus sends a FocusOut to the edit at once. The flag makes that branch skip
        // it, so the input is ended once, below, with the focus already in the grid.
        planGrid->setFocus();
        enterPressed_ = false;
        leaveTextInput();
        // Consumed, so that the dialog does not act on Enter as well.
        return true;
      }
    } else if (event->type() == QEvent::FocusOut && !enterPressed_) {
      // Another window coming up does not end the input; another control of this one does.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // A popup, such as the edit's context menu, counts like another window: the input stays
      // open.
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) leaveTextInput();
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Sets the radios from the editor's state. Without the blockers each setChecked(true) would call
// the choose methods again, which themselves end in this one.
void PlanEditorWindow::showRadios() {
  for (auto [button, kind] :
       {std::pair{expensesRadio, 'A'}, {incomeRadio, 'E'}, {assetsRadio, 'C'}, {liabilitiesRadio, 'P'}}) {
    // Blocks just the button at hand. Checking it may still switch off another one with its signal
    // live, which the handlers ignore because they react to "on" alone.
    const QSignalBlocker blocker(button);
    button->setChecked(editor_.kind() == kind);
  }
  const bool sub = editor_.shown() == PlanEditor::Shown::SubGroups;
  const QSignalBlocker blockMain(mainGroupsRadio);
  const QSignalBlocker blockSub(subGroupsRadio);
  mainGroupsRadio->setChecked(!sub);
  subGroupsRadio->setChecked(sub);
}

// Fetches the rows and finds the editor's current record again by its number. If that record is
// not among the rows shown, no row is selected.
void PlanEditorWindow::reload() {
  reloading_ = true;
  model_->setRows(editor_.rows(), data::fromCp1252(editor_.textColumnTitle()));
  const uint32_t current = editor_.current();
  const auto& rows = model_->rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].recno == current) {
      planGrid->setCurrentIndex(model_->index(static_cast<int>(i), 0));
      planGrid->selectRow(static_cast<int>(i));
      break;
    }
  }
  reloading_ = false;
}

// Shown before it gets the focus, since a hidden widget cannot take it. The text is selected so
// that typing replaces it.
void PlanEditorWindow::openInput(const std::string& text) {
  textEdit->setText(data::fromCp1252(text));
  textLabel->show();
  textEdit->show();
  textEdit->setFocus();
  textEdit->selectAll();
}

// Hides the widgets and nothing more; whether an input is open is known to the editor alone.
void PlanEditorWindow::closeInput() {
  textLabel->hide();
  textEdit->hide();
}

void PlanEditorWindow::commitInput() {
  if (editor_.inputOpen()) leaveTextInput();
}

// Can be reached by Enter, by a loss of focus and by commitInput(); the check makes a repeated
// call harmless once the input has ended.
void PlanEditorWindow::leaveTextInput() {
  if (!editor_.inputOpen()) return;
  // The value that holds if finishInput() throws: the error is shown and the input line closes.
  PlanEditor::InputEnd end = PlanEditor::InputEnd::Closed;
  try {
    end = editor_.finishInput(data::toCp1252(textEdit->text()));
  } catch (const std::exception& e) {
    showFailure(e);
  }
  showRadios();
  reload();
  if (end == PlanEditor::InputEnd::NameFirstSubGroup) {
    // Set at once, not just in the timer: a command that commits before the timer fires reads the
    // edit, which must already hold the text of the new input.
    textEdit->setText(data::fromCp1252(editor_.inputText()));
    // The focus is still leaving the edit: it comes back once that is done.
    QTimer::singleShot(0, this, [this] {
      // Another command may have ended the input before the timer fired.
      if (!editor_.inputOpen()) return;
      openInput(editor_.inputText());
    });
    return;
  }
  closeInput();
}

void PlanEditorWindow::chooseKind(char kind) {
  commitInput();
  editor_.chooseKind(kind);
  showRadios();
  reload();
}

void PlanEditorWindow::chooseMainGroups() {
  commitInput();
  editor_.showMainGroups();
  showRadios();
  reload();
}

void PlanEditorWindow::chooseSubGroups() {
  commitInput();
  editor_.showSubGroups();
  showRadios();
  reload();
}

void PlanEditorWindow::changeText() {
  commitInput();
  // If the editor refuses, nothing is opened and the rows stay as they are.
  if (editor_.startChange(util::prompter())) openInput(editor_.inputText());
}

void PlanEditorWindow::addRecord() {
  commitInput();
  bool opened = false;
  try {
    opened = editor_.add(util::prompter());
  } catch (const std::exception& e) {
    showFailure(e);
  }
  // Before openInput(), which has to come last to keep the focus in the edit. After an exception
  // opened is still false, so the grid is refreshed but no input appears.
  reload();
  if (opened) openInput(editor_.inputText());
}

void PlanEditorWindow::deleteRecord() {
  commitInput();
  try {
    editor_.remove(util::prompter());
  } catch (const std::exception& e) {
    showFailure(e);
  }
  showRadios();
  reload();
}

void PlanEditorWindow::goBack() {
  // While the editor is still open: the typed text needs it to reach its record.
  commitInput();
  closeInput();
  editor_.close();
  done(QDialog::Accepted);
}

}  // namespace years
