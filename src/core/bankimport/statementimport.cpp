/*
 * Takes a statement file to entries in the journal of one year. read recognises the format and
 * parses it, cashFor finds the cash account of a statement, propose turns bookings into proposals
 * with a duplicate check and a suggested account, and append writes them. Plan, settings, log and
 * the texts of earlier entries are loaded once by the constructor. After a successful append the
 * settings, the log and the set of imported keys are brought up to date, so a later propose
 * recognises the new entries; the suggestions still rest on the journal as first loaded.
 */
#include "core/bankimport/statementimport.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "core/bankimport/camtreader.h"
#include "core/bankimport/error.h"
#include "core/bankimport/ziparchive.h"
#include "core/data/accountcode.h"
#include "core/data/amount.h"
#include "core/data/cp1252.h"
#include "core/data/datetext.h"
#include "core/data/journaltable.h"
#include "core/data/yearfiles.h"
#include "core/journal/entrylogic.h"
#include "core/journal/journalviews.h"
#include "core/years/backupkeeper.h"
#include "core/years/folderchange.h"
#include "dbase/table.h"
#include "dbase/paths.h"

namespace bankimport {

namespace {

// A statement of a whole year is a few megabytes; a larger file is no statement.
constexpr qint64 kMaxFileBytes = 64ll << 20;

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

QByteArray readBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(ErrorCode::NotAStatement,
                QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(path, file.errorString()));
  // Checked before reading, so that a huge file is never loaded into memory.
  if (file.size() > kMaxFileBytes)
    throw Error(ErrorCode::NotAStatement, QStringLiteral("Die Datei %1 ist zu groß für einen Kontoauszug.").arg(path));
  return file.readAll();
}

// Characters outside Windows-1252 are spelt with their base letter (ř → r); what has none
// becomes "?".
QString withinCp1252(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    // Control characters, line breaks among them, become blanks, which keeps the text on one line
    // and words apart.
    if (c.category() == QChar::Other_Control || c == u'\t') {
      out += u' ';
      continue;
    }
    // The zero byte serves as the mark for a character that cannot be encoded. A real zero
    // character is a control character and was handled above, so the two cannot be confused.
    if (data::toCp1252(QStringView(&c, 1), '\0') != std::string(1, '\0')) {
      out += c;
      continue;
    }
    // These letters have no decomposition in Unicode, so the normalisation below would leave them
    // whole and they would end as "?".
    switch (c.unicode()) {
      case 0x0141: out += u'L'; continue;  // Ł
      case 0x0142: out += u'l'; continue;  // ł
      case 0x0110: out += u'D'; continue;  // Đ
      case 0x0111: out += u'd'; continue;  // đ
      case 0x0131: out += u'i'; continue;  // ı
      default: break;
    }
    // Compatibility decomposition splits ř into r and a combining caron, and the mark is dropped.
    // It can also give several letters, as with the ligature ﬁ, which becomes "fi".
    QString base;
    for (const QChar part : QString(c).normalized(QString::NormalizationForm_KD))
      if (!part.isMark() && data::toCp1252(QStringView(&part, 1), '\0') != std::string(1, '\0')) base += part;
    out += base.isEmpty() ? QString(u'?') : base;
  }
  return out;
}

