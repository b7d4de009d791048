#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>
#include <map>
#include <optional>
#include <vector>

namespace util {

// The topics of the program's help file (doc/help/hilfe.hhp maps each number to its page).
namespace help {
inline constexpr int kDatePicker = 1;
inline constexpr int kPrintMenu = 3;
inline constexpr int kSettingsWindow = 4;
inline constexpr int kCashSelection = 5;
inline constexpr int kJournal = 100;  // the main window's central panel
inline constexpr int kMainWindow = 1001;
inline constexpr int kSettingsFields = 1003;
inline constexpr int kEntry = 1004;
inline constexpr int kMenuBar = 1005;
inline constexpr int kAccounts = 1006;  // also "Richtlinien des Tovrines"
inline constexpr int kYearFiles = 1008;
inline constexpr int kHelpUse = 1009;
// Windows the first help file had no topic of their own for.
inline constexpr int kYearClosing = 1010;
inline constexpr int kBackup = 1011;
inline constexpr int kStatement = 1012;
inline constexpr int kExport = 1013;
inline constexpr int kUpload = 1014;
inline constexpr int kUpdate = 1015;
inline constexpr int kCalculator = 1016;
inline constexpr int kSearch = 1017;
inline constexpr int kBalance = 1018;
inline constexpr int kPlanEditor = 1019;
inline constexpr int kPlanChoice = 1020;
inline constexpr int kInfo = 1021;
inline constexpr int kJournalRange = 1022;
// The keyword of F1 on the main window's document buttons.
inline constexpr const char* kScreenKeyword = "Bildschirm";

// Every topic number the program asks for.
inline std::vector<int> allContexts() {
  return {kDatePicker, kPrintMenu,   kSettingsWindow, kCashSelection, kJournal,  kMainWindow, kSettingsFields,
          kEntry,      kMenuBar,     kAccounts,       kYearFiles,     kHelpUse,  kYearClosing, kBackup,
          kStatement,  kExport,      kUpload,         kUpdate,        kCalculator, kSearch,    kBalance,
          kPlanEditor, kPlanChoice,  kInfo,           kJournalRange};
}
}  // namespace help

// The manual written from the help pages, beside the program; the main window opens it while
// no downloaded manual is there.
inline constexpr const char* kHelpManual = "kolv-handbuch.pdf";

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

// Topics of windows and panels made elsewhere (some anew on each use), by their object name; a
// control's own topic comes first.
inline std::map<QString, int>& namedHelpContexts() {
  static std::map<QString, int> contexts;
  return contexts;
}
inline void setNamedHelpContext(const QString& objectName, int context) {
  namedHelpContexts()[objectName] = context;
}

// The request of the widget or of its nearest parent that names one.
inline std::optional<HelpRequest> helpRequestFor(const QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    const QString keyword = widget->property("kolvHelpKeyword").toString();
    if (!keyword.isEmpty()) return HelpRequest{0, keyword};
    const int context = widget->property("kolvHelpContext").toInt();
    if (context != 0) return HelpRequest{context, {}};
    if (!widget->objectName().isEmpty()) {
      const auto named = namedHelpContexts().find(widget->objectName());
      if (named != namedHelpContexts().end()) return HelpRequest{named->second, {}};
    }
  }
  return std::nullopt;
}

}  // namespace util
