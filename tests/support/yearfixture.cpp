#include "support/yearfixture.h"

#include <QDir>
#include <QProcess>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/data/cp1252.h"
#include "core/data/standardplan.h"
#include "core/years/newyear.h"
#include "dbase/table.h"

namespace testsupport {

DataFolder::DataFolder() {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
  values.programmordner = dir_.path().toStdString() + "/";
  values.datenpfad = values.programmordner + "krw/";
  QDir().mkpath(QString::fromStdString(values.datenpfad));
  data::writeTemplates(std::string(KOLV_SOURCE_DIR) + "/resources/plans/standard-de.tsv", values.datenpfad);
}

std::string DataFolder::createYear(const std::string& year, const std::string& parish,
                                   const std::string& place, const std::string& deanery) {
  const auto names = years::createYear(values, year);
  if (!names) throw std::runtime_error("template missing");
  years::HeaderEditor header(file(names->planName()));
  header.save(data::utf8ToCp1252(parish), data::utf8ToCp1252(place), data::utf8ToCp1252(deanery));
  values.hauptdatei = names->journalName();
  values.kontodatei = names->planName();
  return names->journalName();
}

void appendEntries(const std::string& journalPath, const std::vector<data::JournalEntry>& entries) {
  auto journal = dbase::Table::open(journalPath, dbase::OpenMode::Exclusive);
  for (const data::JournalEntry& e : entries) {
    dbase::Record record = journal->blankRecord();
    data::writeJournalEntry(record, e);
    journal->append(record);
  }
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::map<std::string, std::string> folderBytes(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = fileBytes(entry.path().string());
  }
  return files;
}

namespace {
std::string run(const QString& program, const std::string& script) {
  QProcess process;
  process.start(program, {QStringLiteral("-")});
  process.write(script.c_str());
  process.closeWriteChannel();
  process.waitForFinished(60000);
  const QByteArray err = process.readAllStandardError();
  if (process.exitCode() != 0) throw std::runtime_error("oracle failed: " + err.toStdString());
  return process.readAllStandardOutput().toStdString();
}
}  // namespace

std::string runPython(const std::string& script) { return run(QStringLiteral("/usr/bin/python3"), script); }
std::string runPerl(const std::string& script) { return run(QStringLiteral("/usr/bin/perl"), script); }

}  // namespace testsupport
