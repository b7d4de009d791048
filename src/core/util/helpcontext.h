#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>
#include <optional>

namespace util {

// Which help topic F1 opens on a control: a context number of the help file's context map or a
// keyword of its index. A control without either takes its parent's.
struct HelpRequest {
  int context = 0;
  QString keyword;
};

inline void setHelpContext(QWidget* widget, int context) { widget->setProperty("kolvHelpContext", context); }
inline void setHelpKeyword(QWidget* widget, const QString& keyword) {
  widget->setProperty("kolvHelpKeyword", keyword);
}

// The request of the widget or of its nearest parent that names one.
inline std::optional<HelpRequest> helpRequestFor(const QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    const QString keyword = widget->property("kolvHelpKeyword").toString();
    if (!keyword.isEmpty()) return HelpRequest{0, keyword};
    const int context = widget->property("kolvHelpContext").toInt();
    if (context != 0) return HelpRequest{context, {}};
  }
  return std::nullopt;
}

}  // namespace util
