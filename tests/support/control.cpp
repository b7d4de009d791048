/*
 * Looks up a control by object name and meta type, trying the direct children of an object before
 * any of their subtrees. A miss ends in qFatal, so callers can use the returned pointer unchecked.
 */
#include "support/control.h"

#include <QWidget>
#include <QtGlobal>

namespace testsupport {

namespace {

// A window or dialog of its own; the menus (popups) belong to the window.
bool ownWindow(const QObject* child) {
  const auto* widget = qobject_cast<const QWidget*>(child);
  return widget && (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog);
}

QObject* search(const QObject& parent, const QString& name, const QMetaObject& type) {
  for (QObject* child : parent.children())
    if (child->objectName() == name && type.cast(child)) return child;
  for (QObject* child : parent.children()) {
    // Only the descent stops here: the loop above has already compared the dialog itself, so it
    // stays findable by name.
    if (ownWindow(child)) continue;
    if (QObject* found = search(*child, name, type)) return found;
  }
  return nullptr;
}

}  // namespace

QObject* findControl(const QObject& window, const QString& name, const QMetaObject& type) {
  QObject* found = search(window, name, type);
  if (!found)
    qFatal("%s has no %s named %s", qPrintable(window.objectName()), type.className(), qPrintable(name));
  return found;
}

}  // namespace testsupport
