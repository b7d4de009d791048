/*
 * Builds the search dialog and passes its input to a JournalSearch that works on the main window's
 * journal table. Choosing a radio button restarts the search and empties the field; Enter or the
 * search button runs one step from there. After a step the main window's logic and display are
 * brought in line with the table, and the button caption changes to show that the next click
 * continues. Without an open journal no search runs.
 */
#include "app/suchen.h"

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

#include "app/mainform.h"
#include "util/accessible.h"
#include "util/prompter.h"
#include "util/scalewindow.h"

namespace app {

namespace {

// Restores the grid and the cursor however the search step ends.
class DetachedGrid {
 public:
  // While this object lives the grid does not repaint and the wait cursor shows, so the table can
  // move through many records without flicker.
  explicit DetachedGrid(QWidget* grid) : grid_(grid) {
    grid_->setUpdatesEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~DetachedGrid() {
    // Override cursors form a stack in Qt, so each one set needs exactly one restore.
    QApplication::restoreOverrideCursor();
    grid_->setUpdatesEnabled(true);
    grid_->update();
  }
  // A copy would restore the cursor a second time, hence no copying.
  DetachedGrid(const DetachedGrid&) = delete;
  DetachedGrid& operator=(const DetachedGrid&) = delete;

 private:
  QWidget* grid_;
};

}  // namespace

TSuchen::TSuchen(TMainform& main) : QDialog(&main), main_(main) {
  setObjectName(QStringLiteral("TSuchen"));
  setWindowTitle(QStringLiteral("Such-Fenster"));
  auto* outer = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Suchen nach"));
  group->setObjectName(QStringLiteral("RadioGroup1"));
  auto* items = new QVBoxLayout(group);
  nummer = util::named(new QRadioButton(QStringLiteral("Nummer")), "Nummer", QStringLiteral("Nummer"));
  datum = util::named(new QRadioButton(QStringLiteral("Datum")), "Datum", QStringLiteral("Datum"));
  text = util::named(new QRadioButton(QStringLiteral("Text")), "Text", QStringLiteral("Text"));
  auto* buttons = new QButtonGroup(this);
  for (QRadioButton* b : {nummer, datum, text}) {
    buttons->addButton(b);
    items->addWidget(b);
    // A change of choice toggles two buttons, one off and one on; only the one switched on starts
    // the reset.
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
      if (on) RadioGroup1Click();
    });
  }
  outer->addWidget(group);
  suchenedit = util::named(new QLineEdit, "suchenedit", QStringLiteral("Suchbegriff"));
  suchenedit->installEventFilter(this);
  outer->addWidget(suchenedit);
  auto* row = new QHBoxLayout;
  weitersuchen =
      util::named(new QPushButton(QStringLiteral("Suchen")), "weitersuchen", QStringLiteral("Suchen"));
  suchenabbruch =
      util::named(new QPushButton(QStringLiteral("Abbruch")), "suchenabbruch", QStringLiteral("Abbruch"));
  // Without this a QDialog makes its push buttons candidates for the Enter key, which
  // eventFilter() handles itself.
  weitersuchen->setAutoDefault(false);
  suchenabbruch->setAutoDefault(false);
  row->addWidget(weitersuchen);
  row->addWidget(suchenabbruch);
  outer->addLayout(row);
  // Fires the toggled handler at once, which clears and focuses suchenedit, so the field must
  // already exist.
  text->setChecked(true);
  connect(weitersuchen, &QPushButton::clicked, this, [this] { weitersuchenClick(); });
  connect(suchenabbruch, &QPushButton::clicked, this, [this] { accept(); });
  util::scaleWindow(*this, main.values().skala);
  // Measured after scaling; the window is at least 320 wide and cannot be resized.
  setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

void TSuchen::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

// Runs on every show, so a reopened window starts with "Suchen" again, even if the last search had
// reached "Weitersuchen".
void TSuchen::FormActivate() {
  weitersuchen->setText(QStringLiteral("Suchen"));
  weitersuchen->setAccessibleName(QStringLiteral("Suchen"));
}

// Text is the answer when neither of the other two is checked.
JournalSearch::Kind TSuchen::kind() const {
  if (nummer->isChecked()) return JournalSearch::Kind::Nummer;
  if (datum->isChecked()) return JournalSearch::Kind::Datum;
  return JournalSearch::Kind::Text;
}

// A new kind of search starts afresh, and a term of the old kind would hardly fit, so the field is
// emptied even when no journal is open.
void TSuchen::RadioGroup1Click() {
  if (main_.views().journalOpen()) {
    search_.radioGroup1Click(main_.views().table1());
    main_.logic().table1AfterScroll();
    main_.refresh();
  }
  suchenedit->clear();
  suchenedit->setFocus();
}

bool TSuchen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == suchenedit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      weitersuchenClick();
      // Consumes the key so that the dialog does not act on it as well.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TSuchen::weitersuchenClick() {
  if (!main_.views().journalOpen()) return;
  JournalSearch::Result result;
  {
    // The inner block ends the wait cursor and the frozen grid before a message can appear.
    DetachedGrid detached(main_.grid());
    result = search_.weitersuchen(main_.views().table1(), kind(), suchenedit->text());
  }
  // With an unusable term the main window is not refreshed and the caption stays as it was; the
  // user corrects the term and tries again.
  if (result == JournalSearch::Result::BadTerm) {
    util::prompter().showMessage(JournalSearch::badTermMessage(kind()));
    suchenedit->setFocus();
    return;
  }
  // Done for NotFound too, so that the display follows the table wherever the search left it.
  main_.logic().table1AfterScroll();
  main_.refresh();
  if (result == JournalSearch::Result::NotFound)
    util::prompter().showMessage(QStringLiteral("Suchbegriff nicht gefunden"));
  suchenedit->setFocus();
  weitersuchen->setText(QStringLiteral("Weitersuchen"));
  weitersuchen->setAccessibleName(QStringLiteral("Weitersuchen"));
}

}  // namespace app
