#pragma once

#include <QObject>
#include <vector>

class QWidget;

namespace util {

// A window holding a typed value that has not reached its row yet (an open input field).
class PendingEdit {
 public:
  virtual ~PendingEdit() = default;
  virtual bool hasPendingEdit() const = 0;
  // Whether a press on this widget is part of typing the value (the field itself).
  virtual bool isPendingEditWidget(const QWidget* widget) const = 0;
  // Writes the value into the row it was typed on, or drops it with a message. False when the
  // user had to answer something meanwhile: the input that triggered the commit is then dropped.
  virtual bool commitPendingEdit() = 0;
};

// Watches every input of the application: before a mouse press, a shortcut or a menu reaches
// any control of any window, the open field of each registered window is committed. So the
// value typed always belongs to the row it was typed on, whatever the user does next, and a
// window added later needs nothing of its own for it.
class PendingEditGuard : public QObject {
 public:
  static void add(PendingEdit* edit);
  static void remove(PendingEdit* edit);
  // Commits every open field now (before work that does not start from an input event).
  static bool commitAll();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static PendingEditGuard& instance();
  bool commit(const QWidget* target);

  std::vector<PendingEdit*> edits_;
  bool committing_ = false;
};

}  // namespace util
