#pragma once

// A bank statement as the bank wrote it, whatever the file format: the account and its bookings.

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace bankimport {

struct Booking {
  QDate bookingDate;
  int64_t amount = 0;     // cents, never negative
  bool credit = false;    // money came in (income); otherwise it went out (expense)
  bool reversal = false;  // the bank takes back an earlier booking
  QString counterparty;   // the other side: the debtor of a credit, the creditor of a debit
  QString remittance;     // what the payment is for
  QString reference;      // the bank's reference; one made from the booking when the bank gives none
};

// The bookings of one account in one statement, report or notification.
struct Statement {
  QString iban;    // empty when the file does not name the account
  QString source;  // the file name; inside a ZIP "archive.zip/inner.xml"
  std::vector<Booking> bookings;
};

// An amount as statement files write it: digits with a decimal point (camt) or comma (CSV
// exports), thousands separators of the other kind, a sign before or after. Cents; more than
// two decimals round half away from zero. Nullopt when the text is no amount.
std::optional<int64_t> parseStatementAmount(QStringView text, bool decimalComma);

// The references of bookings that carry none are made from the booking itself, numbered by their
// occurrence, so that the same booking in a later statement gets the same reference.
void fillMissingReferences(Statement& statement);

}  // namespace bankimport
