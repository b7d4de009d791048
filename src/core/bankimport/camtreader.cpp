/*
 * Reads a bank's camt XML into statements with their bookings. parse() first builds a small tree
 * of the whole document; readCamt() then checks root and namespace, finds the message kind and
 * walks its containers, and readEntry() turns each entry into one or more bookings. Elements are
 * matched by local name, so namespace prefixes play no part. Errors leave as exceptions of two
 * kinds: the file is no statement at all, or it is one but cannot be read. Either way the caller
 * gets no partial result.
 */
#include "core/bankimport/camtreader.h"

#include <QXmlStreamReader>
#include <initializer_list>
#include <memory>

#include "core/bankimport/error.h"

namespace bankimport {

namespace {

// The most elements that may be open at once. It also bounds the recursion when the tree is
// destroyed, since each node deletes its children.
constexpr int kMaxDepth = 64;

// A parsed element: its local name, its own text and its children.
struct Node {
  QString name;
  // Only the characters directly inside this element; text of nested elements stays in their own
  // nodes.
  QString text;
  // Held by pointer so that nodes keep their address while the vector grows; parse() relies on
  // that for its stack.
  std::vector<std::unique_ptr<Node>> children;

  // Returns the first match or null; use all() where an element may repeat.
  const Node* child(const char* wanted) const {
    for (const auto& c : children)
      if (c->name == QLatin1String(wanted)) return c.get();
    return nullptr;
  }
  std::vector<const Node*> all(const char* wanted) const {
    std::vector<const Node*> found;
    for (const auto& c : children)
      if (c->name == QLatin1String(wanted)) found.push_back(c.get());
    return found;
  }
  // Takes the first match at each step and does not go back to try a later sibling.
  const Node* at(std::initializer_list<const char*> path) const {
    const Node* node = this;
    for (const char* step : path) {
      node = node->child(step);
      if (!node) return nullptr;
    }
    return node;
  }
  // A missing element and an empty one both give an empty string, so callers can chain fallbacks
  // with isEmpty(). Runs of white space shrink to one space.
  QString textAt(std::initializer_list<const char*> path) const {
    const Node* node = at(path);
    return node ? node->text.simplified() : QString();
  }
};

[[noreturn]] void broken(const QString& source, const QString& what) {
  throw Error(ErrorCode::Broken,
              QStringLiteral("Die Datei %1 ist kein lesbarer Kontoauszug: %2.").arg(source, what));
}

[[noreturn]] void notAStatement(const QString& source) {
  throw Error(ErrorCode::NotAStatement,
              QStringLiteral("Die Datei %1 ist kein Kontoauszug (camt.052, camt.053 oder camt.054).").arg(source));
}

// Keeps the open elements on a stack: a start tag hangs a node under the top one and pushes it, an
// end tag pops it. Returns a non-null root or throws.
std::unique_ptr<Node> parse(const QByteArray& xml, const QString& source, QString& rootNamespace) {
  QXmlStreamReader reader(xml);
  std::unique_ptr<Node> root;
  std::vector<Node*> open;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement: {
        if (open.size() >= kMaxDepth) broken(source, QStringLiteral("zu tief verschachtelt"));
        auto node = std::make_unique<Node>();
        node->name = reader.name().toString();
        // Taken before the move below empties the unique_ptr.
        Node* raw = node.get();
        if (open.empty()) {
          if (root) broken(source, QStringLiteral("mehr als ein Wurzelelement"));
          rootNamespace = reader.namespaceUri().toString();
          root = std::move(node);
        } else {
          open.back()->children.push_back(std::move(node));
        }
        open.push_back(raw);
        break;
      }
      case QXmlStreamReader::EndElement:
        if (!open.empty()) open.pop_back();
        break;
      case QXmlStreamReader::Characters:
        // Appended, because the reader may deliver one element's text in several pieces.
        if (!open.empty()) open.back()->text += reader.text();
        break;
      default:
        break;
    }
  }
  if (reader.hasError()) {
    // An error before the first element means the input was not XML; after it, the XML is damaged,
    // and the message names the line.
    if (!root) notAStatement(source);
    broken(source, QStringLiteral("%1 (Zeile %2)").arg(reader.errorString()).arg(reader.lineNumber()));
  }
  if (!root) notAStatement(source);
  return root;
}

