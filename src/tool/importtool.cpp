/*
 * Appends the bookings of a bank statement to a year journal. parse turns the arguments into
 * ImportOptions or a refusal; runImportCommand then opens the year, checks the given codes, reads
 * the statement file, settles a cash account for each statement in it and sorts the proposals by
 * status before one call appends the chosen ones. The folder lock is taken before the year is
 * opened and held to the end. A dry run takes no lock and leaves before the append.
 */
#include "tool/importtool.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>
#include <optional>

#include "core/bankimport/error.h"
#include "core/bankimport/statementimport.h"
#include "core/data/accountcode.h"
#include "core/data/yearfiles.h"
#include "core/util/folderlock.h"
#include "tool/yeartool.h"

namespace bankimport {

namespace {

const QString kTool = QStringLiteral("kolvtool: ");

// The two codes are in the form codeArgument returns and stay empty when their option was not
// given. Once parse succeeds, journal and statement name existing files.
struct ImportOptions {
  QString journal;
  QString statement;
  std::string cash;
  std::string defaultAccount;
  bool dryRun = false;
};

// A code as typed: "C0201", "C-02-01" or " C0201", in any case; empty when it is none.
std::string codeArgument(const QString& text) {
  // Hyphens go before the test: "c-02-01" becomes "c0201", matches and is passed on as "C0201",
  // while "C021" has a digit too few and gives an empty result.
  QString typed = text.trimmed();
  typed.remove(u'-');
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z]\\d{4}$"));
  if (!pattern.match(typed).hasMatch()) return {};
  return data::codeFromEditText(typed.toUpper().toStdString());
}

// Starts at index 1, because the first argument is the command's name. An empty result means that
// the message is already in err, and the caller only has to return 2.
std::optional<ImportOptions> parse(const QStringList& args, QString& err) {
  ImportOptions o;
  const auto bad = [&](const QString& message) {
    err += kTool + message + u'\n' + QStringLiteral("Aufruf: kolvtool import JOURNAL.dbf --statement DATEI "
                                                   "[--cash CODE] [--default-account CODE] [--dry-run]\n");
    return std::nullopt;
  };
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    // Moves i past the value it takes, so the loop does not read the value again as the journal.
    // It returns false when no argument is left.
    const auto value = [&](QString& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    QString text;
    if (a == QLatin1String("--statement")) {
      if (!value(o.statement)) return bad(QStringLiteral("Nach --statement fehlt die Datei."));
    } else if (a == QLatin1String("--cash")) {
      // The order matters: value fills text before codeArgument reads it. A missing value and a
      // malformed code get the same message.
      if (!value(text) || (o.cash = codeArgument(text)).empty())
        return bad(QStringLiteral("Nach --cash fehlt ein Kassa-Code wie C0201."));
    } else if (a == QLatin1String("--default-account")) {
      if (!value(text) || (o.defaultAccount = codeArgument(text)).empty())
        return bad(QStringLiteral("Nach --default-account fehlt ein Konto-Code wie A0101."));
    } else if (a == QLatin1String("--dry-run")) {
      o.dryRun = true;
    } else if (a.startsWith(u'-')) {
      // This test has to follow the known options, since it matches them as well.
      err += kTool + QStringLiteral("Unbekannte Option \"%1\". Aufruf: kolvtool import JOURNAL.dbf --statement "
                                    "DATEI [--cash CODE] [--default-account CODE] [--dry-run]\n")
                         .arg(a);
      return std::nullopt;
    } else if (!o.journal.isEmpty()) {
      return bad(QStringLiteral("Unbekannte Angabe \"%1\".").arg(a));
    } else {
      o.journal = a;
    }
  }
  if (o.journal.isEmpty()) return bad(QStringLiteral("Die Journaldatei (JOURNAL.dbf) fehlt."));
  if (o.statement.isEmpty()) return bad(QStringLiteral("Der Kontoauszug (--statement DATEI) fehlt."));
  static const QRegularExpression yearFile(QStringLiteral("^kr\\d{6}\\.dbf$"), QRegularExpression::CaseInsensitiveOption);
  // Only the file name is tested, not the folder; the plan's file name is later derived from it.
  if (!yearFile.match(QFileInfo(o.journal).fileName()).hasMatch()) {
    err += kTool + QStringLiteral("%1 ist keine Journaldatei eines Rechnungsjahres (kr + Jahr + Nummer + .dbf).\n")
                       .arg(o.journal);
    return std::nullopt;
  }
  if (!QFileInfo(o.journal).isFile()) {
    err += kTool + QStringLiteral("Die Datei %1 gibt es nicht.\n").arg(o.journal);
    return std::nullopt;
  }
  if (!QFileInfo(o.statement).isFile()) {
    err += kTool + QStringLiteral("Den Kontoauszug %1 gibt es nicht.\n").arg(o.statement);
    return std::nullopt;
  }
  return o;
}

// The pointers must refer to proposals that are still alive and have not moved.
QString lines(const std::vector<const Proposal*>& proposals, const QString& prefix) {
  QString text;
  for (const Proposal* p : proposals) text += prefix + proposalLine(*p) + u'\n';
  return text;
}

}  // namespace

