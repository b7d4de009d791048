// The user's locale changes nothing that is written for machines, and the printed amounts are
// German in every one. The writers run as the program runs on such a desktop: in processes whose
// locale is de_DE.UTF-8, it_IT.UTF-8 or C.UTF-8 (the program's own writers in a child of this
// test, kolvtool as it is); readers that are not ours check the workbook.
#include <gtest/gtest.h>

#include <locale.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/data/amount.h"
#include "core/data/cp1252.h"
#include "core/data/journaltable.h"
#include "core/data/standardplan.h"
#include "core/data/yeardata.h"
#include "core/online/uploadjob.h"
#include "core/statement/workbook.h"
#include "core/util/dialoglanguage.h"
#include "core/util/scriptedprompter.h"
#include "core/util/settings.h"
#include "core/years/newyear.h"
#include "gui/statement/exportwindow.h"
#include "support/printfixture.h"
#include "support/yearfixture.h"

namespace {

const char* const kLocales[] = {"de_DE.UTF-8", "it_IT.UTF-8", "C.UTF-8"};
constexpr const char* kChildFolder = "KOLV_LOCALE_TEST_FOLDER";

// The journal the child writes: amounts as a treasurer types them, cents everywhere, the largest
// amount the tables hold among them.
struct Typed {
  const char* date;
  const char* text;
  const char* cod;
  const char* codd;
  const char* income;
  const char* expense;
  int opening;
};
const Typed kEntries[] = {
    {"01.01.2023", "Übertrag Pfarrkassa", " C0101", " C0101", "1.254,37", "", 2},
    {"01.01.2023", "Übertrag Wertpapiere", " C0501", " C0501", "", "20.000,10", 2},
    {"07.01.2023", "Sonntagskollekte", " E0101", " C0101", "4.708,68", "", 0},
    {"08.01.2023", "Hostien und Messwein", " A0201", " C0101", "", "86,41", 0},
    {"10.01.2023", "Stromrechnung", " A0703", " C0201", "", "412,18", 0},
    {"12.01.2023", "Anleihe gekauft", " C0501", " C0201", "", "0,01", 0},
    {"15.01.2023", "Erbschaft", " E0103", " C0201", "999.999.999.999,99", "", 0},
    {"16.01.2023", "Darlehen Rate", " P0201", " C0201", "", "1.500,50", 0},
};

bool installed(const char* name) {
  const locale_t l = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
  if (l) freelocale(l);
  return l != nullptr;
}

struct Run {
  int code = -1;
  QString out, err;
};

// Runs a program in a process whose locale is `locale` and nothing else.
Run runUnder(const char* locale, const QString& program, const QStringList& args,
             const QString& childFolder = {}) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"LANGUAGE", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY",
                           "LC_MESSAGES", "LC_PAPER", "LC_MEASUREMENT"})
    env.remove(QString::fromLatin1(name));
  env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
  env.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  if (!childFolder.isEmpty()) env.insert(QString::fromLatin1(kChildFolder), childFolder);
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  Run run;
  if (!p.waitForFinished(600000)) return run;
  run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.out = QString::fromUtf8(p.readAllStandardOutput());
  run.err = QString::fromUtf8(p.readAllStandardError());
  return run;
}

Run kolvtool(const char* locale, const QStringList& args) {
  return runUnder(locale, QStringLiteral(KOLVTOOL), args);
}

