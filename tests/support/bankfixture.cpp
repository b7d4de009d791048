/*
 * Builds the bank files and journal data that the import tests read: camt XML in several kinds and
 * versions, two CSV layouts, a year folder with existing entries, and plain or zipped files. The
 * XML is put together from the inside out, from party to transaction to entry to document, and the
 * version is handed down because names, dates and states are nested differently from version 8 on.
 * The sample statements, CSV rows and earlier entries share parties and amounts on purpose of
 * comparison, so a change in one set can affect checks that use another.
 */
#include "support/bankfixture.h"

#include <QFile>
#include <stdexcept>

#include "core/data/cp1252.h"
#include "dbase/paths.h"

namespace banktest {

namespace {

// Needed for names such as "Müller & Söhne", whose bare ampersand would make the XML invalid.
QString escaped(const QString& text) { return text.toHtmlEscaped(); }

QString party(const QString& role, const QString& name, int version) {
  if (name.isEmpty()) return {};
  const QString nm = QStringLiteral("<Nm>%1</Nm>").arg(escaped(name));
  // Both values go into one arg() call, which replaces the markers in a single pass. A percent
  // sign with a digit in a name is therefore not taken for a marker.
  return QStringLiteral("<%1>%2</%1>").arg(role, version >= 8 ? QStringLiteral("<Pty>%1</Pty>").arg(nm) : nm);
}

QString transaction(const CamtTransaction& tx, const CamtEntry& entry, int version) {
  // A transaction without its own indicator takes that of its entry, which also decides below
  // whether the party is debtor or creditor.
  const QString indicator = tx.indicator.isEmpty() ? entry.indicator : tx.indicator;
  QString xml = QStringLiteral("<TxDtls>");
  xml += QStringLiteral("<Refs>");
  if (!tx.reference.isEmpty()) xml += QStringLiteral("<AcctSvcrRef>%1</AcctSvcrRef>").arg(tx.reference);
  xml += QStringLiteral("<EndToEndId>NOTPROVIDED</EndToEndId></Refs>");
  // Without an amount no amount element is written, so the figure stands at the entry only. From
  // version 8 on the amount comes with its indicator, before that it sits inside AmtDtls and has
  // none.
  if (!tx.amount.isEmpty()) {
    if (version >= 8)
      xml += QStringLiteral("<Amt Ccy=\"EUR\">%1</Amt><CdtDbtInd>%2</CdtDbtInd>").arg(tx.amount, indicator);
    else
      xml += QStringLiteral("<AmtDtls><TxAmt><Amt Ccy=\"EUR\">%1</Amt></TxAmt></AmtDtls>").arg(tx.amount);
  }
  if (!tx.party.isEmpty()) {
    // With a credit the other party is the one who paid, so it is written as Dbtr, otherwise as
    // Cdtr. The account element beside it has to use the same role.
    const bool credit = indicator == QLatin1String("CRDT");
    xml += QStringLiteral("<RltdPties>") + party(credit ? QStringLiteral("Dbtr") : QStringLiteral("Cdtr"), tx.party, version) +
           QStringLiteral("<%1Acct><Id><IBAN>AT611904300234573201</IBAN></Id></%1Acct>")
               .arg(credit ? QStringLiteral("Dbtr") : QStringLiteral("Cdtr")) +
           QStringLiteral("</RltdPties>");
  }
  if (!tx.remittance.isEmpty()) {
    xml += QStringLiteral("<RmtInf>");
    // Each line gets its own Ustrd element, so a purpose of two lines arrives as two elements in
    // the same order.
    for (const QString& line : tx.remittance) xml += QStringLiteral("<Ustrd>%1</Ustrd>").arg(escaped(line));
    xml += QStringLiteral("</RmtInf>");
  }
  return xml + QStringLiteral("</TxDtls>");
}

QString entryXml(const CamtEntry& e, int version) {
  QString xml = QStringLiteral("<Ntry>");
  xml += QStringLiteral("<Amt Ccy=\"EUR\">%1</Amt><CdtDbtInd>%2</CdtDbtInd>").arg(e.amount, e.indicator);
  // Written only for reversals, so an ordinary entry has no RvslInd element at all rather than one
  // with false.
  if (e.reversal) xml += QStringLiteral("<RvslInd>true</RvslInd>");
  xml += version >= 8 ? QStringLiteral("<Sts><Cd>%1</Cd></Sts>").arg(e.status)
                      : QStringLiteral("<Sts>%1</Sts>").arg(e.status);
  // From version 8 on the booking date carries a time and an offset, before that it is a plain
  // date. The value date below stays plain in both.
  xml += version >= 8 ? QStringLiteral("<BookgDt><DtTm>%1T09:30:00+01:00</DtTm></BookgDt>").arg(e.date)
                      : QStringLiteral("<BookgDt><Dt>%1</Dt></BookgDt>").arg(e.date);
  xml += QStringLiteral("<ValDt><Dt>%1</Dt></ValDt>").arg(e.date);
  if (!e.reference.isEmpty()) xml += QStringLiteral("<AcctSvcrRef>%1</AcctSvcrRef>").arg(e.reference);
  xml += QStringLiteral("<BkTxCd><Domn><Cd>PMNT</Cd><Fmly><Cd>RCDT</Cd><SubFmlyCd>ESCT</SubFmlyCd></Fmly></Domn></BkTxCd>");
  if (!e.transactions.empty()) {
    xml += QStringLiteral("<NtryDtls>");
    // The batch element appears only from two transactions on: the collective credit of the first
    // statement gives NbOfTxs 3.
    if (e.transactions.size() > 1)
      xml += QStringLiteral("<Btch><NbOfTxs>%1</NbOfTxs></Btch>").arg(e.transactions.size());
    for (const CamtTransaction& tx : e.transactions) xml += transaction(tx, e, version);
    xml += QStringLiteral("</NtryDtls>");
  }
  if (!e.info.isEmpty()) xml += QStringLiteral("<AddtlNtryInf>%1</AddtlNtryInf>").arg(escaped(e.info));
  return xml + QStringLiteral("</Ntry>");
}

}  // namespace

// The kind selects three names that have to fit together: message number, root element and
// container. Statement053 gives 053, BkToCstmrStmt and Stmt.
QByteArray camt(const std::vector<CamtEntry>& entries, CamtKind kind, int version, const QString& iban) {
  const char* message = kind == CamtKind::Report052 ? "052" : kind == CamtKind::Notification054 ? "054" : "053";
  const char* root = kind == CamtKind::Report052         ? "BkToCstmrAcctRpt"
                     : kind == CamtKind::Notification054 ? "BkToCstmrDbtCdtNtfctn"
                                                         : "BkToCstmrStmt";
  const char* container = kind == CamtKind::Report052 ? "Rpt" : kind == CamtKind::Notification054 ? "Ntfctn" : "Stmt";
  // The zero before the version is fixed text, so the version has to be a single digit: 8 with
  // kind 053 gives camt.053.001.08.
  QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.%1.001.0%2\" "
                               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n")
                    .arg(QLatin1String(message))
                    .arg(version);
  xml += QStringLiteral("<%1><GrpHdr><MsgId>MSG-1</MsgId><CreDtTm>2024-02-29T18:00:00</CreDtTm></GrpHdr>\n")
             .arg(QLatin1String(root));
  xml += QStringLiteral("<%1><Id>STMT-1</Id><ElctrncSeqNb>2</ElctrncSeqNb><CreDtTm>2024-02-29T18:00:00</CreDtTm>")
             .arg(QLatin1String(container));
  xml += QStringLiteral("<Acct><Id><IBAN>%1</IBAN></Id><Ccy>EUR</Ccy><Svcr><FinInstnId><BICFI>BYLADEM1001</BICFI>"
                        "</FinInstnId></Svcr></Acct>\n")
             .arg(iban);
  // Only statements get an opening balance, here 1000.00 as of 2024-01-01. The other two kinds go
  // without one.
  if (kind == CamtKind::Statement053)
    xml += QStringLiteral("<Bal><Tp><CdOrPrtry><Cd>PRCD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">1000.00</Amt>"
                          "<CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2024-01-01</Dt></Dt></Bal>\n");
  for (const CamtEntry& e : entries) xml += entryXml(e, version) + u'\n';
  xml += QStringLiteral("</%1></%2></Document>\n").arg(QLatin1String(container), QLatin1String(root));
  return xml.toUtf8();
}

std::vector<CamtEntry> firstStatement() {
  // Leaves indicator and reference empty, so the direction of these transactions comes from their
  // entry.
  const auto tx = [](QString amount, QString party, QStringList remittance) {
    return CamtTransaction{std::move(amount), {}, std::move(party), std::move(remittance), {}};
  };
  // Each entry covers a case of its own kind: REF-003 splits 150.00 into 50.00, 60.00 and 40.00,
  // with names in Latin and Cyrillic letters. REF-004 takes back the 98.40 of REF-001, REF-006 is
  // still pending, REF-000 lies in the year before, and the last one has no reference.
  return {
      {"2024-01-31", "98.40", "DBIT", "REF-001",
       {tx({}, "Stadtwerke Brixen", {"Strom J\u00e4nner 2024"})}},
      {"2024-02-01", "400.00", "CRDT", "REF-002", {tx({}, "Huber Maria", {"Miete Februar"})}},
      {"2024-02-03", "150.00", "CRDT", "REF-003",
       {tx("50.00", QString::fromUtf8("Dvořák Łukasz"), {"Spende Orgel"}),
        tx("60.00", QString::fromUtf8("Иван Петров"), {"Spende"}),
        tx("40.00", QString::fromUtf8("Müller & Söhne"), {QString::fromUtf8("Spende Kirche 40 €")})},
       false, "BOOK", "Sammelgutschrift"},
      {"2024-02-05", "98.40", "CRDT", "REF-004",
       {tx({}, "Stadtwerke Brixen", {QString::fromUtf8("Rücklastschrift Strom Jänner")})}, true},
      {"2024-02-06", "500.00", "DBIT", "REF-005", {tx({}, {}, {"Mesner Gehalt Februar"})}},
      {"2024-02-07", "75.00", "DBIT", "REF-006", {tx({}, "Blumen Egger", {"Vormerkung"})}, false, "PDNG"},
      {"2023-12-30", "12.00", "DBIT", "REF-000", {tx({}, {}, {"Bankspesen Dezember"})}},
      {"2024-02-08", "5.20", "DBIT", {}, {tx({}, {}, {QString::fromUtf8("Kontoführung")})}},
  };
}

// Overlaps with the first statement: the 500.00 and the 5.20 are the same bookings again, and only
// REF-007 is new. The 5.20 has no reference in either, so it can be recognised only by its other
// fields.
std::vector<CamtEntry> secondStatement() {
  return {
      {"2024-02-06", "500.00", "DBIT", "REF-005", {{{}, {}, {}, {"Mesner Gehalt Februar"}, {}}}},
      {"2024-02-08", "5.20", "DBIT", {}, {{{}, {}, {}, {QString::fromUtf8("Kontoführung")}, {}}}},
      {"2024-02-10", "1234.50", "CRDT", "REF-007",
       {{{}, {}, "Pfarrgemeinderat St. Martin",
         {"Zuschuss Jugendlager Sommer 2024 laut Beschluss vom 12.01.2024", "Rechnungen liegen bei"}, {}}}},
  };
}

// One signed amount column, two-digit years and CRLF line ends. The third row has doubled quotes
// and a semicolon inside a quoted field, which reads as: Spende "Orgel"; danke.
QByteArray savingsBankCsv() {
  const QString text = QString::fromUtf8(
      "\"Auftragskonto\";\"Buchungstag\";\"Valutadatum\";\"Buchungstext\";\"Verwendungszweck\";\"Glaeubiger ID\";"
      "\"Mandatsreferenz\";\"Kundenreferenz (End-to-End)\";\"Sammlerreferenz\";\"Lastschrift Ursprungsbetrag\";"
      "\"Auslagenersatz Ruecklastschrift\";\"Beguenstigter/Zahlungspflichtiger\";\"Kontonummer/IBAN\";"
      "\"BIC (SWIFT-Code)\";\"Betrag\";\"Waehrung\";\"Info\"\r\n"
      "\"DE02120300000000202051\";\"31.01.24\";\"31.01.24\";\"FOLGELASTSCHRIFT\";\"Strom Jänner 2024\";"
      "\"DE98ZZZ09999999999\";\"M-4711\";\"NOTPROVIDED\";\"\";\"\";\"\";\"Stadtwerke Brixen\";"
      "\"DE44500105175407324931\";\"INGDDEFFXXX\";\"-98,40\";\"EUR\";\"Umsatz gebucht\"\r\n"
      "\"DE02120300000000202051\";\"01.02.24\";\"01.02.24\";\"GUTSCHRIFT\";\"Miete Februar\";\"\";\"\";"
      "\"E2E-0201\";\"\";\"\";\"\";\"Huber Maria\";\"DE89370400440532013000\";\"COBADEFFXXX\";\"400,00\";"
      "\"EUR\";\"Umsatz gebucht\"\r\n"
      "\"DE02120300000000202051\";\"03.02.24\";\"03.02.24\";\"GUTSCHRIFT\";\"Spende \"\"Orgel\"\"; danke\";"
      "\"\";\"\";\"NOTPROVIDED\";\"\";\"\";\"\";\"Müller & Söhne\";\"\";\"\";\"1.234,50\";\"EUR\";"
      "\"Umsatz gebucht\"\r\n");
  // The bytes are CP1252, not UTF-8, so the umlauts take one byte each.
  return QByteArray::fromStdString(data::toCp1252(text));
}

// Differs from the other layout in almost every respect: a UTF-8 byte order mark, two lines of
// account data and a blank one before the header, and separate columns for debit and credit. Names
// such as Dvořák Łukasz need UTF-8 here, since CP1252 lacks some of their letters.
QByteArray debitCreditCsv() {
  return QByteArray("\xEF\xBB\xBF") +
         QString::fromUtf8("\"Kontoinhaber:\";\"Pfarrei St. Martin\"\n"
                           "\"IBAN:\";\"DE02 1203 0000 0000 2020 51\"\n"
                           "\n"
                           "\"Buchungsdatum\";\"Wertstellung\";\"Auftraggeber / Begünstigter\";"
                           "\"Verwendungszweck\";\"Soll\";\"Haben\";\"Währung\"\n"
                           "\"31.01.2024\";\"31.01.2024\";\"Stadtwerke Brixen\";\"Strom Jänner 2024\";\"98,40\";\"\";\"EUR\"\n"
                           "\"01.02.2024\";\"01.02.2024\";\"Huber Maria\";\"Miete Februar\";\"\";\"400,00\";\"EUR\"\n"
                           "\"03.02.2024\";\"03.02.2024\";\"Dvořák Łukasz\";\"Spende Orgel\";\"\";\"1.234,50\";\"EUR\"\n")
             .toUtf8();
}

// Amounts are in cents, income before expense, so 50000 is the 500.00 that the statements show for
// the same salary. The number 4 is left out, so count and highest number differ: 4 entries, but 5
// as the last number. Umlauts are single CP1252 bytes.
data::Entries earlierEntries() {
  return {
      {1, dbase::Date{2024, 1, 2}, " E0101", " C0101", "Sonntagskollekte", 15000, 0, 2, 0},
      {2, dbase::Date{2024, 1, 5}, " A0701", " C0201", "Stadtwerke Brixen, Strom Dezember", 0, 12000, 1, 0},
      {3, dbase::Date{2024, 1, 10}, " A0301", " C0201", "Mesner Gehalt J\xE4nner", 0, 50000, 1, 0},
      {5, dbase::Date{2024, 1, 12}, " E0301", " C0201", "Huber Maria, Miete Wohnung", 40000, 0, 2, 0},
  };
}

std::string yearWithEntries(testsupport::DataFolder& folder) {
  const std::string name = folder.createYear("2024");
  // The file name may differ from the one on disk in upper and lower case, so the real path is
  // looked up before the table is written and returned.
  const std::string path = dbase::resolveCaseInsensitive(folder.values.dataFolder, name);
  data::writeJournalTable(path, earlierEntries(), true);
  return path;
}

void writeFile(const std::string& path, const QByteArray& bytes) {
  QFile file(QString::fromStdString(path));
  // A short write counts as a failure too, so a test stops here rather than reading half a file.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path);
}

// The archive is made by a Python script. Contents travel as base64, so any bytes, including
// quotes and line breaks, fit into the string literal. The path and the names are inserted as they
// are and must contain no single quote or backslash.
void writeZip(const std::string& path, const std::vector<std::pair<std::string, QByteArray>>& files) {
  std::string script = "import zipfile, base64\nwith zipfile.ZipFile('" + path + "', 'w', zipfile.ZIP_DEFLATED) as z:\n";
  for (const auto& [name, content] : files)
    script += "    z.writestr('" + name + "', base64.b64decode('" + content.toBase64().toStdString() + "'))\n";
  testsupport::runPython(script);
}

}  // namespace banktest
