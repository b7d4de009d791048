// The balance computation on small journals, and on a random one against a reader of our own
// files written in another language.
#include <gtest/gtest.h>

#include <random>

#include "core/data/cp1252.h"
#include "core/statement/balance.h"
#include "core/statement/error.h"
#include "dbase/paths.h"
#include "support/printfixture.h"
#include "support/statementfixture.h"

namespace {

using printtest::entry;
using statement::AccountKind;
using statement::Figure;

// Holds the one lookup the tests of this suite share. The static local is built on the first call
// and handed out by const reference, so no test can alter the chart of accounts another test
// relies on.
const data::PlanLookup& plan() {
  static const data::PlanLookup lookup(stmttest::planRecords());
  return lookup;
}

// Runs the whole path from journal to window: computeBalance sums the entries, balanceWindowRows
// lays them out, and dump turns each row into "text | opening | closing". A cell without a figure
// becomes an empty string, which is why blank rows read " |  | " in the cases.
QStringList windowRows(const data::Entries& journal) {
  return stmttest::dump(statement::balanceWindowRows(statement::computeBalance(journal, plan())));
}

// One journal and the complete window it must give. The name ends up in the test's name, so it has
// to be unique and may hold letters and digits only.
struct BalanceCase {
  const char* name;
  data::Entries journal;
  QStringList rows;
};

class BalanceRows : public ::testing::TestWithParam<BalanceCase> {};

// Comparing the full lists checks the number and the order of the rows too, so a row too many
// fails just as a wrong figure does.
TEST_P(BalanceRows, WindowShowsTheseRows) { EXPECT_EQ(windowRows(GetParam().journal), GetParam().rows); }

// Amounts are whole cents, income before expense, with the opening flag last. In
// OpeningEntriesAndOneRowPerMainGroup, C01 opens with 20000 + 30000 = 50000 (500,00) and closes
// with 12345 more, 623,45. In TransferCountedTwice the 30000 is an expense for both accounts: the
// bank falls from 1.000,00 to 700,00, while C05 nets to -300,00 and is shown as 300,00. In
// P02LowersTheBankBalances the bank closes at 1.500,00, and the loan of 500,00 brings the last row
// back to 1.000,00.
const BalanceCase kCases[] = {
    {"EmptyJournal",
     {},
     {"A K T I V A |  | ", "SUMME VERFÜGBARE LIQUIDITÄT | 0,00 | 0,00",
      "SUMME ANDERES VERMÖGEN | 0,00 | 0,00", "SUMME AKTIVA | 0,00 | 0,00", " |  | ", "P A S S I V A |  | ",
      "SUMME PASSIVA | 0,00 | 0,00", " |  | ", "AKTIVA - PASSIVA | 0,00 | 0,00",
      "ÄNDERUNG ZUM VORJAHR |  | 0,00", " |  | ", "SUMME DER BANKGUTHABEN | 0,00 | 0,00"}},
    // 0,10 + 0,20 - 0,30 nets to exactly zero; income and expense of one amount too; the next
    // shown group takes the next row, with 0,00 on 1 January.
    {"ZeroGroupsLeaveNoRow",
     {entry(1, "02.01.2023", " E0101", " C0101", "a", 10, 0),
      entry(2, "03.01.2023", " E0101", " C0101", "b", 20, 0),
      entry(3, "04.01.2023", " A0101", " C0102", "c", 0, 30),
      entry(4, "05.01.2023", " E0101", " C0201", "d", 100, 0),
      entry(5, "06.01.2023", " P0201", " P0201", "e", 5000, 0),
      entry(6, "07.01.2023", " P0201", " P0201", "f", 0, 5000)},
     {"A K T I V A |  | ", "Bank -  C02 | 0,00 | 1,00", "SUMME VERFÜGBARE LIQUIDITÄT | 0,00 | 1,00",
      "SUMME ANDERES VERMÖGEN | 0,00 | 0,00", "SUMME AKTIVA | 0,00 | 1,00", " |  | ", "P A S S I V A |  | ",
      "SUMME PASSIVA | 0,00 | 0,00", " |  | ", "AKTIVA - PASSIVA | 0,00 | 1,00",
      "ÄNDERUNG ZUM VORJAHR |  | 1,00", " |  | ", "SUMME DER BANKGUTHABEN | 0,00 | 1,00"}},
    // Opening entries count in both columns (EROEFFNUNG 2, and 1 as well); two cash accounts
    // of one main group give one row, labelled by the first code's main group.
    {"OpeningEntriesAndOneRowPerMainGroup",
     {entry(1, "01.01.2023", " V0101", " C0102", "Übertrag", 20000, 0, 2),
      entry(2, "01.01.2023", " V0101", " C0101", "Übertrag", 30000, 0, 1),
      entry(3, "02.01.2023", " E0101", " C0102", "Sammlung", 12345, 0),
      entry(4, "03.01.2023", " A0101", " C0201", "Kerzen", 0, 2000)},
     {"A K T I V A |  | ", "Kassa -  C01 | 500,00 | 623,45", "Bank -  C02 | 0,00 | -20,00",
      "SUMME VERFÜGBARE LIQUIDITÄT | 500,00 | 603,45", "SUMME ANDERES VERMÖGEN | 0,00 | 0,00",
      "SUMME AKTIVA | 500,00 | 603,45", " |  | ", "P A S S I V A |  | ", "SUMME PASSIVA | 0,00 | 0,00",
      " |  | ", "AKTIVA - PASSIVA | 500,00 | 603,45", "ÄNDERUNG ZUM VORJAHR |  | 103,45", " |  | ",
      "SUMME DER BANKGUTHABEN | 500,00 | 603,45"}},
    // A transfer from the bank into securities counts in both groups and leaves the total
    // assets as they were.
    {"TransferCountedTwice",
     {entry(1, "01.01.2023", " V0101", " C0201", "Übertrag", 100000, 0, 2),
      entry(2, "05.03.2023", " C0501", " C0201", "Anleihe", 0, 30000)},
     {"A K T I V A |  | ", "Bank -  C02 | 1.000,00 | 700,00",
      "SUMME VERFÜGBARE LIQUIDITÄT | 1.000,00 | 700,00", "Wertpapiere -  C05 | 0,00 | 300,00",
      "SUMME ANDERES VERMÖGEN | 0,00 | 300,00", "SUMME AKTIVA | 1.000,00 | 1.000,00", " |  | ",
      "P A S S I V A |  | ", "SUMME PASSIVA | 0,00 | 0,00", " |  | ",
      "AKTIVA - PASSIVA | 1.000,00 | 1.000,00", "ÄNDERUNG ZUM VORJAHR |  | 0,00", " |  | ",
      "SUMME DER BANKGUTHABEN | 1.000,00 | 700,00"}},
    // A bank loan (P02) lowers the bank balances; a mortgage (P01) does not.
    {"P02LowersTheBankBalances",
     {entry(1, "01.01.2023", " V0101", " C0201", "Übertrag", 100000, 0, 2),
      entry(2, "01.01.2023", " P0101", " P0101", "Hypothek", 200000, 0, 2),
      entry(3, "10.02.2023", " P0201", " C0201", "Darlehen", 50000, 0)},
     {"A K T I V A |  | ", "Bank -  C02 | 1.000,00 | 1.500,00",
      "SUMME VERFÜGBARE LIQUIDITÄT | 1.000,00 | 1.500,00", "SUMME ANDERES VERMÖGEN | 0,00 | 0,00",
      "SUMME AKTIVA | 1.000,00 | 1.500,00", " |  | ", "P A S S I V A |  | ",
      "Hypotheken -  P01 | 2.000,00 | 2.000,00", "Bankdarlehen -  P02 | 0,00 | 500,00",
      "SUMME PASSIVA | 2.000,00 | 2.500,00", " |  | ", "AKTIVA - PASSIVA | -1.000,00 | -1.000,00",
      "ÄNDERUNG ZUM VORJAHR |  | 0,00", " |  | ", "SUMME DER BANKGUTHABEN | 1.000,00 | 1.000,00"}},
};

// GoogleTest appends the name this lambda returns to the suite's name, so a failure shows which
// journal broke instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Cases, BalanceRows, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Balance, RulesUnderlineTheRowsBeforeTheSums) {
  using Rule = statement::BalanceRow::Rule;
  // This journal has a cash group and a loan but no other assets. The liquid total is therefore
  // the row directly above the sum of the other assets.
  const auto rows = statement::balanceWindowRows(
      statement::computeBalance({entry(1, "01.01.2023", " V0101", " C0201", "x", 100, 0, 2),
                                 entry(2, "02.01.2023", " P0201", " C0201", "y", 50, 0)},
                                plan()));
  // Collects the ruled rows in window order. Rows without a rule are left out here, so a rule on
  // an unexpected row shows up as an extra pair.
  std::vector<std::pair<std::string, Rule>> ruled;
  for (const auto& r : rows)
    if (r.ruleBelow != Rule::None) ruled.emplace_back(r.text, r.ruleBelow);
  using namespace data::literals;
  // Row texts are held in code page 1252, so labels with umlauts go through _cp before the
  // comparison. Plain ASCII labels have the same bytes in both encodings and need no conversion.
  const std::vector<std::pair<std::string, Rule>> expected = {
      {"Bank -  C02", Rule::NumberColumns},
      {std::string("SUMME VERFÜGBARE LIQUIDITÄT"_cp), Rule::NumberColumns},
      {std::string("SUMME ANDERES VERMÖGEN"_cp), Rule::WholeTable},
      {"Bankdarlehen -  P02", Rule::WholeTable},
      {"AKTIVA - PASSIVA", Rule::WholeTable}};
  EXPECT_EQ(ruled, expected);
  EXPECT_TRUE(rows.back().bankBalance);
}

