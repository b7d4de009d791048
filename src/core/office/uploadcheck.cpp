/*
 * Turns the files of one upload into a summary with German findings for the office. checkUpload()
 * puts the paths into a new summary and lets a Checker fill in the rest in a fixed order: info
 * file and plan first, since parish, year and account names come from them, then the journal with
 * its sums. A file that cannot be read becomes a finding, and the steps that do not need it still
 * run. Amounts stay in cents inside a finding until figuresText() formats them for a locale.
 * StandardPlans supplies the main groups the upload's plan is compared with.
 */
#include "core/office/uploadcheck.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <exception>

#include "core/data/accountcode.h"
#include "core/data/amount.h"
#include "core/data/cp1252.h"
#include "core/data/datetext.h"
#include "core/data/journaltable.h"
#include "core/data/standardplan.h"
#include "core/data/yeardata.h"
#include "dbase/query.h"
#include "dbase/table.h"

namespace office {

namespace {

using statement::AccountKind;

// Entry numbers named in a finding; the rest are counted.
constexpr size_t kNumbersShown = 10;

// " E0101" as the user types it, "E0101"; a code without the leading blank as it stands.
QString shownCode(std::string_view code) {
  if (code.empty()) return QStringLiteral("(leer)");
  if (code.front() == ' ' && code.size() > 1) return data::fromCp1252(data::editText(code)).trimmed();
  return data::fromCp1252(code).trimmed();
}

// Uploads carry no index and may lie where this user cannot write: the rows are read as they are.
template <typename Row, typename Read>
std::vector<Row> readRows(const std::string& path, Read read) {
  // Row cannot be deduced from the arguments, so callers name it. Errors pass through: readPlan()
  // and run() catch them and report the file as unreadable.
  const auto table = dbase::Table::openWithoutIndex(path, dbase::OpenMode::ReadOnly);
  std::vector<Row> rows;
  rows.reserve(table->recordCount());
  dbase::forEachLive(*table, [&](const dbase::Record& record, uint32_t) {
    rows.push_back(read(record));
    return true;
  });
  return rows;
}

// Reduces a plan to code -> text of its main groups, for the standard plans and the upload's own
// plan alike, so both sides compare in the same form. emplace() keeps the first text when a code
// occurs twice.
std::map<std::string, std::string> mainGroupsOf(const std::vector<data::PlanRecord>& records) {
  std::map<std::string, std::string> groups;
  for (const data::PlanRecord& r : records)
    if (data::recordType(r.cod) == data::RecordType::MainGroup) groups.emplace(r.cod, r.text);
  return groups;
}

// Works directly on the caller's summary. run() is for one call per summary: income and expense
// are added to and findings appended, so a second run would double them.
class Checker {
 public:
  Checker(UploadSummary& s, const StandardPlans& standard) : s_(s), standard_(standard) {}

  void run() {
    const UploadFiles& f = s_.files;
    s_.year = f.year();
    // File times come from the directory entries, so they are noted even when a file's content
    // turns out to be unreadable.
    noteFileTimes();
    std::optional<UploadInfo> info = readInfo();
    std::optional<data::PlanLookup> plan = readPlan();
    takeParish(plan ? plan->headerRecord() : nullptr, info);
    // The year in the file names wins. When "info.txt" arrived alone there are no digits, and its
    // "Rechnungsjahr" steps in, provided it has four characters and reads as a number: "2023" is
    // taken, "23" leaves the year at 0.
    if (s_.year == 0 && info) {
      bool ok = false;
      const int year = info->year.toInt(&ok);
      if (ok && info->year.size() == 4) s_.year = year;
    }
    noteMissing();
    if (plan) mainGroups(*plan);
    // Without a journal there is nothing to sum. hasFigures stays false, which tells this apart
    // from a journal whose sums are zero.
    if (f.journalPath.empty()) return;
    try {
      const data::Entries journal = readRows<data::JournalEntry>(f.journalPath, data::readJournalEntry);
      // Has to come before figures() and negativeCash(), which add up the entries and rely on the
      // sums fitting.
      statement::requireSummable(journal);
      // Stands in for a missing or unreadable plan, so that the sums are still made.
      // unknownAccounts() is skipped in that case, because against an empty plan it would report
      // every account in the journal.
      const data::PlanLookup none;
      figures(journal, plan ? *plan : none);
      negativeCash(journal, plan ? *plan : none);
      if (plan) unknownAccounts(journal, *plan);
      outsideYear(journal);
    } catch (const std::exception& e) {
      unreadable(f.journalName(), e);
    }
  }

