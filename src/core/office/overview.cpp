/*
 * Builds the office's overview by reading the uploads of a folder in parallel, comparing them with
 * one another and sorting the results. buildOverview filters the uploads by year, has readAll
 * check them, lets chooseCounting pick one upload per parish and year, and has
 * compareWithPreviousYear add findings to those picked. Then it moves the findings and the
 * counting summaries into the Overview. The parallel part ends with readAll; what follows runs on
 * the calling thread and relies on summaries and counting sharing their indexes.
 */
#include "core/office/overview.h"

#include <QCollator>
#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "core/data/cp1252.h"

namespace office {

namespace {

// Reads every upload on a few threads; each worker holds one upload's tables at a time.
std::vector<UploadSummary> readAll(const std::vector<UploadFiles>& uploads, const StandardPlans& standard,
                                   const OverviewOptions& options) {
  // Sized in advance, so that each worker writes its own element without a lock and the result
  // keeps the order of uploads.
  std::vector<UploadSummary> summaries(uploads.size());
  const int total = static_cast<int>(uploads.size());
  std::atomic<size_t> next{0};
  std::mutex reporting;
  int done = 0;
  std::exception_ptr failure;
  const auto work = [&] {
    // The atomic counter hands out each index once, so a slow upload holds up one worker while the
    // others go on.
    for (size_t i = next++; i < uploads.size(); i = next++) {
      try {
        summaries[i] = checkUpload(uploads[i], standard);
      } catch (...) {
        // Only a failure of the machine itself (memory) gets here; it ends the run.
        const std::lock_guard lock(reporting);
        if (!failure) failure = std::current_exception();
        // Moves the counter to the end, so the other workers finish the upload in hand and take no
        // more.
        next = uploads.size();
        return;
      }
      if (options.progress) {
        // The lock covers both the count and the callback, so the reported numbers rise one by
        // one.
        const std::lock_guard lock(reporting);
        options.progress(++done, total);
      }
    }
  };
  int threads = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0, which becomes 1 here. With 3 uploads and 8 cores 3 threads
  // are used; without uploads the upper bound is still 1, as clamp needs a range that is not
  // reversed.
  threads = std::clamp(threads, 1, std::max(total, 1));
  {
    // The calling thread works too, so the loop starts one thread fewer. The jthreads join at the
    // end of this block, which must come before failure and summaries are read.
    std::vector<std::jthread> workers;
    for (int t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
  }
  if (failure) std::rethrow_exception(failure);
  return summaries;
}

QString when(const QDateTime& t) {
  return t.isValid() ? t.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QStringLiteral("(unbekannt)");
}

// Newest first: file time, then the pair's sequence number, then the code.
bool newer(const UploadSummary& a, const UploadSummary& b) {
  if (a.uploadedAt != b.uploadedAt) return a.uploadedAt > b.uploadedAt;
  if (a.files.digits != b.files.digits) return a.files.digits > b.files.digits;
  return a.files.code > b.files.code;
}

// Of several uploads of one parish and year the newest counts; the others are listed only.
std::vector<bool> chooseCounting(std::vector<UploadSummary>& summaries) {
  std::vector<bool> counting(summaries.size(), true);
  std::map<std::pair<QString, int>, std::vector<size_t>> byParishYear;
  for (size_t i = 0; i < summaries.size(); ++i) {
    const QString key = summaries[i].parishKey();
    // An upload whose parish or year is unknown cannot be matched with others, so it stays marked
    // as counting.
    if (!key.isEmpty() && summaries[i].year > 0) byParishYear[{key, summaries[i].year}].push_back(i);
  }
  for (auto& [key, indices] : byParishYear) {
    if (indices.size() < 2) continue;
    // Sorts the indices and not the summaries, whose positions must go on matching counting.
    std::sort(indices.begin(), indices.end(),
              [&](size_t a, size_t b) { return newer(summaries[a], summaries[b]); });
    const UploadSummary& newest = summaries[indices.front()];
    for (size_t k = 1; k < indices.size(); ++k) {
      UploadSummary& older = summaries[indices[k]];
      counting[indices[k]] = false;
      Finding f;
      f.kind = FindingKind::Superseded;
      f.figures = {QStringLiteral("es gilt Code %1 vom %2; diese Übermittlung vom %3")
                       .arg(QString::fromStdString(newest.files.code), when(newest.uploadedAt),
                            when(older.uploadedAt))};
      // Replaces all earlier findings of the older upload, so that it is listed once, as
      // superseded, and not with faults that no longer matter.
      older.findings = {std::move(f)};
    }
  }
  return counting;
}

// The year closing carries every account's closing balance into the next year's opening entries.
void compareWithPreviousYear(std::vector<UploadSummary>& summaries, const std::vector<bool>& counting) {
  // The pointers stay good because summaries is not resized here; the loop below only adds to the
  // findings inside its elements.
  std::map<std::pair<QString, int>, const UploadSummary*> counted;
  for (size_t i = 0; i < summaries.size(); ++i)
    if (counting[i] && summaries[i].hasFigures && summaries[i].year > 0 &&
        !summaries[i].parishKey().isEmpty())
      counted[{summaries[i].parishKey(), summaries[i].year}] = &summaries[i];
  for (size_t i = 0; i < summaries.size(); ++i) {
    UploadSummary& s = summaries[i];
    if (!counting[i] || !s.hasFigures || s.year <= 0) continue;
    // Looks exactly one year back: 2024 is compared with 2023, and if 2023 has no counting upload
    // with figures, the check is left out.
    const auto previous = counted.find({s.parishKey(), s.year - 1});
    if (previous == counted.end()) continue;
    const UploadSummary& p = *previous->second;
    // The codes of both years are joined, so an account present in one year alone is compared with
    // 0. A closing of 150000 cents without an account in the next year gives 0 - 150000 = -150000.
    std::set<std::string> codes;
    for (const auto& [code, figure] : s.accounts) codes.insert(code);
    for (const auto& [code, figure] : p.accounts) codes.insert(code);
    for (const std::string& code : codes) {
      const auto own = s.accounts.find(code);
      const auto before = p.accounts.find(code);
      const int64_t opening = own == s.accounts.end() ? 0 : own->second.opening;
      const int64_t closing = before == p.accounts.end() ? 0 : before->second.closing;
      if (opening == closing) continue;
      Finding f;
      f.kind = FindingKind::OpeningDiffers;
      const QString shown = data::fromCp1252(code).trimmed();
      f.figures = {
          QStringLiteral("Konto %1: Eröffnung %2 ").arg(shown).arg(s.year),
          Amount{opening},
          QStringLiteral(", Abschluss %1 (Code %2) ").arg(p.year).arg(QString::fromStdString(p.files.code)),
          Amount{closing},
          QStringLiteral("; Differenz "),
          Amount{opening - closing}};
      f.amount = opening - closing;
      s.findings.push_back(std::move(f));
    }
  }
}

// Compares by German sorting rules, ignoring case. Both arguments must point to three strings, in
// the order deanery, parish, place; the first that differs decides.
class ParishOrder {
 public:
  ParishOrder() : collator_(QLocale(QLocale::German, QLocale::Germany)) {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    collator_.setNumericMode(true);  // "Dekanat 2" before "Dekanat 10"
  }
  // Negative, zero or positive as a comes before, with or after b by deanery, parish and place.
  int compare(const QString* a, const QString* b) const {
    for (int i = 0; i < 3; ++i)
      if (const int c = collator_.compare(a[i], b[i]); c != 0) return c;
    return 0;
  }

 private:
  QCollator collator_;
};

}  // namespace

Overview buildOverview(const QString& folder, const StandardPlans& standard, const OverviewOptions& options) {
  std::vector<UploadFiles> uploads = findUploads(folder);
  // For 2024 this keeps 2023 as well, for the comparison, and uploads of year 0, whose year is
  // unknown, so that their findings are not lost.
  const auto wanted = [&options](int year) {
    return !options.year || year == 0 || year == *options.year || year == *options.year - 1;
  };
  std::erase_if(uploads, [&](const UploadFiles& u) { return !wanted(u.year()); });
  std::vector<UploadSummary> summaries = readAll(uploads, standard, options);

  Overview overview;
  overview.uploadsRead = static_cast<int>(summaries.size());
  // Both steps must run before the findings are moved out below. The choice comes first, since
  // superseded uploads take no part in the comparison.
  const std::vector<bool> counting = chooseCounting(summaries);
  compareWithPreviousYear(summaries, counting);

  const auto shown = [&options](int year) { return !options.year || year == *options.year; };
  std::set<int> years;
  // The year asked for gets its sheet even when no upload of it was found.
  if (options.year) years.insert(*options.year);
  for (size_t i = 0; i < summaries.size(); ++i) {
    UploadSummary& s = summaries[i];
    // Drops the previous year, which was read for the comparison alone, but lets year 0 through:
    // it gives findings and no row.
    if (!shown(s.year) && s.year != 0) continue;
    for (Finding& f : s.findings) {
      // The finding gets its upload's details here, since it is listed apart from the summary from
      // now on.
      f.code = s.files.code;
      f.year = s.year;
      f.parish = s.parish;
      f.place = s.place;
      f.deanery = s.deanery;
      overview.findings.push_back(std::move(f));
    }
    // The findings have been moved from, so the emptied shells must not travel on with the row.
    s.findings.clear();
    if (counting[i] && s.year > 0 && shown(s.year)) {
      years.insert(s.year);
      overview.rows.push_back(std::move(s));
    }
  }
  overview.years.assign(years.begin(), years.end());

  const ParishOrder order;
  std::stable_sort(
      overview.rows.begin(), overview.rows.end(), [&](const UploadSummary& a, const UploadSummary& b) {
        if (a.year != b.year) return a.year < b.year;
        const QString ka[] = {a.deanery, a.parish, a.place}, kb[] = {b.deanery, b.parish, b.place};
        if (const int c = order.compare(ka, kb); c != 0) return c < 0;
        return a.files.code < b.files.code;
      });
  // Here the parish comes before the year, so a parish's findings stay together across years.
  // Being stable, the sort keeps findings of the same upload and kind in the order in which they
  // were added.
  std::stable_sort(
      overview.findings.begin(), overview.findings.end(), [&](const Finding& a, const Finding& b) {
        const QString ka[] = {a.deanery, a.parish, a.place}, kb[] = {b.deanery, b.parish, b.place};
        if (const int c = order.compare(ka, kb); c != 0) return c < 0;
        if (a.year != b.year) return a.year < b.year;
        if (a.code != b.code) return a.code < b.code;
        return a.kind < b.kind;
      });
  return overview;
}

}  // namespace office