// Withdrawals from securities beyond the deposits: the window shows absolute values, the asset
// page the signed asset value; net worth is the same on both.
TEST(Balance, AssetPageVariantsDifferOnlyWhereTheBooksAreUnusual) {
  // Liquid funds open at 10000 and close at 10000 + 60000 - 1000 = 69000. Securities open at
  // -40000 and close at -40000 + 60000 = 20000, since both codes of the second entry name the same
  // account and no cash moves. The last entry repays 1000 of a loan that was never opened, which
  // leaves the liability with the unusual sign.
  const data::Entries journal = {entry(1, "01.01.2023", " V0101", " C0201", "x", 10000, 0, 2),
                                  entry(2, "01.01.2023", " C0501", " C0501", "y", 0, 40000, 2),
                                  entry(3, "02.02.2023", " C0501", " C0201", "z", 60000, 0),
                                  entry(4, "03.02.2023", " P0201", " C0201", "w", 0, 1000)};
  const statement::Balance b = statement::computeBalance(journal, plan());
  // The element is taken by reference below, so the test has to stop here if the group is missing.
  ASSERT_EQ(b.otherAssets.size(), 1u);
  const auto& securities = b.otherAssets[0];
  // A Figure is opening first, closing second. For securities a negative net is the normal case:
  // money spent on them is an expense, so -40000 stands for a holding of 40000.
  EXPECT_EQ(securities.net(), (Figure{-40000, 20000}));
  EXPECT_EQ(statement::windowFigure(AccountKind::OtherAsset, securities), (Figure{40000, 20000}));
  // The asset page turns the sign instead of dropping it, so the closing 20000 withdrawn beyond
  // the deposits appears as -20000.
  EXPECT_EQ(statement::assetPageFigure(AccountKind::OtherAsset, securities), (Figure{40000, -20000}));
  EXPECT_EQ(b.liquidTotal, (Figure{10000, 69000}));
  EXPECT_EQ(b.otherAssetTotal, (Figure{-40000, 20000}));
  EXPECT_EQ(b.otherAssetSum(), (Figure{40000, 20000}));
  // Total assets subtract the signed net of the other assets: 10000 + 40000 = 50000 at opening and
  // 69000 - 20000 = 49000 at closing.
  EXPECT_EQ(b.totalAssets(), (Figure{50000, 49000}));
  // Here the absolute sum is added instead, so only the closing figure differs: 69000 + 20000 =
  // 89000.
  EXPECT_EQ(b.assetPageTotalAssets(), (Figure{50000, 89000}));
  EXPECT_EQ(b.liabilityTotal, (Figure{0, -1000}));
  EXPECT_EQ(b.totalLiabilities(), (Figure{0, 1000}));
  EXPECT_EQ(b.assetPageTotalLiabilities(), (Figure{0, -1000}));
  EXPECT_EQ(statement::assetPageFigure(AccountKind::Liability, b.liabilities[0]), (Figure{0, 1000}));
  // Net worth takes the signed liabilities off the total assets: 49000 - (-1000) = 50000 at
  // closing. That equals the opening value, hence the change of 0 below.
  EXPECT_EQ(b.netWorth(), (Figure{50000, 50000}));
  EXPECT_EQ(b.changeFromPreviousYear(), 0);
  // The P02 net comes off the liquid total with its sign, so a net of -1000 raises it: 69000 +
  // 1000 = 70000.
  EXPECT_EQ(b.bankBalances(), (Figure{10000, 70000}));
}

