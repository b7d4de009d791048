/*
 * Shows a list of balance rows as labels in a scrolled grid whose positions are worked out in
 * pixels. The constructor creates the widgets and the first 26 rows; the first show event calls
 * fill(), which reads the tables, clears the labels, derives the column edges and places
 * everything. Its steps build on one another: column edges before labels and rules, the
 * bank-balance row before the button, the button before the grid size, and the grid size before
 * the scroll bars and the window size. Rows are numbered from 1, while the vectors behind them
 * start at 0.
 */
#include "gui/statement/balancewindow.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/data/amount.h"
#include "core/data/cp1252.h"
#include "core/statement/balance.h"
#include "core/util/prompter.h"
#include "core/util/windowscale.h"
#include "dbase/paths.h"
#include "gui/utilities/accessible.h"
#include "gui/utilities/modal.h"

namespace statement {

namespace {

// The steps alternate irregularly between 23 and 24 pixels, so the tops are listed rather than
// computed; kDesignRows must match the number of entries.
constexpr int kDesignRowTops[] = {85,  108, 131, 155, 178, 202, 225, 249, 272, 295, 319, 342, 366,
                                  389, 413, 436, 460, 483, 506, 530, 553, 577, 600, 624, 647, 671};
constexpr int kDesignRows = 26;
constexpr int kHeadingTop = 52;
constexpr int kLeftMargin = 16;
constexpr int kTextRight = 268;       // right edge of the text column; the number columns follow
constexpr int kColumnWidth = 80;      // grows with the widest amount
constexpr int kShortRuleIndent = 13;  // the short rule starts at 281, under the two number columns
constexpr int kRuleOverhang = 3;      // rules end at 431 and 433, just after the last column
constexpr int kRuleOffset = 18;       // below the top of the row it underlines
constexpr int kButtonOffset = 40;     // "Zurück" below the top of the bank-balance row
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

QLabel* makeLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->hide();
  return label;
}

QFrame* makeRule(QWidget* parent, const char* name) {
  auto* rule = new QFrame(parent);
  rule->setObjectName(QString::fromLatin1(name));
  // A QFrame without a frame shape draws only its background, so the Window colour set below is
  // the colour of the line.
  rule->setAutoFillBackground(true);
  QPalette p = rule->palette();
  p.setColor(QPalette::Window, Qt::darkGray);
  rule->setPalette(p);
  rule->hide();
  return rule;
}

void setBold(QLabel* label, bool bold) {
  QFont f = label->font();
  f.setBold(bold);
  label->setFont(f);
}

void setColor(QLabel* label, const QColor& color) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
}

}  // namespace

// Rows up to 26 come from the table, and a row below 1 is treated as row 1. Later rows continue
// with the average step, 586 / 25 pixels, where adding half the divisor rounds to the nearest
// pixel: row 27 is 671 + (586 + 12) / 25 = 694, row 28 is 671 + (1172 + 12) / 25 = 718.
int BalanceWindow::rowTop(int row) {
  if (row <= kDesignRows) return kDesignRowTops[std::max(row, 1) - 1];
  const int span = kDesignRowTops[kDesignRows - 1] - kDesignRowTops[0];
  return kDesignRowTops[kDesignRows - 1] +
         ((row - kDesignRows) * span + (kDesignRows - 1) / 2) / (kDesignRows - 1);
}

BalanceWindow::BalanceWindow(std::string journalPath, std::string planPath, QWidget* parent)
    : QDialog(parent), journalPath_(std::move(journalPath)), planPath_(std::move(planPath)) {
  setObjectName(QStringLiteral("BalanceWindow"));
  setWindowTitle(QStringLiteral("Zusammenfassung"));
  QFont f = font();
  f.setPixelSize(12);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::Window, kSkyBlue);
  setPalette(p);
  setAutoFillBackground(true);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scrollArea = new QScrollArea;
  scrollArea->setObjectName(QStringLiteral("scrollArea"));
  scrollArea->setFrameShape(QFrame::NoFrame);
  // The grid keeps the size fill() gives it instead of following the viewport; scrolling depends
  // on that.
  scrollArea->setWidgetResizable(false);
  scrollArea->viewport()->setAutoFillBackground(false);
  outer->addWidget(scrollArea);
  grid = new QWidget;
  grid->setObjectName(QStringLiteral("grid"));
  grid->setAutoFillBackground(false);
  scrollArea->setWidget(grid);

  const auto heading = [this](const char* name, const QString& text, Qt::Alignment align) {
    auto* label = new QLabel(text, grid);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(align | Qt::AlignTop);
    setBold(label, true);
    setColor(label, kMaroon);
    return label;
  };
  captionHeading = heading("captionHeading", QStringLiteral("Zusammenfassung"), Qt::AlignRight);
  openingHeading = heading("openingHeading", QStringLiteral("Eröffnung 1. Jänner"), Qt::AlignHCenter);
  closingHeading = heading("closingHeading", QStringLiteral(" Abschluss 31. Dezember"), Qt::AlignHCenter);
  openingHeading->setWordWrap(true);
  closingHeading->setWordWrap(true);

  liquidSumRule = makeRule(grid, "liquidSumRule");
  otherAssetSumRule = makeRule(grid, "otherAssetSumRule");
  totalAssetsRule = makeRule(grid, "totalAssetsRule");
  liabilitySumRule = makeRule(grid, "liabilitySumRule");
  netWorthRule = makeRule(grid, "netWorthRule");

  backButton =
      util::named(new QPushButton(QStringLiteral("Zurück"), grid), "backButton", QStringLiteral("Zurück"));
  // Push buttons in a QDialog are auto-default unless told otherwise; this keeps the button from
  // becoming the default that Return presses.
  backButton->setAutoDefault(false);
  connect(backButton, &QPushButton::clicked, this, &QDialog::accept);

  // The labels become children of the grid, so the grid has to exist by now.
  ensureRows(kDesignRows);
  move(x(), 50);
}