 private:
  // The reference points into the findings vector and is good until the next add(), which may move
  // the elements. Callers therefore fill in one finding completely before they add another.
  Finding& add(FindingKind kind) {
    s_.findings.emplace_back().kind = kind;
    return s_.findings.back();
  }

  void unreadable(const QString& name, const std::exception& e) {
    Finding& f = add(FindingKind::Unreadable);
    f.figures = {name + QStringLiteral(": ") + QString::fromUtf8(e.what())};
  }

  // Keeps the latest modification time among the files that arrived. The first one is taken
  // because uploadedAt starts out invalid.
  void noteFileTimes() {
    for (const std::string* path : {&s_.files.journalPath, &s_.files.planPath, &s_.files.infoPath}) {
      if (path->empty()) continue;
      const QDateTime t = QFileInfo(QFile::decodeName(path->c_str())).lastModified();
      if (!s_.uploadedAt.isValid() || t > s_.uploadedAt) s_.uploadedAt = t;
    }
  }

  // Empty both when no info file arrived and when it cannot be opened; only the second adds a
  // finding here, the first is left to noteMissing().
  std::optional<UploadInfo> readInfo() {
    if (s_.files.infoPath.empty()) return std::nullopt;
    QFile file(QFile::decodeName(s_.files.infoPath.c_str()));
    if (!file.open(QIODevice::ReadOnly)) {
      Finding& f = add(FindingKind::Unreadable);
      f.figures = {QFileInfo(file).fileName() + QStringLiteral(": ") + file.errorString()};
      return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    UploadInfo info = parseInfoText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    s_.email = info.email;
    return info;
  }

  // An empty result means no plan or an unreadable one. The caller then goes on without the plan's
  // checks instead of giving up the whole upload.
  std::optional<data::PlanLookup> readPlan() {
    if (s_.files.planPath.empty()) return std::nullopt;
    try {
      return data::PlanLookup(readRows<data::PlanRecord>(s_.files.planPath, data::readPlanRecord));
    } catch (const std::exception& e) {
      unreadable(s_.files.planName(), e);
      return std::nullopt;
    }
  }

  // Each of parish, place and deanery from the plan's header record, else from "info.txt".
  void takeParish(const data::PlanRecord* header, const std::optional<UploadInfo>& info) {
    // Decided field by field, and a header field of blanks counts as missing: a plan that names
    // the parish but leaves the place blank gives the parish, and "info.txt" gives the place. A
    // null pointer means that the source as a whole is absent.
    const auto pick = [](const std::string* fromPlan, const QString* fromInfo) {
      const QString value = fromPlan ? data::fromCp1252(*fromPlan).trimmed() : QString();
      return value.isEmpty() && fromInfo ? fromInfo->trimmed() : value;
    };
    s_.parish = pick(header ? &header->text : nullptr, info ? &info->parish : nullptr);
    s_.place = pick(header ? &header->texth : nullptr, info ? &info->place : nullptr);
    s_.deanery = pick(header ? &header->texta : nullptr, info ? &info->deanery : nullptr);
  }

  // Goes by the paths, not by what could be read, so a file that arrived but is unreadable is not
  // also reported as missing. One finding names the absent files together.
  void noteMissing() {
    const UploadFiles& f = s_.files;
    const QString code = QString::fromStdString(f.code);
    // Without a table the year and sequence are unknown, so the pattern is shown instead: code
    // 48213 gives "48213KrJJJJNN.dbf".
    const QString digits = f.digits.empty() ? QStringLiteral("JJJJNN") : QString::fromStdString(f.digits);
    QStringList missing;
    if (f.journalPath.empty()) missing << code + QStringLiteral("Kr") + digits + QStringLiteral(".dbf");
    if (f.planPath.empty()) missing << code + QStringLiteral("Kw") + digits + QStringLiteral(".dbf");
    if (f.infoPath.empty()) missing << code + QStringLiteral("info.txt");
    if (missing.isEmpty()) return;
    Finding& finding = add(FindingKind::Incomplete);
    finding.figures = {QStringLiteral("fehlt: ") + missing.join(QStringLiteral(", "))};
  }

  void figures(const data::Entries& journal, const data::PlanLookup& plan) {
    // hasFigures is set after this call, so an exception here leaves the summary marked as having
    // no figures.
    const statement::Balance balance = statement::computeBalance(journal, plan);
    s_.hasFigures = true;
    s_.liquidity = balance.liquidTotal;
    s_.netWorth = balance.netWorth();
    s_.entries = static_cast<int64_t>(journal.size());
    // The summary's "Einnahmen" and "Ausgaben": income and expense accounts paid through a cash
    // account. The journal passed requireSummable, so no sum here leaves 64 bits.
    for (const data::JournalEntry& e : journal) {
      if (!data::isCashAccount(e.codd)) continue;
      // The kind is the second character of a code that starts with a blank. Other codes get '\0',
      // which stands for no kind, and the size test keeps the index in range.
      const char kind = e.cod.size() >= 2 && e.cod[0] == ' ' ? e.cod[1] : '\0';
      // The two kinds subtract in opposite directions so that both totals are normally positive.
      // Receipts of 50000 and a repayment of 2000 on an income account give 48000; on an expense
      // account, 30000 paid out and 1000 refunded give 29000.
      if (kind == data::kIncome) s_.income += e.einnahme - e.ausgabe;
      if (kind == data::kExpense) s_.expense += e.ausgabe - e.einnahme;
    }
    for (AccountKind kind : {AccountKind::Liquid, AccountKind::OtherAsset, AccountKind::Liability})
      for (const statement::BalanceGroup& g :
           statement::groupsOf(kind, journal, statement::Grouping::Account))
        s_.accounts[g.key] = g.net();

    // Two independent routes to the year's result. Net worth going from 100000 to 130000 is a
    // change of 30000; income 50000 less expense 25000 is 25000, so the finding reports a
    // difference of 5000. The comparison is exact to the cent, as these are integers.
    const int64_t change = s_.netWorth.closing - s_.netWorth.opening;
    const int64_t saldo = s_.income - s_.expense;
    if (change == saldo) return;
    Finding& f = add(FindingKind::WorthChange);
    f.figures = {QStringLiteral("Vermögen 1.1. "),
                 Amount{s_.netWorth.opening},
                 QStringLiteral(", 31.12. "),
                 Amount{s_.netWorth.closing},
                 QStringLiteral(", Änderung "),
                 Amount{change},
                 QStringLiteral("; Einnahmen "),
                 Amount{s_.income},
                 QStringLiteral(" - Ausgaben "),
                 Amount{s_.expense},
                 QStringLiteral(" = "),
                 Amount{saldo},
                 QStringLiteral("; Differenz "),
                 Amount{change - saldo}};
    f.amount = change - saldo;
  }

  // Looks at the two balances on 1 January and 31 December; a dip below zero between them is not
  // seen here. The plan merely supplies the account's name, so an empty one will do.
  void negativeCash(const data::Entries& journal, const data::PlanLookup& plan) {
    for (const statement::BalanceGroup& g :
         statement::groupsOf(AccountKind::Liquid, journal, statement::Grouping::Account)) {
      const statement::Figure net = g.net();
      if (net.opening >= 0 && net.closing >= 0) continue;
      Finding& f = add(FindingKind::NegativeCash);
      QString account = QStringLiteral("Kassa ") + shownCode(g.key);
      const QString name = data::fromCp1252(plan.linkedText(g.key)).trimmed();
      if (!name.isEmpty()) account += QStringLiteral(" (") + name + u')';
      f.figures = {account + QStringLiteral(": 1.1. "), Amount{net.opening}, QStringLiteral(", 31.12. "),
                   Amount{net.closing}};
      // The lower of the two balances measures the finding: -500 at the opening and 200 at the
      // closing give -500.
      f.amount = std::min(net.opening, net.closing);
    }
  }

  // Every account and cash account named by an entry must be a sub group of the plan.
  void unknownAccounts(const data::Entries& journal, const data::PlanLookup& plan) {
    // The count covers all entries using the code, while the numbers stop at kNumbersShown, which
    // keeps the text short however long the journal is.
    struct Uses {
      int64_t count = 0;
      std::vector<int64_t> numbers;
    };
    // Being a sorted map, it gives one finding per code, in code order, whatever the order of the
    // entries.
    std::map<std::string, Uses> unknown;
    const auto known = [&plan](const std::string& code) {
      // Finding the code is not enough: a main group is in the plan too, yet an entry must not be
      // booked on it.
      return data::recordType(code) == data::RecordType::SubGroup && plan.find(code) != nullptr;
    };
    for (const data::JournalEntry& e : journal) {
      for (const std::string* code : {&e.cod, &e.codd}) {
        // An entry naming the same code twice (an opening entry) counts once.
        if (known(*code) || (code == &e.codd && e.cod == e.codd)) continue;
        Uses& uses = unknown[*code];
        ++uses.count;
        if (uses.numbers.size() < kNumbersShown) uses.numbers.push_back(e.nummer);
      }
    }
    for (const auto& [code, uses] : unknown) {
      Finding& f = add(FindingKind::UnknownAccount);
      QStringList numbers;
      for (int64_t n : uses.numbers) numbers << QString::number(n);
      QString listed = numbers.join(QStringLiteral(", "));
      // With 12 entries, ten numbers are listed and " und 2 weitere" follows.
      if (uses.count > static_cast<int64_t>(uses.numbers.size()))
        listed +=
            QStringLiteral(" und %1 weitere").arg(uses.count - static_cast<int64_t>(uses.numbers.size()));
      f.figures = {
          QStringLiteral("Konto %1: %2 %3 (Nr. %4)")
              .arg(shownCode(code))
              .arg(uses.count)
              .arg(uses.count == 1 ? QStringLiteral("Buchung") : QStringLiteral("Buchungen"), listed)};
    }
  }

  // Compares in two passes: the standard's groups against the plan give missing and renamed ones,
  // the plan's against the standard give additional ones. Texts are compared as raw Windows-1252
  // bytes, so a difference in case or blanks counts as renamed; conversion is for display alone.
  // The differences end up in a single finding.
  void mainGroups(const data::PlanLookup& plan) {
    const std::vector<data::PlanRecord>& records = plan.records();
    // The language is judged from the text of the second record. A plan with fewer than two
    // records passes an empty text rather than reading past the end.
    const data::PlanLanguage language =
        data::planLanguageOf(records.size() >= 2 ? std::string_view(records[1].text) : std::string_view());
    const std::map<std::string, std::string>& wanted = standard_.mainGroups(language);
    const std::map<std::string, std::string> own = mainGroupsOf(records);
    QStringList missing, extra, renamed;
    for (const auto& [code, name] : wanted) {
      const auto it = own.find(code);
      if (it == own.end())
        missing << data::fromCp1252(code) + u' ' + data::fromCp1252(name);
      else if (it->second != name)
        renamed << data::fromCp1252(code) + QStringLiteral(" \u201E") + data::fromCp1252(it->second) +
                       QStringLiteral("\u201C statt \u201E") + data::fromCp1252(name) +
                       QStringLiteral("\u201C");
    }
    for (const auto& [code, name] : own)
      if (!wanted.contains(code)) extra << data::fromCp1252(code) + u' ' + data::fromCp1252(name);
    if (missing.isEmpty() && extra.isEmpty() && renamed.isEmpty()) return;
    QStringList parts;
    // Names the standard plan used for the comparison, as the differences listed after it make
    // sense only against that one.
    parts << (language == data::PlanLanguage::Italian ? QStringLiteral("italienischer Plan")
                                                      : QStringLiteral("deutscher Plan"));
    if (!missing.isEmpty()) parts << QStringLiteral("fehlt: ") + missing.join(QStringLiteral(", "));
    if (!extra.isEmpty()) parts << QStringLiteral("zusätzlich: ") + extra.join(QStringLiteral(", "));
    if (!renamed.isEmpty()) parts << QStringLiteral("anderer Text: ") + renamed.join(QStringLiteral(", "));
    Finding& f = add(FindingKind::PlanMainGroups);
    f.figures = {parts.join(QStringLiteral("; "))};
  }

  // An entry without a date lies in no year either.
  void outsideYear(const data::Entries& journal) {
    // With no known year there is nothing to compare with, and each entry would be reported.
    if (s_.year == 0) return;
    int64_t count = 0;
    QStringList shown;
    for (const data::JournalEntry& e : journal) {
      if (e.datum && e.datum->year == s_.year) continue;
      ++count;
      if (shown.size() < static_cast<qsizetype>(kNumbersShown))
        shown << QStringLiteral("Nr. %1 (%2)")
                     .arg(e.nummer)
                     .arg(e.datum ? data::formatDate(*e.datum) : QStringLiteral("ohne Datum"));
    }
    if (count == 0) return;
    QString listed = shown.join(QStringLiteral(", "));
    if (count > shown.size()) listed += QStringLiteral(" und %1 weitere").arg(count - shown.size());
    Finding& f = add(FindingKind::OutsideYear);
    f.figures = {QStringLiteral("%1 %2 nicht im Jahr %3: ")
                     .arg(count)
                     .arg(count == 1 ? QStringLiteral("Buchung") : QStringLiteral("Buchungen"))
                     .arg(s_.year) +
                 listed};
  }

  // References, not copies: the summary and the standard plans must outlive the Checker.
  UploadSummary& s_;
  const StandardPlans& standard_;
};

}  // namespace

// Keeps just the main groups; the full record lists are not needed after construction.
StandardPlans::StandardPlans(const std::vector<data::PlanRecord>& german,
                             const std::vector<data::PlanRecord>& italian)
    : german_(mainGroupsOf(german)), italian_(mainGroupsOf(italian)) {}

StandardPlans StandardPlans::load(const std::string& folder) {
  const std::vector<data::PlanRecord> german = data::readPlanText(folder + "standard-de.tsv");
  return StandardPlans(german, data::readPlanText(folder + "standard-it.tsv"));
}

// Any language other than Italian gets the German groups. A default-constructed object returns an
// empty map, against which every main group of an upload counts as additional.
const std::map<std::string, std::string>& StandardPlans::mainGroups(data::PlanLanguage language) const {
  return language == data::PlanLanguage::Italian ? italian_ : german_;
}

QString findingTitle(FindingKind kind) {
  // There is no default branch, so that a compiler can warn when a new kind has no title. The
  // return after the switch serves values outside the enumeration.
  switch (kind) {
    case FindingKind::Unreadable:
      return QStringLiteral("Übermittlung nicht lesbar");
    case FindingKind::Incomplete:
      return QStringLiteral("Übermittlung unvollständig");
    case FindingKind::Superseded:
      return QStringLiteral("Ältere Übermittlung desselben Jahres, es gilt die neueste");
    case FindingKind::OpeningDiffers:
      return QStringLiteral("Eröffnung weicht vom Abschluss des Vorjahres ab");
    case FindingKind::WorthChange:
      return QStringLiteral("Vermögensänderung ungleich Einnahmen - Ausgaben");
    case FindingKind::NegativeCash:
      return QStringLiteral("Negativer Kassastand");
    case FindingKind::UnknownAccount:
      return QStringLiteral("Buchungen auf einem Konto, das nicht im Kontenplan steht");
    case FindingKind::PlanMainGroups:
      return QStringLiteral("Hauptgruppen weichen vom Standardplan ab");
    case FindingKind::OutsideYear:
      return QStringLiteral("Buchungen außerhalb des Rechnungsjahres");
  }
  return {};
}

// Parts are joined without separators, so blanks and punctuation must already be in the text
// parts. An alternative added to FigurePart needs its own branch here, since std::get would throw
// on it.
QString figuresText(const Finding& finding, const QLocale& locale) {
  QString out;
  for (const FigurePart& part : finding.figures) {
    if (const QString* t = std::get_if<QString>(&part))
      out += *t;
    else
      out += data::formatAmount(std::get<Amount>(part).cents, locale);
  }
  return out;
}

// simplified() trims and reduces inner whitespace, line breaks included, to single blanks. The
// '\n' can therefore not occur within either half, and different pairs do not run together: "St.
// Anna " and "Dorf" give "ST. ANNA\nDORF". One known half is enough for a key.
QString UploadSummary::parishKey() const {
  const QString p = parish.simplified().toUpper();
  const QString o = place.simplified().toUpper();
  if (p.isEmpty() && o.isEmpty()) return {};
  return p + u'\n' + o;
}

UploadSummary checkUpload(const UploadFiles& files, const StandardPlans& standard) {
  UploadSummary s;
  // Must precede run(), which takes the paths from the summary.
  s.files = files;
  Checker(s, standard).run();
  return s;
}

}  // namespace office