TEST(Balance, GroupsForTheExportKeepZeroGroupsAndClosingGroupsByAccount) {
  const data::Entries journal = {entry(1, "02.01.2023", " E0101", " C0101", "a", 500, 0),
                                  entry(2, "03.01.2023", " A0101", " C0101", "b", 0, 500),
                                  entry(3, "04.01.2023", " E0101", " C0102", "c", 700, 0),
                                  entry(4, "05.01.2023", " E0101", " C0201", "d", 100, 0)};
  // Grouped by main group, C0101 (500 - 500) and C0102 (700) fall together under " C01" with a
  // closing net of 700. The first code stays " C0101" although that account alone nets to zero.
  const auto byGroup =
      statement::groupsOf(AccountKind::Liquid, journal, statement::Grouping::MainGroup, &plan());
  ASSERT_EQ(byGroup.size(), 2u);
  EXPECT_EQ(byGroup[0].key, " C01");
  EXPECT_EQ(byGroup[0].firstCode, " C0101");
  EXPECT_EQ(byGroup[0].net(), (Figure{0, 700}));
  // Carrying works on whole account codes, so the same journal splits C01 again and each account
  // is judged by its own closing net.
  const auto accounts = statement::accountsToCarry(AccountKind::Liquid, journal);
  ASSERT_EQ(accounts.size(), 2u);  // C0101 nets to zero and is not carried
  EXPECT_EQ(accounts[0].key, " C0102");
  EXPECT_EQ(accounts[0].sums.closingNet(), 700);
  EXPECT_EQ(accounts[1].key, " C0201");
}