// Rows are only added, one label to each of the three vectors, so the vectors stay equally long
// and rowCount() can go by the first. A later fill with fewer rows leaves the surplus labels in
// place, cleared and hidden.
void BalanceWindow::ensureRows(int count) {
  while (rowCount() < count) {
    textLabels_.push_back(makeLabel(grid));
    openingLabels_.push_back(makeLabel(grid));
    closingLabels_.push_back(makeLabel(grid));
  }
}

// Row 0 or a row past the end makes at() throw std::out_of_range; row 0 wraps to a huge index.
QLabel* BalanceWindow::textLabel(int row) const { return textLabels_.at(static_cast<size_t>(row - 1)); }
QLabel* BalanceWindow::openingLabel(int row) const { return openingLabels_.at(static_cast<size_t>(row - 1)); }
QLabel* BalanceWindow::closingLabel(int row) const { return closingLabels_.at(static_cast<size_t>(row - 1)); }

// Aligns a label by its right edge. The width is measured from the current text and font, so both
// must be set before this call.
void BalanceWindow::placeRight(QLabel* label, int right, int top) {
  const int width = label->fontMetrics().horizontalAdvance(label->text()) + 2;
  label->setGeometry(right - width, top, width, label->fontMetrics().height() + 2);
}

void BalanceWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!filled_) {
    // Set before fill() runs, so that a show event arriving while its error box is open does not
    // start a second fill. Showing the window again does not refill it either; that takes a direct
    // call of fill().
    filled_ = true;
    fill();
  }
}