QString partyName(const Node* party) {
  if (!party) return {};
  QString name = party->textAt({"Nm"});
  // Newer message versions wrap the party in a "Pty" element, older ones hold the name directly.
  if (name.isEmpty()) name = party->textAt({"Pty", "Nm"});
  return name;
}

QDate dateOf(const Node* dateNode) {
  if (!dateNode) return {};
  QString text = dateNode->textAt({"Dt"});
  if (text.isEmpty()) text = dateNode->textAt({"DtTm"}).left(10);
  // Keeps only the day: "2024-01-31T10:15:00" becomes 2024-01-31, and a time zone after a plain
  // date is cut off too. Missing or malformed text gives an invalid date, which the caller has to
  // check.
  return QDate::fromString(text.left(10), Qt::ISODate);
}

// These placeholders mean that no reference was given. Kept as they are, they would make different
// bookings look alike.
QString usable(const QString& reference) {
  return reference.compare(QLatin1String("NOTPROVIDED"), Qt::CaseInsensitive) == 0 ||
                 reference.compare(QLatin1String("NONREF"), Qt::CaseInsensitive) == 0
             ? QString()
             : reference;
}

// The amount of a transaction inside a batch: v08 writes it directly, v02 in its amount details.
const Node* transactionAmount(const Node& tx) {
  if (const Node* amount = tx.child("Amt")) return amount;
  if (const Node* amount = tx.at({"AmtDtls", "TxAmt", "Amt"})) return amount;
  return tx.at({"AmtDtls", "InstdAmt", "Amt"});
}

// Takes the first source that yields text: the free lines, then the structured references with
// their additional lines, and last the transaction's additional information. Free lines "Rechnung
// 17" and "Mai" become "Rechnung 17 Mai".
QString remittanceOf(const Node& tx) {
  QStringList lines;
  if (const Node* info = tx.child("RmtInf")) {
    for (const Node* line : info->all("Ustrd"))
      if (!line->text.simplified().isEmpty()) lines << line->text.simplified();
    if (lines.isEmpty()) {
      for (const Node* structured : info->all("Strd")) {
        const QString ref = structured->textAt({"CdtrRefInf", "Ref"});
        if (!ref.isEmpty()) lines << ref;
        for (const Node* more : structured->all("AddtlRmtInf"))
          if (!more->text.simplified().isEmpty()) lines << more->text.simplified();
      }
    }
  }
  if (lines.isEmpty()) lines << tx.textAt({"AddtlTxInf"});
  return lines.join(u' ').simplified();
}

// Needs booking.credit to be set already: for money received the other side is the debtor, for
// money paid the creditor. The ultimate party is used only when the direct one has no name.
void fillFromTransaction(Booking& booking, const Node& tx) {
  const Node* parties = tx.child("RltdPties");
  if (parties) {
    booking.counterparty = booking.credit ? partyName(parties->child("Dbtr")) : partyName(parties->child("Cdtr"));
    if (booking.counterparty.isEmpty())
      booking.counterparty =
          booking.credit ? partyName(parties->child("UltmtDbtr")) : partyName(parties->child("UltmtCdtr"));
  }
  booking.remittance = remittanceOf(tx);
}