TEST(Balance, SumsBeyondWholeCentsIn64BitsAreRefused) {
  // INT64_MAX / 2 + 1 is 2^62. Each amount fits, but the two add up to 2^63, one more than int64_t
  // can hold. Both go to the same account, so the overflow arises within one group's sum and must
  // be reported as an Error, not wrap round.
  const data::Entries journal = {entry(1, "02.01.2023", " E0101", " C0101", "a", INT64_MAX / 2 + 1, 0),
                                  entry(2, "03.01.2023", " E0101", " C0101", "b", INT64_MAX / 2 + 1, 0)};
  EXPECT_THROW(statement::computeBalance(journal, plan()), statement::Error);
}

// A random year, written as a table, read back by dbfread and summed there with Python's
// decimal numbers after the rules of the balance window.
TEST(Balance, RandomYearAgreesWithAnIndependentReader) {
  testsupport::DataFolder folder;
  // The seed is fixed and the C++ standard defines the output of mt19937, so each run builds the
  // same journal. The draws use plain remainders because the results of the standard distributions
  // differ between libraries. Adding or moving a draw changes all entries after it.
  std::mt19937 rng(4711);
  // These cover the four main groups that count as liquid, with two accounts in C01 so that
  // grouping has something to merge.
  const char* cash[] = {" C0101", " C0102", " C0201", " C0301", " C0401"};
  // Besides income and expense codes the list holds three groups of other assets (C05, C06, C10),
  // two of liabilities (P01, P02), a cash code and a V code, so entries that belong in no group
  // occur as well.
  const char* accounts[] = {" A0101", " E0101", " E0201", " C0501", " C0601", " C1001",
                            " P0101", " P0201", " P0202", " C0101", " V0101"};
  data::Entries journal;
  for (int i = 1; i <= 800; ++i) {
    const char* cod = accounts[rng() % std::size(accounts)];
    // About one entry in six carries the same code on both sides. The second code is then often no
    // cash account, and such an entry must not touch the liquid funds.
    const char* codd = rng() % 6 == 0 ? cod : cash[rng() % std::size(cash)];
    int64_t amount = static_cast<int64_t>(rng() % 5000000);
    if (rng() % 25 == 0) amount = -amount;
    const bool income = rng() % 2 == 0;
    // Both 2 and 1 mark an opening entry, and the oracle counts a value above zero as opening. The
    // amount goes into either income or expense, and some amounts are negative.
    const int opening = rng() % 8 == 0 ? 2 : (rng() % 40 == 0 ? 1 : 0);
    journal.push_back(
        entry(i, "15.06.2023", cod, codd, "x", income ? amount : 0, income ? 0 : amount, opening));
  }
  // The files must exist before either side computes: our code and the Python script both read
  // these two tables from disk, so the table reader is tested along with the sums.
  stmttest::writeYear(folder, "202301", journal);
  const std::string journalPath = folder.file("kr202301.dbf");
  const std::string planPath = folder.file("kw202301.dbf");
  const QStringList ours =
      stmttest::dump(statement::balanceWindowRows(statement::computeBalance(journalPath, planPath)));

  // The script keeps five values per main group: opening income and expense, total income and
  // expense, and the smallest code, which picks the label. A code missing from the plan takes the
  // next record's text through bisect_left. Other assets and liabilities are totalled from the
  // absolute income and expense sums of each group. Decimal keeps the cents exact, and fmt swaps
  // comma and point in one translate call so that neither replacement disturbs the other.
  const std::string oracle = testsupport::runPython(R"PY(
import bisect, dbfread
from decimal import Decimal
J, P = ')PY" + journalPath + "', '" + planPath + R"PY('
def text(b): return b.decode('cp1252').rstrip(' \x00')
def num(b):
    s = b.decode('ascii').strip()
    return Decimal(s) if s else Decimal(0)
plan = sorted((text(r['COD']), text(r['TEXTH'])) for r in dbfread.DBF(P, raw=True))
codes = [c for c, _ in plan]
def texth(code):
    i = bisect.bisect_left(codes, code.rstrip())
    return plan[i][1] if i < len(plan) else ''
CASH = (' C01', ' C02', ' C03', ' C04')
def code_of(kind, r):
    cod, codd = text(r['COD']), text(r['CODD'])
    if kind == 'L': return codd.ljust(6) if codd.startswith(CASH) else None
    if kind == 'A': return cod.ljust(6) if cod.startswith(' C') and not cod.startswith(CASH) else None
    return cod.ljust(6) if cod.startswith(' P') else None
rows = list(dbfread.DBF(J, raw=True))
def groups(kind):
    g = {}
    for r in rows:
        c = code_of(kind, r)
        if c is None: continue
        s = g.setdefault(c[:4], [Decimal(0)] * 4 + [c])
        i, a = num(r['EINNAHME']), num(r['AUSGABE'])
        s[2] += i; s[3] += a
        if num(r['EROEFFNUNG']) > 0: s[0] += i; s[1] += a
        s[4] = min(s[4], c)
    return [(k, s) for k, s in sorted(g.items()) if s[0] - s[1] != 0 or s[2] - s[3] != 0]
def fmt(d):
    return '{:,.2f}'.format(d).translate(str.maketrans(',.', '.,'))
def total(gs, ab):
    f = abs if ab else (lambda x: x)
    return (sum((f(s[0]) for _, s in gs), Decimal(0)) - sum((f(s[1]) for _, s in gs), Decimal(0)),
            sum((f(s[2]) for _, s in gs), Decimal(0)) - sum((f(s[3]) for _, s in gs), Decimal(0)))
out = []
def row(t, o=None, c=None): out.append('%s | %s | %s' % (t, '' if o is None else fmt(o), '' if c is None else fmt(c)))
L, A, P_ = groups('L'), groups('A'), groups('P')
(lo, lc), (ao, ac), (po, pc) = total(L, False), total(A, True), total(P_, True)
row('A K T I V A')
for k, s in L: row(texth(s[4]) + ' - ' + k, s[0] - s[1], s[2] - s[3])
row('SUMME VERFÜGBARE LIQUIDITÄT', lo, lc)
for k, s in A: row(texth(s[4]) + ' - ' + k, abs(s[0] - s[1]), abs(s[2] - s[3]))
row('SUMME ANDERES VERMÖGEN', abs(ao), abs(ac))
row('SUMME AKTIVA', lo - ao, lc - ac)
row('')
row('P A S S I V A')
for k, s in P_: row(texth(s[4]) + ' - ' + k, abs(s[0] - s[1]), abs(s[2] - s[3]))
row('SUMME PASSIVA', abs(po), abs(pc))
row('')
row('AKTIVA - PASSIVA', lo - ao - po, lc - ac - pc)
row('ÄNDERUNG ZUM VORJAHR', None, (lc - ac - pc) - (lo - ao - po))
row('')
p02 = [s for k, s in P_ if k[1:] == 'P02']
row('SUMME DER BANKGUTHABEN', lo - sum((s[0] - s[1] for s in p02), Decimal(0)),
    lc - sum((s[2] - s[3] for s in p02), Decimal(0)))
print('\n'.join(out))
)PY");
  // Python's print ends its output with a line break that join does not add, so one is appended to
  // our rows.
  EXPECT_EQ(ours.join(QLatin1Char('\n')) + QLatin1Char('\n'), QString::fromStdString(oracle));
  // The window has 12 fixed rows, and the codes above can form nine groups: four liquid, three of
  // other assets and two of liabilities. More than 20 rows therefore means that all nine are
  // shown.
  EXPECT_GT(ours.size(), 20);  // every kind has groups
}

}  // namespace