// The program's writers in a child of this test under `locale`, into folder: the year and its
// entries, kolv.INI, the upload's copies with info.txt, and the workbook of the export window.
Run programWriters(const char* locale, const QString& folder) {
  return runUnder(locale, QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=LocaleChild.WritesWhatTheProgramWrites")}, folder);
}

QString pdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  p.waitForFinished(120000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The parts of a workbook with the moment of writing taken out of its properties.
std::string workbookParts(const QString& path) {
  return testsupport::runPython(
      "import zipfile, re, hashlib\n"
      "z = zipfile.ZipFile(r'''" +
      path.toStdString() +
      "''')\n"
      "for n in sorted(z.namelist()):\n"
      "    b = z.read(n)\n"
      "    if n == 'docProps/core.xml':\n"
      "        b = re.sub(rb'<dcterms:(created|modified)[^>]*>[^<]*<', b'<dcterms:\\\\1>moment<', b)\n"
      "    print(n, hashlib.sha256(b).hexdigest())\n");
}

// Bytes of a dBASE file with the date of its last update taken out (the runs may straddle a
// midnight): .dbf bytes 1-3, .mdx bytes 1-3 and 44-46.
QByteArray withoutDates(QByteArray bytes, const QString& name) {
  const auto blank = [&bytes](int at) {
    for (int i = at; i < at + 3 && i < bytes.size(); ++i) bytes[i] = 0;
  };
  if (name.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) blank(1);
  if (name.endsWith(QStringLiteral(".mdx"), Qt::CaseInsensitive)) {
    blank(1);
    blank(44);
  }
  return bytes;
}

// Everything below folder as "relative path" -> what must be equal across locales: bytes of the
// files for machines, the text of PDF files, the parts of workbooks. Backup folders, named after
// the moment of the backup, become "MOMENT_kr202301" and the like, numbered "#2" ... in the order
// of their moments when there are several.
std::map<QString, QByteArray> outputs(const QString& folder) {
  static const QRegularExpression moment(QStringLiteral("\\d{4}-\\d\\d-\\d\\d_\\d{6}_(k[rw]\\d{6})(_\\d+)?"));
  QStringList paths;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) paths << it.next();
  paths.sort();
  std::map<QString, QByteArray> out;
  for (const QString& path : paths) {
    QString name = QDir(folder).relativeFilePath(path);
    name.replace(moment, QStringLiteral("MOMENT_\\1"));
    for (int n = 2; out.count(name); ++n) name = name.section(u'#', 0, 0) + u'#' + QString::number(n);
    if (path.endsWith(QStringLiteral(".pdf"))) {
      // Lists name the moment they were printed.
      static const QRegularExpression printed(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4} - \\d\\d:\\d\\d:\\d\\d"));
      out[name] = pdfText(path).replace(printed, QStringLiteral("MOMENT")).toUtf8();
    } else if (path.endsWith(QStringLiteral(".xlsx"))) {
      out[name] = QByteArray::fromStdString(workbookParts(path));
    } else {
      QFile f(path);
      f.open(QIODevice::ReadOnly);
      out[name] = withoutDates(f.readAll(), path);
    }
  }
  return out;
}

// Everything the program and kolvtool write for one year, under one locale, into folder.
void writeEverything(const char* locale, const QString& folder) {
  const Run child = programWriters(locale, folder);
  ASSERT_EQ(child.code, 0) << child.out.toStdString() << child.err.toStdString();
  ASSERT_TRUE(child.out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << child.out.toStdString();
  const QString krw = folder + QStringLiteral("/krw/");
  const QString journal = krw + QStringLiteral("kr202301.dbf");
  const auto tool = [&](const QStringList& args, const QString& stdoutFile = {}) {
    const Run run = kolvtool(locale, args);
    ASSERT_EQ(run.code, 0) << args.join(u' ').toStdString() << "\n" << run.err.toStdString();
    if (!stdoutFile.isEmpty()) {
      QFile f(stdoutFile);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(run.out.toUtf8());
    }
  };
  for (const char* sub : {"lists", "forms", "tool", "backup", "restored"}) QDir().mkpath(folder + u'/' + QString::fromLatin1(sub));
  for (const char* kind : {"journal", "alle", "unter", "haupt", "kassa", "hauptwahl", "kontenplan"})
    tool({"list", journal, "--kind", kind, "--pdf", folder + "/lists/" + kind + ".pdf"});
  for (const char* form : {"all", "1", "2", "3", "4"})
    tool({"statement", journal, "--form", form, "--pdf", folder + "/forms/" + form + ".pdf"});
  tool({"xlsx", journal, "--out", folder + "/tool/kolv.mappe.xlsx"});
  tool({"balance", journal}, folder + "/tool/balance.txt");
  tool({"backup", journal, "--to", folder + "/backup"});
  tool({"restore", folder + "/backup/kr202301.dbf", "--into", folder + "/restored"}, folder + "/tool/restore.txt");
  tool({"close", journal}, folder + "/tool/close.txt");
  tool({"carry", "--update", krw + "kr202401.dbf"});
  tool({"carry", "--source", journal, "--target", krw + "kr202401.dbf"});
}

// The program's own writers, run by the tests below in a child process of the locale they test.
TEST(LocaleChild, WritesWhatTheProgramWrites) {
  const QString folder = qEnvironmentVariable(kChildFolder);
  if (folder.isEmpty()) GTEST_SKIP() << "runs in a child process of the locale tests";
  // The program keeps the locale of the desktop; the test runner had set German.
  QLocale::setDefault(QLocale::system());
  util::setDialogLanguage(1);
  util::ScriptedPrompter prompter;
  util::setPrompter(&prompter);

  util::ProgramValues values;
  values.programFolder = folder.toStdString() + "/";
  values.dataFolder = values.programFolder + "krw/";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(values.dataFolder)));
  data::writeTemplates(std::string(KOLV_SOURCE_DIR) + "/resources/plans/standard-de.tsv", values.dataFolder);
  const auto year = years::createYear(values, "2023");
  ASSERT_TRUE(year);
  years::HeaderEditor(values.dataFolder + year->planName())
      .save(data::utf8ToCp1252("St. Martin in Thurn"), "St. Martin", "Enneberg");
  values.journalFile = year->journalName();
  values.planFile = year->planName();

  std::vector<data::JournalEntry> entries;
  int number = 0;
  for (const Typed& t : kEntries) {
    data::JournalEntry e = printtest::entry(++number, t.date, t.cod, t.codd, "", 0, 0, t.opening);
    e.text = data::utf8ToCp1252(t.text);
    // Typed in the amount field, in the desktop's format.
    if (*t.income) e.einnahme = data::parseAmount(QString::fromLatin1(t.income));
    if (*t.expense) e.ausgabe = data::parseAmount(QString::fromLatin1(t.expense));
    e.ea = *t.income ? data::journal::kIncome : data::journal::kExpense;
    entries.push_back(e);
  }
  testsupport::appendEntries(values.dataFolder + values.journalFile, entries);

  // kolv.INI as the main window writes it when it closes.
  values.scale = 120;
  data::writeSettings(values.dataFolder, values);

  // The upload's three files, info.txt among them.
  {
    const online::UploadCopies copies(
        {values.dataFolder, values.journalFile, values.planFile, QStringLiteral("pfarrei@example.org"),
         {QStringLiteral("Jahresrechnung 2023"), QString::fromUtf8("Grüße")}});
    const QString upload = folder + QStringLiteral("/upload/");
    ASSERT_TRUE(QDir().mkpath(upload));
    for (const std::string& file : copies.files()) {
      const QString from = QString::fromStdString(file);
      ASSERT_TRUE(QFile::copy(from, upload + QFileInfo(from).fileName()));
    }
  }

  // "Export nach Excel" as the print window shows it.
  const QString exportFolder = folder + QStringLiteral("/export");
  ASSERT_TRUE(QDir().mkpath(exportFolder));
  statement::ExportWindow window;
  window.setProgramValues(values);
  window.setTargetFolder(exportFolder);
  window.show();
  window.runExport();
  EXPECT_EQ(window.writtenFile(), exportFolder + QStringLiteral("/kolv.mappe.xlsx"));
  window.hide();
  util::setPrompter(nullptr);
}

