/*
 * Builds a dialog with the program's name, a picture and a read-only information text, closed by
 * OK. All the work happens in the constructor: the controls are created and laid out first, then
 * the finished window is scaled once.
 */
#include "gui/utilities/infowindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/util/programinfo.h"
#include "gui/utilities/accessible.h"
#include "gui/utilities/scalewindow.h"

namespace util {

// The window flags leave out the close button of the title bar.
InfoWindow::InfoWindow(int scale, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("InfoWindow"));
  setWindowTitle(QString::fromUtf8("Info - ") + QString::fromUtf8(kApplicationTitle));

  QFont large = font();
  // Eight points above the dialog's own font, so 9 becomes 17.
  large.setPointSize(large.pointSize() + 8);
  large.setBold(true);
  programNameLabel =
      named(new QLabel(QString::fromUtf8(kApplicationTitle)), "programNameLabel", QStringLiteral("Programm"));
  dioceseLabel = named(new QLabel(QString::fromUtf8("der Diözese Lendria")), "dioceseLabel",
                       QString::fromUtf8("Diözese"));
  for (QLabel* label : {programNameLabel, dioceseLabel}) {
    label->setFont(large);
    label->setAlignment(Qt::AlignCenter);
  }
  pictureLabel = named(new QLabel, "pictureLabel", QStringLiteral("Bild"));
  pictureLabel->setPixmap(QPixmap(QStringLiteral(":/kolv/icons/kolv-128.png")));
  pictureLabel->setAlignment(Qt::AlignCenter);

  infoText = named(new QPlainTextEdit, "infoText", QStringLiteral("Programminformation"));
  infoText->setReadOnly(true);
  infoText->setPlainText(QString::fromUtf8(kInfoText));
  infoText->setMinimumSize(460, 170);

  okButton = named(new QPushButton(QStringLiteral("OK")), "okButton", QStringLiteral("OK"));
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, [this] { accept(); });

  auto* outer = new QVBoxLayout(this);
  outer->addWidget(programNameLabel);
  outer->addWidget(dioceseLabel);
  outer->addWidget(pictureLabel);
  outer->addWidget(infoText, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(okButton);
  buttons->addStretch(1);
  outer->addLayout(buttons);
  // The layout must be complete here: the window takes its natural size first, and scaleWindow()
  // then works on that.
  resize(sizeHint());
  scaleWindow(*this, scale);
  // The read-only text can take the focus too; with it on OK, Enter closes the window straight
  // away.
  okButton->setFocus();
}

}  // namespace util