// Upper case, letters and digits only, one blank between words: how texts are compared.
std::string normalized(const std::string& cp1252) {
  std::string out;
  // Starting as if a blank had just been written keeps separators at the front from producing one;
  // runs of separators shrink to one blank. "Fa. Huber & Co." becomes "FA HUBER CO".
  bool blank = true;
  for (const char raw : data::upperCp1252(cp1252)) {
    const auto c = static_cast<unsigned char>(raw);
    // From 0xC0 on Windows-1252 holds letters except for the signs × (0xD7) and ÷ (0xF7); the
    // single codes below that are Š, Œ, Ž and Ÿ.
    const bool word = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c >= 0xC0 && c != 0xD7 && c != 0xF7) ||
                      c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9F || c == 0xDF;
    if (word) {
      out += raw;
      blank = false;
    } else if (!blank) {
      out += ' ';
      blank = true;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The first two words (one when there is only one, and then only a word of three letters or more).
std::string leadingWords(const std::string& normalizedText) {
  const size_t first = normalizedText.find(' ');
  if (first == std::string::npos) return normalizedText.size() >= 3 ? normalizedText : std::string();
  // With exactly two words there is no second blank, and substr then keeps the whole text.
  const size_t second = normalizedText.find(' ', first + 1);
  return normalizedText.substr(0, second);
}

// The match must end at a word's end: "HUBER" fits "HUBER MIETE" but not "HUBERT MIETE". Empty
// words match nothing, otherwise they would match every text.
bool startsWithWords(const std::string& text, const std::string& words) {
  return !words.empty() && text.compare(0, words.size(), words) == 0 &&
         (text.size() == words.size() || text[words.size()] == ' ');
}

// The counterparty comes first, and proposedAccount relies on that when it looks for it at the
// start of earlier texts. With neither counterparty nor purpose a general word stands in, so the
// entry does not go without a text.
std::string plainText(const Booking& booking) {
  const QString counterparty = booking.counterparty.simplified();
  const QString purpose = booking.remittance.simplified();
  QString text = counterparty;
  if (!purpose.isEmpty()) text = text.isEmpty() ? purpose : text + QStringLiteral(", ") + purpose;
  if (text.isEmpty()) text = booking.credit ? QStringLiteral("Gutschrift") : QStringLiteral("Lastschrift");
  return app::entryText(withinCp1252(text));
}

// Always throws, so the checks in append need no else branch and the first proposal that fails one
// ends the call.
[[noreturn]] void refuse(const Proposal& p, const QString& why) {
  throw Error(ErrorCode::Refused, QStringLiteral("Die Buchung vom %1 über %2 (%3) kann nicht angefügt werden: %4")
                                      .arg(data::formatDate(p.date), data::formatAmount(p.amount),
                                           data::fromCp1252(p.text), why));
}

}  // namespace

QString Proposal::note() const {
  switch (status) {
    case Status::AlreadyImported:
      return QStringLiteral("bereits eingelesen");
    case Status::OutsideYear:
      return QStringLiteral("außerhalb des Rechnungsjahres %1").arg(year);
    default:
      return {};
  }
}

// One tab-separated line per proposal: date, account, cash account, amount, E for income or A for
// expense, text.
QString proposalLine(const Proposal& p) {
  const QLocale german(QLocale::German, QLocale::Germany);
  return data::formatDate(p.date) + u'\t' + QString::fromStdString(data::editText(p.account)) + u'\t' +
         QString::fromStdString(data::editText(p.cash)) + u'\t' + data::formatAmount(p.amount, german) + u'\t' +
         (p.ea == data::journal::kIncome ? u'E' : u'A') + u'\t' + data::fromCp1252(p.text);
}

// For a reversal the prefix is added to the finished text and the whole goes through entryText
// once more, so the longer text is subject to the same treatment.
std::string bookingText(const Booking& booking) {
  if (!booking.reversal) return plainText(booking);
  Booking plain = booking;
  plain.reversal = false;
  return app::entryText(QStringLiteral("Storno ") + data::fromCp1252(plainText(plain)));
}

ImportYear::ImportYear(std::string dataFolder, std::string journalFile, std::string planFile)
    : dataFolder_(std::move(dataFolder)), journalFile_(std::move(journalFile)), planFile_(std::move(planFile)) {
  year_ = QString::fromStdString(std::string(data::yearOf(journalFile_))).toInt();
  plan_ = data::PlanLookup::load(dbase::resolveCaseInsensitive(dataFolder_, planFile_));
  settings_ = BankSettings::load(dataFolder_);
  log_ = ImportLog::load(logPath());
  data::Entries entries = data::readJournal(journalPath());
  // Sorting has to come before byNumber is filled, because the map points into entries. The loop
  // at the end also needs this order to go from the highest number down.
  data::sortByNumber(entries);
  std::map<int64_t, const data::JournalEntry*> byNumber;
  for (const data::JournalEntry& e : entries) byNumber[e.nummer] = &e;
  // A logged key counts as imported only while the journal still has the entry of that number with
  // the same date, cash account and signed amount. An entry that was deleted, or changed in one of
  // these, can therefore be imported again; a changed text or account makes no difference.
  for (const auto& [text, number] : log_.keys()) {
    const QStringList key = text.split(u'\t');
    const auto found = byNumber.find(number);
    if (found == byNumber.end() || key.size() < 3) continue;
    const data::JournalEntry& e = *found->second;
    // Brings the two amount columns into the form the key uses: an expense of 12,50 is -1250.
    const int64_t signedAmount = e.ea == data::journal::kIncome ? e.einnahme : -e.ausgabe;
    if (e.datum && *e.datum == data::fromQDate(QDate::fromString(key[1], Qt::ISODate)) &&
        data::editText(e.codd) == key[0].toStdString() && QString::number(signedAmount) == key[2])
      imported_.insert(text);
  }
  // Highest number first, so that the first match in proposedAccount is the latest entry. Opening
  // entries and accounts the plan does not have are left out, as they are no use as a suggestion.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->isOpening() || !isAccount(it->cod)) continue;
    known_.push_back({normalized(it->text), it->cod});
  }
}

