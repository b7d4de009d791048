/*
 * Stacks a bound edit and its input edit in one place, so that opening shows the filled input
 * instead of the bound one.
 */
#include "gui/main/overlayfield.h"

namespace app {

OverlayField::OverlayField(QLineEdit* bound, QLineEdit* input) : bound_(bound), input_(input) {
  // "dateField" gives a stack named "dateStack".
  setObjectName(bound->objectName().replace(QStringLiteral("Field"), QStringLiteral("Stack")));
  addWidget(bound);
  addWidget(input);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

OverlayField* OverlayField::of(const QWidget* input) {
  auto* field = dynamic_cast<OverlayField*>(input ? input->parentWidget() : nullptr);
  // The bound edit shares this parent but yields null.
  return field && field->input_ == input ? field : nullptr;
}

void OverlayField::open(const QString& text) {
  input_->setText(text);
  setCurrentWidget(input_);
  input_->setFocus();
  // The start of a long value in view.
  input_->setCursorPosition(0);
  input_->selectAll();
}

}  // namespace app