void BalanceWindow::fill() {
  std::vector<BalanceRow> rows;
  try {
    // The result goes into a local list before any label is touched, which is what keeps the old
    // rows intact on failure.
    rows = balanceWindowRows(computeBalance(journalPath_, planPath_));
  } catch (const std::exception& e) {
    util::prompter().showError(QString::fromUtf8(e.what()));
    return;
  }
  ensureRows(static_cast<int>(rows.size()));
  // Runs over all existing labels, not just as many as there are new rows, so that nothing remains
  // of a longer earlier fill.
  for (int r = 1; r <= rowCount(); ++r) {
    for (QLabel* label : {textLabel(r), openingLabel(r), closingLabel(r)}) {
      label->hide();
      label->clear();
      setBold(label, false);
      setColor(label, palette().color(QPalette::WindowText));
    }
  }

  // The text column grows to the left edge; a wider label moves the number columns right, and
  // a wider amount (in bold, as the bank balances show it) widens the number columns.
  int widest = 0;
  int widestAmount = 0;
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics amountMetrics(bold);
  for (const BalanceRow& row : rows) {
    // Texts are measured in bold too, since a bank-balance row shows its text that way.
    widest = std::max(widest, amountMetrics.horizontalAdvance(data::fromCp1252(row.text)));
    for (const auto& cents : {row.opening, row.closing})
      if (cents)
        widestAmount = std::max(widestAmount, amountMetrics.horizontalAdvance(data::formatAmount(*cents)));
  }
  // Up to a widest text of 248 pixels the edge stays at 268; a text of 300 pixels moves it to 16 +
  // 300 + 4 = 320.
  const int textRight = std::max(kTextRight, kLeftMargin + widest + 4);
  // A column is as wide as its widest amount and its heading on one line.
  int widestHeading = 0;
  for (const QLabel* heading : {openingHeading, closingHeading})
    widestHeading = std::max(widestHeading, heading->fontMetrics().horizontalAdvance(heading->text()));
  // For example, an amount 84 pixels wide gives 94 if both headings are narrower; with the text
  // edge at 268 the number columns then end at 362 and 456.
  const int columnWidth = std::max({kColumnWidth, widestAmount + 10, widestHeading});
  const int openingRight = textRight + columnWidth;
  const int closingRight = openingRight + columnWidth;
  const int shortRuleLeft = textRight + kShortRuleIndent;

  // The rules are handed out in the order in which rows ask for one, so each member underlines its
  // own sum only while the rows keep this order. Requests beyond the fifth are ignored.
  QFrame* const rules[] = {liquidSumRule, otherAssetSumRule, totalAssetsRule, liabilitySumRule, netWorthRule};
  size_t nextRule = 0;
  // Ends up as the last bank-balance row and places the button; it stays 1 when no row is marked
  // as one.
  int bankRow = 1;
  for (size_t i = 0; i < rows.size(); ++i) {
    const BalanceRow& row = rows[i];
    const int r = static_cast<int>(i) + 1;
    const int top = rowTop(r);
    if (!row.text.empty()) {
      QLabel* label = textLabel(r);
      label->setText(data::fromCp1252(row.text));
      if (row.bankBalance) {
        setBold(label, true);
        setColor(label, Qt::red);
      }
      placeRight(label, textRight, top);
      label->show();
    }
    // A missing amount leaves the cell hidden as cleared above, which differs from an amount of
    // zero, whose label is shown. The font is set before placing because placeRight() measures it.
    const auto number = [&](QLabel* label, const std::optional<int64_t>& cents, int right) {
      if (!cents) return;
      label->setText(data::formatAmount(*cents));
      setBold(label, row.bankBalance);
      placeRight(label, right, top);
      label->show();
    };
    number(openingLabel(r), row.opening, openingRight);
    number(closingLabel(r), row.closing, closingRight);
    // At the design widths the short rule starts at 281 and is 428 + 3 - 281 = 150 pixels long;
    // the long one starts at 16 and is 428 + 5 - 16 = 417 long.
    if (row.ruleBelow != BalanceRow::Rule::None && nextRule < std::size(rules)) {
      QFrame* rule = rules[nextRule++];
      if (row.ruleBelow == BalanceRow::Rule::NumberColumns)
        rule->setGeometry(shortRuleLeft, top + kRuleOffset, closingRight + kRuleOverhang - shortRuleLeft, 1);
      else
        rule->setGeometry(kLeftMargin, top + kRuleOffset, closingRight + kRuleOverhang + 2 - kLeftMargin, 1);
      rule->show();
    }
    if (row.bankBalance) bankRow = r;
  }
  // Tells rowTexts() where to stop, since rowCount() also counts rows that were not written.
  lastRow_ = static_cast<int>(rows.size());

  // A little short of the text column, clear of the wrapped heading beside it.
  captionHeading->setGeometry(kLeftMargin, kHeadingTop, textRight - 8 - kLeftMargin,
                              fontMetrics().height() + 2);
  for (auto [heading, right] :
       {std::pair{openingHeading, openingRight}, std::pair{closingHeading, closingRight}}) {
    // The box reaches 4 pixels past the column on either side, so the text stays centred over it:
    // with a width of 80 and a right edge of 348 it runs from 264 to 352.
    const int width = columnWidth + 8;
    heading->setGeometry(right + 4 - width, kHeadingTop, width, heading->heightForWidth(width));
  }
  // The button needs its final size first, because its right edge is lined up with the last
  // column.
  backButton->adjustSize();
  backButton->move(closingRight - backButton->width(), rowTop(bankRow) + kButtonOffset);
  // The button is the lowest item, so its bottom edge sets the height of the grid.
  grid->resize(closingRight + 24, backButton->geometry().bottom() + 20);

  // The window takes the height of its rows, at most 9/10 of the screen; beyond that it scrolls.
  // A scroll bar shows only where the grid does not fit: one left over from an earlier size
  // would narrow the view and so call for the other.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenHeight = screen ? screen->geometry().height() : 768;
  const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
  // A screen 1080 pixels high allows 972.
  const int most = screenHeight - static_cast<int>(util::roundHalfEven(screenHeight, 10));
  const bool scrollsDown = grid->height() > most;
  // The vertical bar takes its width from the view, so it is added before checking whether the
  // grid fits across and again in the window width.
  const int scrollBar = scrollsDown ? scrollArea->verticalScrollBar()->sizeHint().width() : 0;
  const bool scrollsAcross = grid->width() + scrollBar > screenWidth;
  scrollArea->setVerticalScrollBarPolicy(scrollsDown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  scrollArea->setHorizontalScrollBarPolicy(scrollsAcross ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  resize(std::min(grid->width() + scrollBar, screenWidth), std::min(grid->height(), most));
  move(x(), 50);
  update();
}

QStringList BalanceWindow::rowTexts() const {
  QStringList out;
  // Asks whether the label is visible relative to its parent, so the result is the same while the
  // window itself is not shown. A row with three hidden cells yields just the two separators.
  const auto cell = [](const QLabel* label) {
    return label->isVisibleTo(label->parentWidget()) ? label->text() : QString();
  };
  for (int r = 1; r <= lastRow_; ++r)
    out << cell(textLabel(r)) + QStringLiteral(" | ") + cell(openingLabel(r)) + QStringLiteral(" | ") +
               cell(closingLabel(r));
  return out;
}

// The window is a local object: each call starts with an unfilled one and so reads the tables
// again.
void showBalanceWindow(const util::ProgramValues& values, QWidget* parent) {
  BalanceWindow window(dbase::resolveCaseInsensitive(values.dataFolder, values.journalFile),
                       dbase::resolveCaseInsensitive(values.dataFolder, values.planFile), parent);
  util::execModal(window);
}

}  // namespace statement