QString importToolUsage() {
  return QString::fromUtf8(
      "Aufruf: kolvtool import JOURNAL.dbf --statement DATEI [--cash CODE] [--default-account CODE] [--dry-run]\n"
      "  Liest einen Kontoauszug (camt.052/053/054 als .xml oder mehrere in einer .zip, oder eine CSV-Datei\n"
      "  der Bank) und fügt seine Buchungen als Einträge an, alle oder keine. --cash nennt die Kassa (C0201),\n"
      "  auf die das Bankkonto gebucht wird; sie wird zur IBAN gemerkt und kann danach fehlen. Das Konto\n"
      "  schlägt das Programm aus früheren Einträgen des Jahres vor; Buchungen ohne Konto bekommen\n"
      "  --default-account oder werden übersprungen, schon eingelesene kommen nicht noch einmal.\n"
      "  --dry-run zeigt je Buchung eine Zeile (Datum, Konto, Kassa, Betrag, E oder A, Text; durch\n"
      "  Tabulatoren getrennt) und ändert nichts.\n");
}

int runImportCommand(const QStringList& args, QString& out, QString& err) {
  const std::optional<ImportOptions> o = parse(args, err);
  if (!o) return 2;
  try {
    const QFileInfo journal(o->journal);
    const std::string folder = QDir(journal.absolutePath()).absolutePath().toStdString() + "/";
    const std::string journalFile = journal.fileName().toStdString();
    // One writer per data folder: a second run refuses before it reads what it would change.
    std::unique_ptr<util::DataFolderLock> lock;
    // lock is declared outside this block so that it lasts until the append is done; for a dry run
    // it stays null.
    if (!o->dryRun) {
      lock = tool::lockForWriting(folder, QStringLiteral("kolvtool import"), err);
      if (!lock) return 1;
    }
    ImportYear year(folder, journalFile, data::planFileFor(journalFile));
    // An empty code means the option was not given, so there is nothing to check against the plan.
    if (!o->cash.empty() && !year.isCashAccount(o->cash)) {
      err += kTool + QStringLiteral("%1 ist kein Kassakonto (C-01 bis C-04) des Kontenplanes.\n")
                         .arg(QString::fromStdString(data::displayCode(o->cash)));
      return 1;
    }
    if (!o->defaultAccount.empty() && !year.isAccount(o->defaultAccount)) {
      err += kTool + QStringLiteral("Das Konto %1 gibt es im Kontenplan nicht.\n")
                         .arg(QString::fromStdString(data::displayCode(o->defaultAccount)));
      return 1;
    }
    const StatementFile file = year.read(o->statement, o->cash);
    if (file.csv && !file.layout) {
      err += kTool + QStringLiteral("Die Spalten der CSV-Datei %1 sind nicht bekannt. Legen Sie sie einmal im "
                                    "Programm fest (Extras, Kontoauszug einlesen).\n")
                         .arg(QFileInfo(o->statement).fileName());
      return 1;
    }
    std::vector<std::string> cashCodes;
    // The new assignments are collected in this object and handed to the year only by append, so a
    // refusal or a dry run does not pass them on.
    BankSettings remember = year.settings();
    for (const Statement& statement : file.statements) {
      // Without --cash every statement needs a cash account remembered for its IBAN. The exit code
      // is 2 because the call lacks an option.
      if (o->cash.empty() && !remember.cashFor(statement.iban)) {
        err += kTool +
               (statement.iban.isEmpty()
                    ? QStringLiteral("Der Kontoauszug nennt kein Bankkonto: geben Sie die Kassa mit --cash an.\n")
                    : QStringLiteral("Das Bankkonto %1 ist noch keiner Kassa zugeordnet: geben Sie sie mit --cash an.\n")
                          .arg(statement.iban));
        return 2;
      }
      // Adds one code per statement in the statements' order, so both lists passed to propose have
      // the same length.
      cashCodes.push_back(year.cashFor(statement, o->cash));
      if (!o->cash.empty()) remember.setCash(statement.iban, o->cash);
      // The layout is kept under the cash code just added, which is why this line must follow the
      // push_back.
      if (file.csv && file.layout) remember.setLayout(cashCodes.back(), *file.layout);
    }
    std::vector<Proposal> proposals = year.propose(file.statements, cashCodes);
    std::vector<Proposal> chosen;
    // These lists point into proposals, which must not grow or shrink from here on.
    std::vector<const Proposal*> skipped, imported, outside;
    for (Proposal& p : proposals) {
      if (p.status == Proposal::Status::AlreadyImported) imported.push_back(&p);
      if (p.status == Proposal::Status::OutsideYear) outside.push_back(&p);
      if (p.status != Proposal::Status::New) continue;
      // The default account fills only new bookings without a proposed one. If it is empty too,
      // the booking is skipped.
      if (p.account.empty()) p.account = o->defaultAccount;
      if (p.account.empty()) skipped.push_back(&p);
    }
    // Runs after the accounts are filled in, so each new booking ends up either in skipped or in
    // chosen.
    for (const Proposal& p : proposals)
      if (p.status == Proposal::Status::New && !p.account.empty()) chosen.push_back(p);
    const QString outsideLabel = QStringLiteral("außerhalb des Rechnungsjahres %1: ").arg(year.year());
    if (o->dryRun) {
      // New bookings are shown even without an account. Those already imported or outside the year
      // go to err, which leaves only new ones in out.
      for (const Proposal& p : proposals)
        if (p.status == Proposal::Status::New) out += proposalLine(p) + u'\n';
      err += lines(imported, kTool + QStringLiteral("bereits eingelesen: ")) + lines(outside, kTool + outsideLabel);
      return 0;
    }
    // Called even when nothing was chosen, so the remembered cash accounts and layouts are handed
    // over in that case too.
    const AppendResult result = year.append(chosen, remember);
    if (result.appended == 0)
      out += QStringLiteral("Keine Buchung angefügt.\n");
    else if (result.appended == 1)
      out += QStringLiteral("1 Buchung angefügt (Nr. %1).\n").arg(result.firstNumber);
    else
      out += QStringLiteral("%1 Buchungen angefügt (Nr. %2 bis %3).\n")
                 .arg(result.appended)
                 .arg(result.firstNumber)
                 .arg(result.lastNumber);
    if (!result.note.isEmpty()) err += kTool + result.note + u'\n';
    // After a real run the bookings left out are part of the result in out, without the tool's
    // prefix.
    out += lines(skipped, QStringLiteral("ohne Konto, übersprungen: ")) +
           lines(imported, QStringLiteral("bereits eingelesen: ")) + lines(outside, outsideLabel);
    return 0;
  } catch (const std::exception& e) {
    err += kTool + QString::fromUtf8(e.what()) + u'\n';
    return 1;
  }
}

}  // namespace bankimport
