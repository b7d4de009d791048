#pragma once

// Bank statements into the journal: statement files are read, each booking becomes a proposed
// entry (date, text, amount and direction, cash account, an account code learnt from the year's
// earlier entries), and the proposals the treasurer confirms are appended all together, numbered
// and checked as typed entries are. Nothing is written before that.

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/bankimport/banksettings.h"
#include "core/bankimport/csvstatement.h"
#include "core/bankimport/importlog.h"
#include "core/bankimport/statement.h"
#include "core/data/yeardata.h"
#include "dbase/date.h"

namespace bankimport {

// A statement file as read: camt (.xml), a ZIP of several, or a CSV export.
struct StatementFile {
  QString path;
  bool csv = false;
  QByteArray csvBytes;              // the export, for choosing its columns by hand
  std::optional<CsvLayout> layout;  // the columns used; unset when none are known yet
  std::vector<Statement> statements;
};

struct Proposal {
  enum class Status { New, AlreadyImported, OutsideYear };
  Status status = Status::New;
  Booking booking;
  dbase::Date date;
  std::string cash;     // " C0201"
  std::string account;  // " A0101"; empty while none is proposed or chosen
  std::string text;     // TEXT as the entry will hold it: Windows-1252, at most 63 characters
  int64_t amount = 0;   // cents
  int ea = 0;           // 1 expense (debit), 2 income (credit)
  ImportKey key;
  int year = 0;  // the open year, for the note

  // "bereits eingelesen", "außerhalb des Rechnungsjahres 2024"; empty for a new booking.
  QString note() const;
};

// One line per proposal, tab-separated: date, account code (empty when none), cash code,
// amount in the German format, "E" or "A", text.
QString proposalLine(const Proposal& proposal);

// The text of a booking's entry: counterparty and remittance information, characters outside
// Windows-1252 spelt with their base letter, cut as the entry cuts.
std::string bookingText(const Booking& booking);

struct AppendResult {
  int appended = 0;
  int64_t firstNumber = 0;
  int64_t lastNumber = 0;
  std::string backupFolder;  // the copy of the year taken before
  QString note;              // what could not be remembered, for the user; empty when all went well
};

// The open year's side of an import: its journal and plan, the remembered settings and the log
// of what was taken over before.
class ImportYear {
 public:
  // Reads the journal and its plan from the data folder (trailing '/'); throws the engine's
  // errors for tables that cannot be read.
  ImportYear(std::string dataFolder, std::string journalFile, std::string planFile);

  int year() const { return year_; }
  const std::string& dataFolder() const { return dataFolder_; }
  const data::PlanLookup& plan() const { return plan_; }
  const BankSettings& settings() const { return settings_; }
  std::string journalPath() const;
  std::string logPath() const;

  // Reads the plan again (after it was edited from the account choice window).
  void reloadPlan();

  // A sub group of the plan that is a cash account (C01 to C04).
  bool isCashAccount(const std::string& code) const;
  // A sub group of the plan.
  bool isAccount(const std::string& code) const;

  // Reads the statement file. A CSV export takes the layout given, else the one remembered for
  // its account (the cash code given, or the one its account column names), else the one its
  // column names show; when none is known the statements stay empty. Throws Error.
  StatementFile read(const QString& path, const std::string& cashCode = {},
                     const std::optional<CsvLayout>& layout = {}) const;

  // The cash code a statement is booked on: cashCode when given, else the one remembered for its
  // IBAN. Throws Error (NoCashAccount) when there is none or it is no cash account of the plan.
  std::string cashFor(const Statement& statement, const std::string& cashCode = {}) const;

  // The proposals of the statements, each booked on its cash code (one per statement).
  std::vector<Proposal> propose(const std::vector<Statement>& statements,
                                const std::vector<std::string>& cashCodes) const;
  // The account of the last entry of the year with the same counterparty, else with the same
  // leading words; empty when none.
  std::string proposedAccount(const Booking& booking) const;

  // Appends the proposals as new entries, all of them or none: every one must be new, carry an
  // account and a cash account of the plan and lie in the year, else Error (Refused) and nothing
  // is written. The year is copied to the automatic backups first; a failure puts the journal back
  // (Error Failed); the journal must not be open elsewhere. What to remember (the IBAN's cash code,
  // the CSV layout) is saved afterwards.
  AppendResult append(const std::vector<Proposal>& proposals, const BankSettings& remember,
                      const QDateTime& now = QDateTime::currentDateTime());

 private:
  struct Known {
    std::string normalized;  // the entry's text, upper case, words only
    std::string account;
  };

  std::string dataFolder_, journalFile_, planFile_;
  int year_ = 0;
  data::PlanLookup plan_;
  BankSettings settings_;
  ImportLog log_;
  // The logged bookings whose entry is still in the journal: an entry deleted since, or a year put
  // back from a backup, gives its bookings back to the proposals.
  std::set<QString> imported_;
  std::vector<Known> known_;  // the year's entries, last first
};

}  // namespace bankimport