class Locales : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* l : kLocales)
      ASSERT_TRUE(installed(l)) << "locale " << l << " missing: bash scripts/install-deps.sh installs it";
    ASSERT_TRUE(dir.isValid());
  }
  QString folder(const char* locale) const { return dir.path() + u'/' + QString::fromLatin1(locale); }
  QTemporaryDir dir;
};

// Every number cell of every sheet, as "Sheet!A1 1234.56", from openpyxl.
QStringList openpyxlNumbers(const QString& path) {
  const std::string out = testsupport::runPython(
      "import openpyxl\n"
      "wb = openpyxl.load_workbook(r'''" +
      path.toStdString() +
      "''')\n"
      "for ws in wb.worksheets:\n"
      "    for row in ws.iter_rows():\n"
      "        for c in row:\n"
      "            if isinstance(c.value, (int, float)) and not isinstance(c.value, bool):\n"
      "                print(ws.title + '!' + c.coordinate, format(c.value, '.2f'))\n");
  return QString::fromStdString(out).split(u'\n', Qt::SkipEmptyParts);
}

// A line of CSV as fields, each with whether it was quoted (text) or not (a number or empty).
std::vector<std::pair<QString, bool>> csvFields(const QString& line) {
  std::vector<std::pair<QString, bool>> fields(1);
  bool inQuotes = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (inQuotes) {
      if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
        fields.back().first += c;
        ++i;
      } else if (c == u'"') {
        inQuotes = false;
      } else {
        fields.back().first += c;
      }
    } else if (c == u'"') {
      inQuotes = true;
      fields.back().second = true;
    } else if (c == u',') {
      fields.emplace_back();
    } else {
      fields.back().first += c;
    }
  }
  return fields;
}

