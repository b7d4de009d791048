#pragma once

// Bank statements written by the tests from the camt structure (statement camt.053, report
// camt.052, notification camt.054; versions 02 and 08), bank CSV exports in two common layouts,
// and a year 2024 with earlier entries from which account codes are learnt.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

#include "core/data/yeardata.h"
#include "support/yearfixture.h"

namespace banktest {

inline constexpr const char* kIban = "DE02120300000000202051";

struct CamtTransaction {
  QString amount;      // "50.00"; empty: the transaction carries no amount of its own
  QString indicator;   // "CRDT", "DBIT"; empty: as the entry
  QString party;       // debtor of a credit, creditor of a debit
  QStringList remittance;
  QString reference;   // AcctSvcrRef of the transaction
};

struct CamtEntry {
  CamtEntry(QString date, QString amount, QString indicator, QString reference,
            std::vector<CamtTransaction> transactions = {}, bool reversal = false,
            QString status = QStringLiteral("BOOK"), QString info = {})
      : date(std::move(date)),
        amount(std::move(amount)),
        indicator(std::move(indicator)),
        reference(std::move(reference)),
        transactions(std::move(transactions)),
        reversal(reversal),
        status(std::move(status)),
        info(std::move(info)) {}

  QString date;        // booking date "2024-01-31"
  QString amount;      // "98.40"
  QString indicator;   // "CRDT" or "DBIT"
  QString reference;   // AcctSvcrRef of the entry; may be empty
  std::vector<CamtTransaction> transactions;
  bool reversal;
  QString status;
  QString info;        // AddtlNtryInf
};

enum class CamtKind { Statement053, Report052, Notification054 };

// A camt document of the kind and version (2 or 8) for one account.
QByteArray camt(const std::vector<CamtEntry>& entries, CamtKind kind = CamtKind::Statement053, int version = 2,
                const QString& iban = QString::fromLatin1(kIban));

// The first statement: a debit and a credit with known counterparties, a batch of three
// donations (foreign characters among the names), a reversal, a salary known by its leading
// words, a pending entry, one of the year before and one without any reference.
std::vector<CamtEntry> firstStatement();
// The second statement: repeats the salary and the booking without reference, adds one new credit
// with a text longer than an entry holds.
std::vector<CamtEntry> secondStatement();

// Bank CSV exports of the bookings of the first statement's first days: the savings-bank layout
// (Windows-1252, short years, one signed amount, account column) and a debit/credit layout (UTF-8
// with byte order mark, lines before the column names).
QByteArray savingsBankCsv();
QByteArray debitCreditCsv();

// The year 2024 in the data folder with the standard plan and the earlier entries 1, 2, 3 and 5;
// sets Hauptdatei and Kontodatei. Returns the journal's path.
std::string yearWithEntries(testsupport::DataFolder& folder);
data::Entries earlierEntries();

void writeFile(const std::string& path, const QByteArray& bytes);
// A ZIP archive written by python's zipfile, name and content each.
void writeZip(const std::string& path, const std::vector<std::pair<std::string, QByteArray>>& files);

}  // namespace banktest