void readEntry(const Node& entry, int number, const QString& source, Statement& statement) {
  QString status = entry.textAt({"Sts", "Cd"});
  // The status is either a code in a child element or the plain text of the element itself.
  if (status.isEmpty()) status = entry.textAt({"Sts"});
  // Pending, informational and future entries are not booked and are left out without an error.
  if (status == QLatin1String("PDNG") || status == QLatin1String("INFO") || status == QLatin1String("FUTR"))
    return;
  const auto fail = [&](const QString& what) {
    broken(source, QStringLiteral("die Buchung %1 hat %2").arg(number).arg(what));
  };
  const std::optional<int64_t> amount = parseStatementAmount(entry.textAt({"Amt"}), false);
  // The direction comes from the credit/debit indicator alone, so a negative amount is refused.
  // fail() throws, so the amount can be dereferenced below.
  if (!amount || *amount < 0) fail(QStringLiteral("keinen gültigen Betrag"));
  const QString indicator = entry.textAt({"CdtDbtInd"});
  if (indicator != QLatin1String("CRDT") && indicator != QLatin1String("DBIT"))
    fail(QStringLiteral("keine Angabe über Gutschrift oder Belastung"));
  QDate date = dateOf(entry.child("BookgDt"));
  // The value date stands in when the booking date is missing or unreadable.
  if (!date.isValid()) date = dateOf(entry.child("ValDt"));
  if (!date.isValid()) fail(QStringLiteral("kein gültiges Buchungsdatum"));
  const QString reversal = entry.textAt({"RvslInd"});

  // Holds what applies to the whole entry; each booking made below starts as a copy of it.
  Booking base;
  base.bookingDate = date;
  base.amount = *amount;
  base.credit = indicator == QLatin1String("CRDT");
  base.reversal = reversal == QLatin1String("true") || reversal == QLatin1String("1");
  // The bank's own reference comes first, the entry reference only if that one is empty or a
  // placeholder.
  const QString entryReference = usable(entry.textAt({"AcctSvcrRef"})).isEmpty()
                                     ? usable(entry.textAt({"NtryRef"}))
                                     : usable(entry.textAt({"AcctSvcrRef"}));
  const QString entryInfo = entry.textAt({"AddtlNtryInf"});

  // Transactions may be spread over several detail blocks; they are gathered into one list in file
  // order.
  std::vector<const Node*> transactions;
  for (const Node* details : entry.all("NtryDtls"))
    for (const Node* tx : details->all("TxDtls")) transactions.push_back(tx);

  // A batch whose transactions carry amounts that add up to the entry: one booking each.
  if (transactions.size() > 1) {
    std::vector<Booking> parts;
    int64_t sum = 0;
    bool complete = true;
    for (size_t i = 0; i < transactions.size() && complete; ++i) {
      const Node& tx = *transactions[i];
      const Node* amountNode = transactionAmount(tx);
      const std::optional<int64_t> part =
          amountNode ? parseStatementAmount(amountNode->text.simplified(), false) : std::nullopt;
      // One transaction without a usable amount rules out the split, as the total could no longer
      // be checked.
      if (!part || *part < 0) {
        complete = false;
        break;
      }
      Booking booking = base;
      const QString txIndicator = tx.textAt({"CdtDbtInd"});
      // A transaction without its own indicator keeps the direction of the entry.
      if (!txIndicator.isEmpty()) booking.credit = txIndicator == QLatin1String("CRDT");
      booking.amount = *part;
      fillFromTransaction(booking, tx);
      if (booking.remittance.isEmpty()) booking.remittance = entryInfo;
      booking.reference = usable(tx.textAt({"Refs", "AcctSvcrRef"}));
      // Parts without a reference of their own get the entry's with their position, such as
      // "ABC/2", so that they stay distinct from each other.
      if (booking.reference.isEmpty() && !entryReference.isEmpty())
        booking.reference = entryReference + u'/' + QString::number(i + 1);
      if (booking.reference.isEmpty()) booking.reference = usable(tx.textAt({"Refs", "EndToEndId"}));
      // Credits count as plus and debits as minus, so a batch may hold both.
      sum += booking.credit ? *part : -*part;
      parts.push_back(std::move(booking));
    }
    // A debit entry of 100 with debit parts of 70 and 30 gives -100 on both sides and becomes two
    // bookings. With parts of 70 and 20 the sums differ, the parts are dropped and the entry is
    // booked whole.
    if (complete && sum == (base.credit ? base.amount : -base.amount)) {
      for (Booking& part : parts) statement.bookings.push_back(std::move(part));
      return;
    }
  }

  // Reached with no transaction, with exactly one, or with a batch that could not be split. The
  // amount is that of the entry.
  Booking booking = base;
  if (transactions.size() == 1) {
    fillFromTransaction(booking, *transactions.front());
    booking.reference = usable(transactions.front()->textAt({"Refs", "AcctSvcrRef"}));
    // No position is added here, since a single transaction stands for the whole entry.
    if (booking.reference.isEmpty()) booking.reference = entryReference;
    if (booking.reference.isEmpty()) booking.reference = usable(transactions.front()->textAt({"Refs", "EndToEndId"}));
  } else {
    booking.reference = entryReference;
    if (transactions.size() > 1)
      booking.remittance = QStringLiteral("Sammelbuchung (%1 Posten)").arg(transactions.size());
  }
  // The entry's information fills an empty text. For an unsplit batch it goes in front of the
  // count, as in "Gehälter Sammelbuchung (3 Posten)".
  if (booking.remittance.isEmpty()) booking.remittance = entryInfo;
  else if (transactions.size() > 1 && !entryInfo.isEmpty()) booking.remittance = entryInfo + u' ' + booking.remittance;
  statement.bookings.push_back(std::move(booking));
}

}  // namespace

