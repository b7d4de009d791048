// The year files window's backup of the open year, "Jahr zurückholen" and "Jahr löschen".
#include <QDir>
#include <QFileInfo>
#include <QListWidget>

#include "core/data/cp1252.h"
#include "core/data/yearfiles.h"
#include "core/util/prompter.h"
#include "core/years/yearbackup.h"
#include "dbase/paths.h"
#include "gui/utilities/waitcursor.h"
#include "gui/years/yearfileswindow.h"

namespace years {

void YearFilesWindow::backupOpenYear() {
  if (values_.journalFile.empty() ||
      !dbase::fileExists(dbase::resolveCaseInsensitive(values_.dataFolder, values_.journalFile)))
    return;
  const QString journal = data::fromCp1252(values_.journalFile);
  const std::optional<QString> chosen = util::prompter().saveFileName(
      QStringLiteral("Rechnungsjahr sichern"), QDir::home().filePath(journal),
      QStringLiteral("Rechnungsdateien (KR*.dbf) (") + journal + QStringLiteral(")"));
  if (!chosen) return;
  // The folder the user ended in; the name typed there is not used.
  const std::string folder = QFileInfo(*chosen).absolutePath().toStdString();
  if (isSameFolder(folder, values_.dataFolder)) {
    util::prompter().showMessage(sameFolderMessage());
    return;
  }
  try {
    const util::WaitCursor wait;
    saveYearTo(values_.dataFolder, values_.journalFile, values_.planFile, folder);
  } catch (const std::exception& e) {
    showFailure(e);
    return;
  }
  util::prompter().showMessage(QStringLiteral("Die Rechnungsdatei wurde erfolgreich gespeichert"));
}

void YearFilesWindow::restoreYear() {
  const std::optional<QString> chosen =
      util::prompter().openFileName(QStringLiteral("Gesichertes Rechnungsjahr zurückholen"), QDir::homePath(),
                                    QStringLiteral("Rechnungen (KR*.DBF)"));
  if (chosen) {
    const util::WaitCursor wait;
    years::restoreYear(values_.dataFolder, chosen->toStdString(), util::prompter());
  }
  rebuildAndSelect();
}

void YearFilesWindow::deleteSelectedYear() {
  const std::optional<YearLine> line = selectedLine();
  if (!line) return;
  // The question names the year and its parish; "&Nein" is the default.
  if (!util::prompter().confirmLoss(
          QString::fromUtf8("Wollen Sie das Rechnungsjahr %1/%2 wirklich löschen?\n\n%3\n\nEine Kopie des "
                            "Jahres bleibt im Ordner \"sicherung/gelöscht\" des Datenordners erhalten; das "
                            "Programm löscht sie nie.")
              .arg(QString::fromStdString(line->year()), QString::fromStdString(line->sequence()),
                   data::fromCp1252(line->text))))
    return;
  // The main window lets go of the journal; its views are opened again after this window.
  if (closeMainJournal_) closeMainJournal_();
  try {
    deleteYear(values_.dataFolder, "kr" + line->year() + line->sequence() + ".dbf");
  } catch (const std::exception& e) {
    showFailure(e);
  }
  listPosition_ = 0;
  rebuildAndSelect();
}

}  // namespace years
