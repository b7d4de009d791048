#pragma once

// ISO 20022 bank-to-customer messages: the statement camt.053, the account report camt.052 and
// the debit/credit notification camt.054, versions 02 to 08 (their entries share one structure).

#include <QByteArray>
#include <QString>
#include <vector>

#include "core/bankimport/statement.h"

namespace bankimport {

// Whether the bytes look like XML (after a byte order mark and blanks, a '<').
bool looksLikeXml(const QByteArray& bytes);

// The statements of one camt file, booked entries only (pending ones are left out); a batch
// booking whose transactions carry their own amounts becomes one booking per transaction.
// Throws Error (NotAStatement, Broken) with a German message naming source.
std::vector<Statement> readCamt(const QByteArray& xml, const QString& source);

}  // namespace bankimport