// Looks past a UTF-8 byte order mark and white space for "<". Empty or blank input gives false.
bool looksLikeXml(const QByteArray& bytes) {
  qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  return i < bytes.size() && bytes[i] == '<';
}

std::vector<Statement> readCamt(const QByteArray& xml, const QString& source) {
  QString ns;
  const std::unique_ptr<Node> root = parse(xml, source, ns);
  if (root->name != QLatin1String("Document")) notAStatement(source);
  // A document without a namespace is let through here; the message element below must still fit.
  if (!ns.isEmpty() && !ns.contains(QLatin1String("camt.052")) && !ns.contains(QLatin1String("camt.053")) &&
      !ns.contains(QLatin1String("camt.054")))
    notAStatement(source);
  const std::pair<const char*, const char*> kinds[] = {
      {"BkToCstmrStmt", "Stmt"}, {"BkToCstmrAcctRpt", "Rpt"}, {"BkToCstmrDbtCdtNtfctn", "Ntfctn"}};
  const Node* message = nullptr;
  const char* containerName = nullptr;
  for (const auto& [messageName, container] : kinds) {
    // The assignment is intended: the first kind present decides which container name is used.
    if ((message = root->child(messageName))) {
      containerName = container;
      break;
    }
  }
  if (!message) notAStatement(source);
  std::vector<Statement> statements;
  // Counts across all containers and includes skipped entries, so the number in an error message
  // is the entry's position in the file.
  int number = 0;
  for (const Node* container : message->all(containerName)) {
    Statement statement;
    statement.source = source;
    statement.iban = container->textAt({"Acct", "Id", "IBAN"}).remove(u' ').toUpper();
    // Accounts without an IBAN are known by their other identification, whose letter case is kept.
    if (statement.iban.isEmpty()) statement.iban = container->textAt({"Acct", "Id", "Othr", "Id"}).remove(u' ');
    for (const Node* entry : container->all("Ntry")) readEntry(*entry, ++number, source, statement);
    // Runs once the statement has all its bookings.
    fillMissingReferences(statement);
    statements.push_back(std::move(statement));
  }
  // A container without entries still counts as a statement; only a message with no container is
  // refused.
  if (statements.empty()) notAStatement(source);
  return statements;
}

}  // namespace bankimport
