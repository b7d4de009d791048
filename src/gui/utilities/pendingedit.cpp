/*
 * Runs the open field of each registered window before a press, shortcut or popup can act. The
 * event filter sits on the application while at least one window is registered, and each
 * triggering event ends in commit(). A commit that reports a disturbance makes the filter swallow
 * a press or shortcut, while a focus change is let through.
 */
#include "gui/utilities/pendingedit.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QWidget>
#include <algorithm>

namespace util {

PendingEditGuard& PendingEditGuard::instance() {
  static PendingEditGuard guard;
  return guard;
}

void PendingEditGuard::add(PendingEdit* edit) {
  PendingEditGuard& guard = instance();
  if (guard.edits_.empty() && qApp) qApp->installEventFilter(&guard);
  guard.edits_.push_back(edit);
}

void PendingEditGuard::remove(PendingEdit* edit) {
  PendingEditGuard& guard = instance();
  std::erase(guard.edits_, edit);
  if (guard.edits_.empty() && qApp) qApp->removeEventFilter(&guard);
}

bool PendingEditGuard::commitAll() { return instance().commit(nullptr); }

bool PendingEditGuard::commit(const QWidget* target) {
  // A commit may show a message, whose own presses come back through the filter. They pass at once
  // instead of starting a second commit.
  if (committing_) return true;
  committing_ = true;
  bool undisturbed = true;
  // Iterating over a copy keeps the loop valid when a commit adds or removes a window.
  const std::vector<PendingEdit*> edits = edits_;
  for (PendingEdit* edit : edits) {
    if (!edit->hasPendingEdit() || (target && edit->isPendingEditWidget(target))) continue;
    try {
      if (!edit->commitPendingEdit()) undisturbed = false;
    } catch (...) {
      committing_ = false;
      throw;
    }
  }
  committing_ = false;
  return undisturbed;
}

bool PendingEditGuard::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      // The press reaches the window first, then the widget under the mouse: act on the widget.
      auto* widget = qobject_cast<QWidget*>(watched);
      if (!widget) break;
      return !commit(widget);
    }
    case QEvent::Shortcut:
      return !commit(qobject_cast<QWidget*>(watched));
    case QEvent::FocusOut:
      // A menu opening (by mouse or keyboard) takes the focus with this reason.
      if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) {
        // Walks up from the popup through its parents; reaching the watched widget means the popup
        // belongs to it.
        const QObject* owner = QApplication::activePopupWidget();
        while (owner && owner != watched) owner = owner->parent();
        if (!owner) commit(nullptr);  // not the field's own context menu
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace util
