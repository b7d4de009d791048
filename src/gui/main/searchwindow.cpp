/*
 * Steps through the main window's journal to the next entry that matches a number, a date or a
 * text. Enter in the term field and the search button both lead to findNext(), which lets search_
 * move within the journal and then has the main window follow with afterMove() and refresh().
 * Choosing another kind restarts the search and empties the term, while showing the window again
 * resets just the caption and the notice.
 */
#include "gui/main/searchwindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/util/prompter.h"
#include "gui/main/mainwindow.h"
#include "gui/utilities/accessible.h"
#include "gui/utilities/scalewindow.h"

namespace app {

namespace {

// Restores the grid and the cursor however the search step ends.
class DetachedGrid {
 public:
  // Qt stacks override cursors, so this call needs exactly one restore, which the destructor
  // makes.
  explicit DetachedGrid(QWidget* grid) : grid_(grid) {
    grid_->setUpdatesEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~DetachedGrid() {
    QApplication::restoreOverrideCursor();
    grid_->setUpdatesEnabled(true);
    grid_->update();
  }
  // A copy would restore the cursor a second time and take away an override that is not its own.
  DetachedGrid(const DetachedGrid&) = delete;
  DetachedGrid& operator=(const DetachedGrid&) = delete;

 private:
  QWidget* grid_;
};

}  // namespace

SearchWindow::SearchWindow(MainWindow& main) : QDialog(&main), main_(main) {
  setObjectName(QStringLiteral("SearchWindow"));
  setWindowTitle(QStringLiteral("Such-Fenster"));
  auto* outer = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Suchen nach"));
  group->setObjectName(QStringLiteral("searchKindGroup"));
  auto* items = new QVBoxLayout(group);
  numberRadio =
      util::named(new QRadioButton(QStringLiteral("&Nummer")), "numberRadio", QStringLiteral("Nummer"));
  dateRadio = util::named(new QRadioButton(QStringLiteral("&Datum")), "dateRadio", QStringLiteral("Datum"));
  textRadio = util::named(new QRadioButton(QStringLiteral("&Text")), "textRadio", QStringLiteral("Text"));
  auto* buttons = new QButtonGroup(this);
  for (QRadioButton* b : {numberRadio, dateRadio, textRadio}) {
    buttons->addButton(b);
    items->addWidget(b);
    // A change of kind toggles two buttons, one off and one on; the test lets changeKind() run
    // once for it.
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
      if (on) changeKind();
    });
  }
  outer->addWidget(group);
  searchTermEdit = util::named(new QLineEdit, "searchTermEdit", QStringLiteral("Suchbegriff"));
  searchTermEdit->installEventFilter(this);
  outer->addWidget(searchTermEdit);
  // Says, without a box to close, that the search went on from the first entry.
  wrapLabel = new QLabel;
  wrapLabel->setObjectName(QStringLiteral("wrapLabel"));
  wrapLabel->setWordWrap(true);
  outer->addWidget(wrapLabel);
  auto* row = new QHBoxLayout;
  findNextButton =
      util::named(new QPushButton(QStringLiteral("&Suchen")), "findNextButton", QStringLiteral("Suchen"));
  closeButton =
      util::named(new QPushButton(QStringLiteral("&Abbruch")), "closeButton", QStringLiteral("Abbruch"));
  // Push buttons in a dialog are auto-default, so Enter could click one; here Enter in the term
  // field belongs to the event filter.
  findNextButton->setAutoDefault(false);
  closeButton->setAutoDefault(false);
  row->addWidget(findNextButton);
  row->addWidget(closeButton);
  outer->addLayout(row);
  // This already fires toggled and so runs changeKind() inside the constructor. The term field and
  // the wrap label must exist by now, and main must be able to answer views().
  textRadio->setChecked(true);
  connect(findNextButton, &QPushButton::clicked, this, [this] { findNext(); });
  connect(closeButton, &QPushButton::clicked, this, [this] { accept(); });
  util::scaleWindow(*this, main.values().scale);
  // Measured after scaling, so that the font in force counts. Two lines are reserved because the
  // window's size is fixed next and cannot grow when the notice appears.
  wrapLabel->setMinimumHeight(2 * wrapLabel->fontMetrics().lineSpacing());
  // At least 360 wide: a hint of 300 by 200 becomes 360 by 200, while one 420 wide stays as it is.
  setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

void SearchWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  start();
}

// Leaves search_ and the old term alone; the term is selected, so typing replaces it and Enter
// repeats it.
void SearchWindow::start() {
  findNextButton->setText(QStringLiteral("&Suchen"));
  findNextButton->setAccessibleName(QStringLiteral("Suchen"));
  wrapLabel->clear();
  searchTermEdit->setFocus(Qt::OtherFocusReason);
  searchTermEdit->selectAll();
}

JournalSearch::Kind SearchWindow::kind() const {
  if (numberRadio->isChecked()) return JournalSearch::Kind::Number;
  if (dateRadio->isChecked()) return JournalSearch::Kind::Date;
  return JournalSearch::Kind::Text;
}

// With no journal open there is no position to reset, and just the fields are cleared.
void SearchWindow::changeKind() {
  if (main_.views().journalOpen()) {
    search_.restart(main_.views().journal());
    main_.logic().afterMove();
    main_.refresh();
  }
  searchTermEdit->clear();
  wrapLabel->clear();
  searchTermEdit->setFocus();
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == searchTermEdit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      findNext();
      // The key is used up here; passed on, it would also reach the dialog's own Enter handling.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void SearchWindow::findNext() {
  if (!main_.views().journalOpen()) return;
  JournalSearch::Result result;
  {
    // The inner block ends the wait cursor and turns painting back on before a message box can
    // open below, also when the search throws.
    DetachedGrid detached(main_.grid());
    result = search_.findNext(main_.views().journal(), kind(), searchTermEdit->text());
  }
  // A term that does not fit the kind leaves early: the views are not refreshed, and the caption
  // and the wrap notice keep their state.
  if (result == JournalSearch::Result::BadTerm) {
    util::prompter().showMessage(JournalSearch::badTermMessage(kind()));
    searchTermEdit->setFocus();
    return;
  }
  main_.logic().afterMove();
  main_.refresh();
  // A result without a wrap sets an empty text, which removes the notice of an earlier step.
  wrapLabel->setText(result == JournalSearch::Result::FoundAfterWrap ? JournalSearch::wrappedMessage()
                                                                      : QString());
  // The views are already refreshed when this box opens, and the caption still changes to
  // "Weitersuchen" afterwards.
  if (result == JournalSearch::Result::NotFound)
    util::prompter().showMessage(QStringLiteral("Suchbegriff nicht gefunden"));
  searchTermEdit->setFocus();
  findNextButton->setText(QStringLiteral("&Weitersuchen"));
  findNextButton->setAccessibleName(QStringLiteral("Weitersuchen"));
}

}  // namespace app