// The same from LibreOffice: each sheet converted to CSV headlessly (in the C locale, so that
// its CSV writes numbers with a point), every unquoted cell, which is a number.
QStringList libreOfficeNumbers(const QString& path, const QString& work) {
  const QString profile = work + QStringLiteral("/lo-profile");
  const QString csv = work + QStringLiteral("/csv");
  QDir().mkpath(csv);
  // Comma-separated, UTF-8, text cells quoted, values as stored (not as shown), every sheet into
  // a file of its own.
  const Run run = runUnder(
      "C.UTF-8", QStringLiteral("soffice"),
      {QStringLiteral("-env:UserInstallation=file://") + profile, QStringLiteral("--headless"),
       QStringLiteral("--convert-to"),
       QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false,false,false,-1"),
       QStringLiteral("--outdir"), csv, path});
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  QStringList out;
  const QString stem = QFileInfo(path).completeBaseName();
  for (const QString sheet : {"Pfarrei", "Uebertrag", "Journal", "Spezifikationen"}) {
    QFile f(csv + u'/' + stem + u'-' + sheet + QStringLiteral(".csv"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString() << "\n" << run.out.toStdString();
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (int r = 0; r < lines.size(); ++r) {
      const auto fields = csvFields(lines[r]);
      for (size_t c = 0; c < fields.size(); ++c) {
        const auto& [value, quoted] = fields[c];
        if (quoted || value.isEmpty()) continue;
        bool number = false;
        const double n = value.toDouble(&number);
        const QString cell = sheet + u'!' + QChar(u'A' + static_cast<int>(c)) + QString::number(r + 1);
        out << cell + u' ' + (number ? QString::number(n, 'f', 2) : QStringLiteral("not a number: ") + value);
      }
    }
  }
  return out;
}

// Every number cell the workbook model holds, as the readers print them.
QStringList modelNumbers(const QString& krw) {
  const data::Entries journal = data::readJournal((krw + QStringLiteral("kr202301.dbf")).toStdString());
  const data::PlanLookup plan = data::PlanLookup::load((krw + QStringLiteral("kw202301.dbf")).toStdString());
  const statement::Workbook book = statement::buildWorkbook(journal, plan, QStringLiteral("2023/01"));
  QStringList out;
  for (const statement::Sheet& sheet : book.sheets)
    for (size_t r = 0; r < sheet.rows.size(); ++r)
      for (size_t c = 0; c < sheet.rows[r].size(); ++c)
        if (const double* n = std::get_if<double>(&sheet.rows[r][c]))
          out << sheet.name + u'!' + QChar(u'A' + static_cast<int>(c)) + QString::number(r + 1) + u' ' +
                     QString::number(*n, 'f', 2);
  return out;
}

TEST_F(Locales, AWorkbookWrittenOnAGermanDesktopKeepsEveryCent) {
  const char* german = "de_DE.UTF-8";
  ASSERT_NO_FATAL_FAILURE(writeEverything(german, folder(german)));
  QStringList expected = modelNumbers(folder(german) + QStringLiteral("/krw/"));
  expected.sort();
  ASSERT_GT(expected.size(), 20);
  // The typed amounts are among them with their cents.
  for (const char* amount : {"4708.68", "1254.37", "-20000.10", "86.41", "0.01", "999999999999.99"}) {
    EXPECT_FALSE(expected.filter(QRegularExpression(QStringLiteral(" %1$").arg(QRegularExpression::escape(
                                     QString::fromLatin1(amount).remove(u'-')))))
                     .isEmpty())
        << amount;
  }
  for (const QString& workbook : {folder(german) + QStringLiteral("/export/kolv.mappe.xlsx"),
                                  folder(german) + QStringLiteral("/tool/kolv.mappe.xlsx")}) {
    SCOPED_TRACE(workbook.toStdString());
    QStringList read = openpyxlNumbers(workbook);
    read.sort();
    EXPECT_EQ(read, expected);
    QStringList office = libreOfficeNumbers(workbook, dir.path() + QStringLiteral("/lo-") +
                                                          QFileInfo(QFileInfo(workbook).path()).fileName());
    office.sort();
    EXPECT_EQ(office, expected);
  }
}

TEST_F(Locales, MachineFilesAreTheSameAndPrintedAmountsGermanInEveryLocale) {
  std::map<QString, QByteArray> first;
  for (const char* locale : kLocales) {
    SCOPED_TRACE(locale);
    ASSERT_NO_FATAL_FAILURE(writeEverything(locale, folder(locale)));
    const std::map<QString, QByteArray> written = outputs(folder(locale));
    // What each group of writers left: the year, its closing and carry, backup and restore,
    // kolv.INI, the upload's info.txt, both workbooks, the lists and forms.
    for (const char* name :
         {"krw/kr202301.dbf", "krw/kr202301.mdx", "krw/kw202301.dbf", "krw/kw202301.mdx", "krw/kr202401.dbf",
          "krw/kr202401.mdx", "krw/kolv.INI", "upload/info.txt", "upload/kr202301.dbf", "export/kolv.mappe.xlsx",
          "tool/kolv.mappe.xlsx", "tool/balance.txt", "backup/kr202301.dbf", "restored/kr202301.dbf",
          "lists/journal.pdf", "lists/kontenplan.pdf", "forms/all.pdf"})
      EXPECT_TRUE(written.count(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(std::any_of(written.begin(), written.end(),
                            [](const auto& w) { return w.first.startsWith(QStringLiteral("krw/sicherung/MOMENT")); }));

    // Printed amounts in the program's German format.
    const QString journalList = QString::fromUtf8(written.at(QStringLiteral("lists/journal.pdf")));
    for (const char* amount : {"4.708,68", "999.999.999.999,99", "20.000,10", "0,01"})
      EXPECT_TRUE(journalList.contains(QString::fromLatin1(amount))) << amount << "\n" << journalList.toStdString();
    const QString forms = QString::fromUtf8(written.at(QStringLiteral("forms/all.pdf")));
    EXPECT_TRUE(forms.contains(QStringLiteral("4.708,68"))) << forms.toStdString();
    const QString balance = QString::fromUtf8(written.at(QStringLiteral("tool/balance.txt")));
    EXPECT_TRUE(balance.contains(QStringLiteral("1.254,37"))) << balance.toStdString();
    for (const QString& text : {journalList, forms, balance})
      for (const char* other : {"4708.68", "4,708.68", "4708,68", "1254.37", "1,254.37"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(other))) << other;

    if (first.empty()) {
      first = written;
      continue;
    }
    // Byte for byte what the first locale wrote.
    std::set<QString> names;
    for (const auto& [name, bytes] : first) names.insert(name);
    for (const auto& [name, bytes] : written) names.insert(name);
    for (const QString& name : names) {
      // The folder lock names the run that held it, not the year.
      if (name.endsWith(QLatin1String("kolv.lck"))) continue;
      const auto a = first.find(name);
      const auto b = written.find(name);
      ASSERT_TRUE(a != first.end() && b != written.end()) << "only in one locale: " << name.toStdString();
      EXPECT_TRUE(a->second == b->second) << name.toStdString() << " differs from " << kLocales[0];
    }
  }
}

}  // namespace
