#pragma once

// One upload read and checked on its own: the parish, its figures through the balance of the
// annual statement, and what is wrong with it. Checks that need other uploads (the previous year,
// a second upload of the year) are made over the whole folder (overview.h).

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/data/plantable.h"
#include "core/data/standardtexts.h"
#include "core/office/uploadfolder.h"
#include "core/statement/balance.h"

namespace office {

// The main groups of the standard plans (code -> TEXT, Windows-1252), by language.
class StandardPlans {
 public:
  StandardPlans() = default;
  StandardPlans(const std::vector<data::PlanRecord>& german, const std::vector<data::PlanRecord>& italian);
  // standard-de.tsv and standard-it.tsv in folder (with trailing '/'); throws data::Error.
  static StandardPlans load(const std::string& folder);
  const std::map<std::string, std::string>& mainGroups(data::PlanLanguage language) const;

 private:
  std::map<std::string, std::string> german_, italian_;
};

// The kinds of finding, in the order a parish's findings are listed.
enum class FindingKind {
  Unreadable,      // a file that cannot be read
  Incomplete,      // a file of the three missing
  Superseded,      // an older upload of the same parish and year: the newest counts
  OpeningDiffers,  // an opening balance other than the previous year's closing balance
  WorthChange,     // the change of net worth differs from income minus expenses
  NegativeCash,    // a cash account below zero
  UnknownAccount,  // entries on an account that is not in the plan
  PlanMainGroups,  // main groups other than the standard plan's of the plan's language
  OutsideYear,     // entries dated outside the year (or not dated)
};

// "Übermittlung nicht lesbar", … : the short German text of a kind.
QString findingTitle(FindingKind kind);

struct Amount {
  int64_t cents = 0;
};
// The figures of a finding: text and amounts in turn, joined as they stand.
using FigurePart = std::variant<QString, Amount>;

struct Finding {
  FindingKind kind = FindingKind::Unreadable;
  std::vector<FigurePart> figures;
  std::optional<int64_t> amount;  // the one amount that measures it, where there is one

  // The upload it belongs to; filled in once the folder is read.
  std::string code;
  int year = 0;
  QString parish, place, deanery;
};

// The figures as one text, amounts in the locale's format.
QString figuresText(const Finding& finding, const QLocale& locale);

// An upload after reading.
struct UploadSummary {
  UploadFiles files;
  int year = 0;                    // of the file names, else of "info.txt"; 0 unknown
  QString parish, place, deanery;  // from the plan's header record, else from "info.txt"
  QString email;                   // from "info.txt"
  QDateTime uploadedAt;            // the newest file time of its files

  bool hasFigures = false;      // the journal was read
  statement::Figure liquidity;  // SUMME VERFÜGBARE LIQUIDITÄT
  statement::Figure netWorth;   // AKTIVA - PASSIVA
  int64_t income = 0;           // income accounts through the cash accounts
  int64_t expense = 0;          // expense accounts through the cash accounts, as a positive sum
  int64_t entries = 0;
  // Every cash account (by CODD), other asset and liability account (by COD) with its state on
  // 1 January and 31 December: what the year closing carries and the next year opens with.
  std::map<std::string, statement::Figure> accounts;

  std::vector<Finding> findings;  // those of this upload alone

  // Parish and place in capitals and single blanks: one parish however its uploads write it;
  // empty when neither is known.
  QString parishKey() const;
};

UploadSummary checkUpload(const UploadFiles& files, const StandardPlans& standard);

}  // namespace office
