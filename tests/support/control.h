#pragma once

#include <QObject>
#include <QString>

namespace testsupport {

// A control of a window by its object name: its direct children first (windows it owns included),
// then the widgets inside it, never those inside another window it owns. Ends the test program
// when there is none, naming it.
QObject* findControl(const QObject& window, const QString& name, const QMetaObject& type);

template <class T>
T* control(const QObject& window, const char* name) {
  return static_cast<T*>(findControl(window, QString::fromLatin1(name), T::staticMetaObject));
}

}  // namespace testsupport