// The name is resolved at each call, so the spelling actually found in the folder is used.
std::string ImportYear::journalPath() const { return dbase::resolveCaseInsensitive(dataFolder_, journalFile_); }
std::string ImportYear::logPath() const { return ImportLog::pathFor(journalPath()); }

// The remembered texts are not filtered again, so an account that has since left the plan can
// still be suggested; append checks against the plan on disk and refuses it.
void ImportYear::reloadPlan() { plan_ = data::PlanLookup::load(dbase::resolveCaseInsensitive(dataFolder_, planFile_)); }

// Being in the plan is not enough: the code must also be of the SubGroup type, so headings of the
// plan are not accepted as accounts.
bool ImportYear::isAccount(const std::string& code) const {
  return data::recordType(code) == data::RecordType::SubGroup && plan_.find(code) != nullptr;
}

bool ImportYear::isCashAccount(const std::string& code) const { return data::isCashAccount(code) && isAccount(code); }

// Tries ZIP, then XML, then CSV, the last being what remains when there is no zero byte. A CSV
// file for which no layout is found comes back with its bytes but without layout and statements,
// so the columns can still be assigned. cashCode serves only to find a remembered layout.
StatementFile ImportYear::read(const QString& path, const std::string& cashCode,
                               const std::optional<CsvLayout>& layout) const {
  StatementFile file;
  file.path = path;
  const QByteArray bytes = readBytes(path);
  if (looksLikeZip(bytes)) {
    for (const auto& [inner, content] : readZip(path)) {
      const QString source = fileName(path) + u'/' + inner;
      // One inner file that is no XML refuses the whole archive, so no part of it is imported
      // unnoticed without the rest.
      if (!looksLikeXml(content))
        throw Error(ErrorCode::NotAStatement,
                    QStringLiteral("Die Datei %1 ist kein Kontoauszug (camt.052, camt.053 oder camt.054).").arg(source));
      for (Statement& s : readCamt(content, source)) file.statements.push_back(std::move(s));
    }
    if (file.statements.empty())
      throw Error(ErrorCode::NotAStatement,
                  QStringLiteral("Die ZIP-Datei %1 enthält keinen Kontoauszug.").arg(fileName(path)));
    return file;
  }
  if (looksLikeXml(bytes)) {
    file.statements = readCamt(bytes, fileName(path));
    return file;
  }
  // A text file with separated columns, or nothing we can read.
  if (bytes.contains('\0'))
    throw Error(ErrorCode::NotAStatement,
                QStringLiteral("Die Datei %1 ist weder ein Kontoauszug (camt) noch eine CSV-Datei.").arg(fileName(path)));
  file.csv = true;
  file.csvBytes = bytes;
  const std::optional<CsvLayout> detected = detectCsvLayout(bytes);
  // The order of precedence is the layout passed in, the one remembered for the given cash
  // account, the one remembered for the bank account named in the file, and last the detected one.
  std::optional<CsvLayout> chosen = layout;
  if (!chosen && !cashCode.empty()) chosen = settings_.layoutFor(cashCode);
  if (!chosen && detected && detected->ibanColumn > 0) {
    // The file is read with the detected layout just to learn its IBAN; if a remembered layout is
    // found through it, the bookings are read again with that one.
    const Statement probe = readCsv(bytes, *detected, fileName(path));
    if (const std::optional<std::string> cash = settings_.cashFor(probe.iban)) chosen = settings_.layoutFor(*cash);
  }
  if (!chosen) chosen = detected;
  if (!chosen) return file;
  file.layout = chosen;
  file.statements.push_back(readCsv(bytes, *chosen, fileName(path)));
  return file;
}

// A code given by the caller goes before the remembered one. Either way it must be a cash account
// in the current plan, since a remembered code may have left the plan in the meantime.
std::string ImportYear::cashFor(const Statement& statement, const std::string& cashCode) const {
  std::string cash = cashCode;
  if (cash.empty()) {
    const std::optional<std::string> remembered = settings_.cashFor(statement.iban);
    if (!remembered) {
      throw Error(ErrorCode::NoCashAccount,
                  statement.iban.isEmpty()
                      ? QStringLiteral("Für %1 ist keine Kassa angegeben.").arg(statement.source)
                      : QStringLiteral("Das Bankkonto %1 ist noch keiner Kassa zugeordnet.").arg(statement.iban));
    }
    cash = *remembered;
  }
  if (!isCashAccount(cash))
    throw Error(ErrorCode::NoCashAccount,
                QStringLiteral("%1 ist kein Kassakonto (C-01 bis C-04) des Kontenplanes.")
                    .arg(QString::fromStdString(data::displayCode(cash))));
  return cash;
}

