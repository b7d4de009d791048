/*
 * Holds what the readers of statement formats share: turning an amount text into cents without
 * floating point, and giving bookings without a bank reference one that can be found again.
 */
#include "core/bankimport/statement.h"

#include <QCryptographicHash>
#include <map>

#include "core/data/amount.h"

namespace bankimport {

std::optional<int64_t> parseStatementAmount(QStringView text, bool decimalComma) {
  QString s = text.trimmed().toString();
  // Currency, blanks and apostrophes go first, so that the sign is at one end of the text: "12,50-
  // EUR" becomes "12,50-".
  s.remove(QStringLiteral("EUR"), Qt::CaseInsensitive);
  s.remove(QChar(0x20AC));  // €
  s.remove(QChar(' '));
  s.remove(QChar(0xA0));
  s.remove(QChar(0x202F));
  s.remove(QChar('\''));
  bool negative = false;
  if (s.startsWith(u'-') || s.startsWith(u'+')) {
    negative = s.front() == u'-';
    s.remove(0, 1);
  } else if (s.endsWith(u'-') || s.endsWith(u'+')) {
    negative = s.back() == u'-';
    s.chop(1);
  }
  const QChar decimal = decimalComma ? u',' : u'.';
  const QChar grouping = decimalComma ? u'.' : u',';
  // Grouping marks are dropped wherever they stand, so decimalComma has to fit the file:
  // "1.234,56" gives 123456 cents, but "12.50" read with a decimal comma gives 125000.
  s.remove(grouping);
  const qsizetype point = s.indexOf(decimal);
  if (point != s.lastIndexOf(decimal)) return std::nullopt;
  const QString whole = point < 0 ? s : s.left(point);
  const QString fraction = point < 0 ? QString() : s.mid(point + 1);
  if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
  // Fifteen digits times 100 stay far below the limit of int64_t, so the sums below cannot
  // overflow before the check against kMaxAmountCents.
  if (whole.size() > 15) return std::nullopt;
  int64_t cents = 0;
  for (const QChar c : whole) {
    if (c < u'0' || c > u'9') return std::nullopt;
    cents = cents * 10 + (c.unicode() - u'0');
  }
  int64_t decimals = 0;
  for (int i = 0; i < fraction.size(); ++i) {
    const QChar c = fraction[i];
    if (c < u'0' || c > u'9') return std::nullopt;
    if (i < 2) decimals = decimals * 10 + (c.unicode() - u'0');
  }
  if (fraction.size() == 1) decimals *= 10;
  cents = cents * 100 + decimals;
  // Only the third decimal decides: "0,995" gives 99 and is raised to 100, "0,994" stays 99. The
  // sign is applied afterwards.
  if (fraction.size() > 2 && fraction[2] >= u'5') ++cents;  // half away from zero
  if (cents > data::kMaxAmountCents) return std::nullopt;
  return negative ? -cents : cents;
}

// The reference is a hash of the booking's content plus a counter, so two equal bookings in one
// statement end in #1 and #2. Changing what goes into the content changes the references and with
// them the keys in existing import logs.
void fillMissingReferences(Statement& statement) {
  std::map<QByteArray, int> seen;
  for (Booking& booking : statement.bookings) {
    if (!booking.reference.trimmed().isEmpty()) continue;
    const QString content = booking.bookingDate.toString(Qt::ISODate) + u'|' +
                            (booking.credit ? u'+' : u'-') + QString::number(booking.amount) + u'|' +
                            booking.counterparty.simplified() + u'|' + booking.remittance.simplified() +
                            u'|' + (booking.reversal ? u'R' : u'-');
    const QByteArray hash =
        QCryptographicHash::hash(content.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    booking.reference = QStringLiteral("~") + QString::fromLatin1(hash) + u'#' + QString::number(++seen[hash]);
  }
}

}  // namespace bankimport
