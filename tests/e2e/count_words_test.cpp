// Counts in the companions' messages read right at the counts where the
// words change: none (no line), one (the singular) and two.
#include <string>

#include "tests/e2e/companion_runs.h"

namespace companions::testing {
namespace {

TEST_F(CompanionRuns, WarningCountsAtNoneOneAndTwo) {
  const std::string kinship_far = " outside the candidates' ancestry (not listed: ";
  const std::string each = " nothing in the table; herd-report --problems FILE lists each)\n";
  struct Case {
    const char* rows;  // animals outside the candidates, each with a sire without a row
    std::string table_warning, herd_warning;
  };
  const Case cases[] = {
      {"", "", ""},
      {"x1,s1,,M,2010\n",
       "warning: pedigree.csv: 1 parent without a row" + kinship_far + "it changes" + each,
       "warning: pedigree.csv: 1 parent without a row (--problems FILE lists each)\n"},
      {"x1,s1,,M,2010\nx2,s2,,M,2010\n",
       "warning: pedigree.csv: 2 parents without a row" + kinship_far + "they change" + each,
       "warning: pedigree.csv: 2 parents without a row (--problems FILE lists each)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    write_bytes(herd("pedigree.csv"), std::string(kPedigree) + c.rows);
    const Outcome table = run(KINSHIP_TABLE_EXE, std::string(kTableArgs) + " --out new.dat");
    EXPECT_EQ(table.status, 0);
    EXPECT_EQ(table.err, c.table_warning);
    EXPECT_EQ(table.out,
              "kinship-table: wrote new.dat (2 males x 4 females, from 10 animals over 1 "
              "generation) and new.dat.ids.csv\n");
    const Outcome report = run(HERD_REPORT_EXE, std::string(kHerdArgs) + " --out herd.csv");
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(report.err.substr(0, c.herd_warning.size()), c.herd_warning) << report.err;
  }
}

}  // namespace
}  // namespace companions::testing