// Looks first for an earlier entry that begins with the whole counterparty, then for one with the
// same leading words, and returns the account of the latest match. An empty result means no
// suggestion, and append refuses a proposal left that way.
std::string ImportYear::proposedAccount(const Booking& booking) const {
  // The name goes through the same conversions as the stored texts, otherwise a spelling changed
  // on import, such as ř to r, would never be found again.
  const std::string counterparty = normalized(app::entryText(withinCp1252(booking.counterparty)));
  if (!counterparty.empty()) {
    for (const Known& known : known_)
      if (startsWithWords(known.normalized, counterparty)) return known.account;
  }
  Booking plain = booking;
  plain.reversal = false;
  // plainText writes no "Storno", so a reversal is matched by the words of the payment it takes
  // back.
  const std::string words = leadingWords(normalized(plainText(plain)));
  if (!words.empty()) {
    for (const Known& known : known_)
      if (leadingWords(known.normalized) == words) return known.account;
  }
  return {};
}

// cashCodes runs parallel to statements; a list that is too short makes at throw. Every booking
// yields a proposal, also the ones not to be imported, whose status gives the reason.
std::vector<Proposal> ImportYear::propose(const std::vector<Statement>& statements,
                                          const std::vector<std::string>& cashCodes) const {
  std::vector<Proposal> proposals;
  // Keys met in this call. They catch a booking that occurs in two of the given statements, such
  // as overlapping periods: the second one is marked as already imported.
  std::set<QString> seen;
  for (size_t s = 0; s < statements.size(); ++s) {
    const std::string& cash = cashCodes.at(s);
    for (const Booking& booking : statements[s].bookings) {
      Proposal p;
      p.booking = booking;
      p.date = data::fromQDate(booking.bookingDate);
      p.cash = cash;
      p.text = bookingText(booking);
      p.amount = booking.amount;
      p.ea = booking.credit ? data::journal::kIncome : data::journal::kExpense;
      // The sign is part of the key, so a credit and a debit of the same day, amount and reference
      // stay distinct.
      p.key = ImportKey{cash, booking.bookingDate, booking.credit ? booking.amount : -booking.amount,
                        booking.reference};
      p.year = year_;
      // The insertion both tests and records the key, so it must run for each booking that is not
      // in the journal yet. The duplicate test goes before the year test, and only a booking that
      // passes both gets a suggested account.
      if (imported_.count(p.key.text()) || !seen.insert(p.key.text()).second)
        p.status = Proposal::Status::AlreadyImported;
      else if (booking.bookingDate.year() != year_)
        p.status = Proposal::Status::OutsideYear;
      else
        p.account = proposedAccount(booking);
      proposals.push_back(std::move(p));
    }
  }
  return proposals;
}

