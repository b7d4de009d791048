#pragma once

#include <QString>
#include <QWidget>

namespace util {

// The caption without its accelerator marks, as screen readers and tests look for it.
inline QString withoutAccelerator(QString caption) {
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(QLatin1Char('&'));
  caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return caption;
}

// Names a control after the German caption or label the user sees.
template <typename W>
W* named(W* widget, const char* objectName, const QString& caption) {
  widget->setObjectName(QString::fromLatin1(objectName));
  widget->setAccessibleName(withoutAccelerator(caption));
  return widget;
}

// A control of type W that shows caption (UTF-8), named as above.
template <typename W>
W* captioned(const char* objectName, const char* caption) {
  const QString text = QString::fromUtf8(caption);
  return named(new W(text), objectName, text);
}

}  // namespace util