// Appends all proposals or none. Everything is checked before the first file is written; then come
// the backup, the work on a copy of the journal, the log and the replacement of the journal, in
// that order.
AppendResult ImportYear::append(const std::vector<Proposal>& proposals, const BankSettings& remember,
                                const QDateTime& now) {
  app::JournalViews views;
  // The plan is opened from disk instead of using the loaded one, so the checks see accounts as
  // they are now.
  views.openPlan(dbase::resolveCaseInsensitive(dataFolder_, planFile_), dbase::OpenMode::ReadOnly);
  for (const Proposal& p : proposals) {
    if (p.status == Proposal::Status::AlreadyImported || imported_.count(p.key.text()))
      refuse(p, QStringLiteral("sie ist bereits eingelesen."));
    if (p.account.empty()) refuse(p, QStringLiteral("es ist kein Konto gewählt."));
    if (data::recordType(p.account) != data::RecordType::SubGroup || !views.planHasCode(p.account))
      refuse(p, QStringLiteral("das Konto %1 gibt es im Kontenplan nicht.")
                    .arg(QString::fromStdString(data::displayCode(p.account))));
    if (!data::isCashAccount(p.cash) || !views.planHasCode(p.cash))
      refuse(p, QStringLiteral("%1 ist kein Kassakonto des Kontenplanes.")
                    .arg(QString::fromStdString(data::displayCode(p.cash))));
    if (!p.date.valid() || p.date.year != year_)
      refuse(p, QStringLiteral("das Datum liegt außerhalb des Rechnungsjahres %1.").arg(year_));
    if (p.amount < 0 || p.amount > data::kMaxAmountCents) refuse(p, QStringLiteral("der Betrag ist zu groß."));
    if (p.text.size() > 63) refuse(p, QStringLiteral("der Text ist länger als 63 Zeichen."));
  }
  AppendResult result;
  // What to remember is kept once the entries are in (or when there are none to append).
  const auto keepSettings = [&] {
    if (remember.content() == settings_.content()) return;
    try {
      remember.save(dataFolder_);
      settings_ = remember;
    } catch (const std::exception& e) {
      result.note = QStringLiteral("Die Kassa und die Spalten des Bankkontos konnten nicht gemerkt werden: ") +
                    QString::fromUtf8(e.what());
    }
  };
  if (proposals.empty()) {
    keepSettings();
    return result;
  }
  // The name as found on disk, so that backup and staged copy refer to the actual file even if its
  // case differs from the configured name.
  const std::string journalFile = QFileInfo(QString::fromStdString(journalPath())).fileName().toStdString();
  result.backupFolder = years::backupYearPair(dataFolder_, journalFile);
  // Works on a copy: log_ must keep the old state, both for a failed run and for writing the old
  // log back.
  ImportLog log = log_;
  // The entries go into a copy of the journal that replaces it in one step: a failure or a kill
  // leaves the journal as it was, and no other process's open journal is ever overwritten.
  try {
    // The inner try lies within the life of change, so its handler can still ask change to explain
    // the failure. The outer one also covers the creation of change and turns whatever arrives
    // into one Error with the code Failed.
    years::FolderChange change(dataFolder_);
    try {
      const std::string staged = change.stageTable(journalFile);
      years::copyFileDurably(journalPath(), staged);
      // An existing index is copied along under the name that belongs to the staged table, so that
      // table and index stay a pair.
      const std::string index = dbase::resolvePath(dbase::Table::indexPathFor(journalPath()));
      if (dbase::fileExists(index)) years::copyFileDurably(index, dbase::Table::indexPathFor(staged));
      views.openJournal(staged, dbase::OpenMode::Exclusive);
      dbase::View& journal = views.journal();
      // Numbers continue those of the journal without gaps: if the next is 118, three proposals
      // get 118 to 120, and these ends are reported as firstNumber and lastNumber.
      int64_t number = app::nextEntryNumber(journal);
      result.firstNumber = number;
      for (const Proposal& p : proposals) {
        data::JournalEntry entry;
        entry.nummer = number;
        entry.datum = p.date;
        entry.cod = p.account;
        entry.codd = p.cash;
        entry.text = p.text;
        (p.ea == data::journal::kIncome ? entry.einnahme : entry.ausgabe) = p.amount;
        entry.ea = p.ea;
        journal.append();
        data::writeJournalEntry(journal.record(), entry);
        journal.post();
        // The number is logged with the key, since a later check looks up the entry by it.
        log.add(p.key, number, now);
        result.lastNumber = number++;
        ++result.appended;
      }
      // The staged table must be closed before commit puts it in the journal's place.
      views.closeAll();
      // The log first: one that cannot be written leaves the journal as it was; a journal that
      // cannot be replaced puts the old log back.
      const bool hadLog = QFileInfo::exists(QString::fromStdString(logPath()));
      // By now hadLog has been determined; asked after this line it would always be true, and a
      // first log could not be removed again.
      log.save(logPath());
      try {
        change.commit();
      } catch (...) {
        // Trouble while restoring the log is swallowed so that the failure of the commit itself is
        // what gets reported.
        try {
          if (hadLog)
            log_.save(logPath());
          else
            QFile::remove(QString::fromStdString(logPath()));
        } catch (...) {
        }
        throw;
      }
    } catch (const std::exception& e) {
      // The failure may have come while the staged journal was still open, so the views are closed
      // here before anything else.
      views.closeAll();
      throw std::runtime_error(change.explain(e));
    }
  } catch (const std::exception& e) {
    views.closeAll();
    throw Error(ErrorCode::Failed, std::string(e.what()) + "\n\nEs wurde keine Buchung angefügt.");
  }
  // Reached only after the commit, so what is held in memory changes only when the files have.
  log_ = std::move(log);
  for (const Proposal& p : proposals) imported_.insert(p.key.text());
  keepSettings();
  return result;
}

}  // namespace bankimport
