// Runs of the real plan-contributions: every usage error and data error by
// its words and status with nothing written, and the table and summary of a
// hand-worked herd in each mode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/browse_page.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using planner::testing::read_bytes;
using planner::testing::write_bytes;
using ::testing::HasSubstr;

struct RunOutcome {
  int exit_status;
  std::string out, errors;
};

// s x d gave the full sibs a (male) and b (female); c and e are unrelated
// founders. f(a, b) = 1/4, every f(i, i) = 1/2, the rest 0. With the males'
// and the females' contributions adding up to 1/2 each, ca = cb = x and
// cc = ce = 1/2 - x by symmetry: theta = x^2 + (1/2 - x)^2 + x^2/2, least at
// x = 1/5: theta = 0.15; random mating (x = 1/4) 0.15625. With 5 matings
// the integer plan 2, 3, 2, 3 reaches the continuous optimum.
constexpr const char* kHerd =
    "id,sire,dam,sex,born,BV\n"
    "s,,,M,2000,1\n"
    "d,,,F,2000,2\n"
    "a,s,d,M,2004,10\n"
    "b,s,d,F,2004,10\n"
    "c,,,M,2003,0\n"
    "e,,,F,2003,0\n"
    "u,,,,2003,0\n";

class PlanContributionsRun : public ::testing::Test, protected planner::testing::ScratchFolder {
 protected:
  PlanContributionsRun() : ScratchFolder("contributions-e2e") {}
  void SetUp() override {
    write_bytes(dir_ / "herd.csv", kHerd);
    write_bytes(dir_ / "candidates.txt", "a\nc\nb\ne\n");
  }

  RunOutcome run(const std::string& arguments) {
    const int status =
        shell("'" PLAN_CONTRIBUTIONS_EXE "' " + arguments + " > out.txt 2> errors.txt");
    RunOutcome outcome{status, read_bytes(dir_ / "out.txt"), read_bytes(dir_ / "errors.txt")};
    fs::remove(dir_ / "out.txt");
    fs::remove(dir_ / "errors.txt");
    return outcome;
  }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The summary's "name: value" lines by name.
std::map<std::string, std::string> summary_of(const std::string& errors) {
  std::map<std::string, std::string> lines;
  std::istringstream in(errors);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t colon = line.rfind(": ");
    if (line.rfind("warning: ", 0) == 0 || colon == std::string::npos) continue;
    lines[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return lines;
}

double value_of(const std::map<std::string, std::string>& summary, const std::string& name) {
  const auto found = summary.find(name);
  if (found == summary.end()) {
    ADD_FAILURE() << "no summary line " << name;
    return NAN;
  }
  return std::strtod(found->second.c_str(), nullptr);
}

// The table's rows as fields.
std::vector<std::vector<std::string>> rows_of(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = line.find(',', start);
      fields.push_back(line.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    rows.push_back(fields);
  }
  return rows;
}

TEST_F(PlanContributionsRun, LeastKinshipPlanOfAHandWorkedHerd) {
  const RunOutcome outcome = run("herd.csv --candidates candidates.txt --matings 5 --out plan.csv");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  EXPECT_EQ(outcome.out, "");
  const auto rows = rows_of(read_bytes(dir_ / "plan.csv"));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"id", "sex", "matings", "contribution", "merit",
                                               "mean_kinship", "equivalent_generations"}));
  // Most matings first, ties in the candidates' order; mean kinship over
  // the four: (1/2 + 1/4)/4 for the sibs, (1/2)/4 for the others.
  const std::vector<std::vector<std::string>> expected = {
      {"c", "male", "3", "0.3", "", "0.125", "0"},
      {"e", "female", "3", "0.3", "", "0.125", "0"},
      {"a", "male", "2", "0.2", "", "0.1875", "1"},
      {"b", "female", "2", "0.2", "", "0.1875", "1"},
  };
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const auto& row = rows[k + 1];
    ASSERT_EQ(row.size(), 7u);
    for (std::size_t f : {0, 1, 2, 4, 5, 6}) EXPECT_EQ(row[f], expected[k][f]) << k << " " << f;
    EXPECT_NEAR(std::strtod(row[3].c_str(), nullptr), std::strtod(expected[k][3].c_str(), nullptr),
                1e-9)
        << row[0];
  }
  const auto summary = summary_of(outcome.errors);
  EXPECT_EQ(summary.at("candidates"), "4");
  EXPECT_EQ(summary.at("contributing males"), "2");
  EXPECT_EQ(summary.at("contributing females"), "2");
  EXPECT_EQ(summary.at("matings"), "5");
  EXPECT_NEAR(value_of(summary, "offspring mean kinship"), 0.15, 1e-12);
  EXPECT_NEAR(value_of(summary, "offspring mean kinship, continuous optimum"), 0.15, 1e-12);
  EXPECT_NEAR(value_of(summary, "offspring mean kinship, random mating"), 0.15625, 1e-12);
  EXPECT_NEAR(value_of(summary, "offspring gene diversity"), 0.85, 1e-12);
  EXPECT_EQ(summary.at("gap"), "optimal");
  EXPECT_LT(value_of(summary, "largest residual of the optimality conditions"), 1e-9);
  EXPECT_EQ(summary.count("mean merit of offspring"), 0u);
  // The founders c and e contribute with no known ancestry: warned about.
  EXPECT_THAT(outcome.errors,
              HasSubstr("warning: candidates.txt:2: candidate 'c' has 0.0000 equivalent complete "
                        "generations (under 1) and 3 matings: it looks unrelated only because "
                        "its ancestors are missing"));
  EXPECT_THAT(outcome.errors, HasSubstr("warning: candidates.txt:4: candidate 'e' has 0.0000"));
}

// Without --out the table goes to standard output; --min-equivalent-generations
// leaves the founders out and says how many.
TEST_F(PlanContributionsRun, LeavesOutShallowAncestryAndSaysHowMany) {
  const RunOutcome outcome =
      run("herd.csv --candidates candidates.txt --matings 3 --min-equivalent-generations 1");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  const auto rows = rows_of(outcome.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][0] + rows[1][2] + rows[2][0] + rows[2][2], "a3b3");
  const auto summary = summary_of(outcome.errors);
  EXPECT_EQ(summary.at("candidates"), "2");
  EXPECT_EQ(summary.at("left out, under 1 equivalent complete generations"), "2");
  // Only the full sibs, half each: theta = 2 (1/2)^2 (1/2) + 2 (1/2)^2 (1/4) = 3/8.
  EXPECT_NEAR(value_of(summary, "offspring mean kinship"), 0.375, 1e-12);
  EXPECT_THAT(outcome.errors, Not(HasSubstr("warning")));
}

// The merit from the pedigree's column: the most merit under K. With K =
// 0.16 the integer plan gives one sib 3 matings and the other 2 (theta
// 32/200 = 0.16 exactly, merit 5); never above K.
TEST_F(PlanContributionsRun, MostMeritUnderTheKinshipBound) {
  const RunOutcome outcome =
      run("herd.csv --candidates candidates.txt --matings 5 --merit BV --max-kinship 0.16 --out "
          "plan.csv");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  const auto summary = summary_of(outcome.errors);
  EXPECT_LE(value_of(summary, "offspring mean kinship"), 0.16);
  EXPECT_NEAR(value_of(summary, "mean merit of offspring"), 5, 1e-12);
  EXPECT_NEAR(value_of(summary, "mean merit of offspring, random mating"), 5, 1e-12);
  EXPECT_EQ(summary.at("kinship bound K"), "0.16");
  // The continuous optimum: x = (1 + sqrt(0.1)) / 5 for each sib, merit 20 x.
  EXPECT_NEAR(value_of(summary, "mean merit of offspring, continuous optimum"),
              20 * (1 + std::sqrt(0.1)) / 5, 1e-7);
  EXPECT_NEAR(value_of(summary, "offspring mean kinship, continuous optimum"), 0.16, 1e-9);
  const auto rows = rows_of(read_bytes(dir_ / "plan.csv"));
  ASSERT_EQ(rows.size(), 5u);
  std::map<std::string, std::string> merit, matings;
  for (std::size_t k = 1; k < rows.size(); ++k) {
    merit[rows[k][0]] = rows[k][4];
    matings[rows[k][0]] = rows[k][2];
  }
  EXPECT_EQ(merit,
            (std::map<std::string, std::string>{{"a", "10"}, {"b", "10"}, {"c", "0"}, {"e", "0"}}));
  EXPECT_EQ(std::stoi(matings["a"]) + std::stoi(matings["b"]), 5);
}

// --ne gives K from random mating's theta0 = 0.15625: K = theta0 + (1 -
// theta0) / (2 NE).
TEST_F(PlanContributionsRun, EffectiveSizeSetsTheBound) {
  const RunOutcome outcome =
      run("herd.csv --candidates candidates.txt --matings 5 --merit BV --ne 50");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  const auto summary = summary_of(outcome.errors);
  EXPECT_NEAR(value_of(summary, "kinship bound K"), 0.15625 + (1 - 0.15625) / 100, 1e-12);
}

// A table of candidates with min and max (and a merit column of its own,
// which wins over the pedigree's): the bounds hold, max 0 leaves one out.
TEST_F(PlanContributionsRun, CandidateTableWithBoundsAndMerit) {
  write_bytes(dir_ / "table.csv",
              "rank,id,min,max,BV\n1,a,,,1\n2,c,,0,5\n3,b,4,,1\n4,e,,,0\n5,s,,,0\n");
  const RunOutcome outcome =
      run("herd.csv --candidates table.csv --matings 5 --female-max 4 --out plan.csv");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  std::map<std::string, std::string> matings;
  const auto rows = rows_of(read_bytes(dir_ / "plan.csv"));
  for (std::size_t k = 1; k < rows.size(); ++k) matings[rows[k][0]] = rows[k][2];
  // c at most 0: the males a and s share 5; b at least 4 and at most 4
  // (--female-max) leaves e 1.
  EXPECT_EQ(matings["c"], "0");
  EXPECT_EQ(matings["b"], "4");
  EXPECT_EQ(matings["e"], "1");
  EXPECT_EQ(std::stoi(matings["a"]) + std::stoi(matings["s"]), 5);
}

struct UsageCase {
  std::string arguments;
  std::string message;  // the first line on standard error
};

TEST_F(PlanContributionsRun, UsageErrorsNameWhatIsWrong) {
  const std::vector<UsageCase> cases = {
      {"", "plan-contributions: no pedigree file given"},
      {"herd.csv herd.csv --candidates candidates.txt --matings 5",
       "plan-contributions: one pedigree only: herd.csv and herd.csv"},
      {"herd.csv --matings 5",
       "plan-contributions: --candidates FILE is needed: the candidates, one pedigree ID per "
       "line"},
      {"herd.csv --candidates candidates.txt",
       "plan-contributions: --matings M is needed: the matings this season"},
      {"herd.csv --candidates candidates.txt --matings 0",
       "plan-contributions: --matings needs a whole number from 1 to 1000000000, not '0'"},
      {"herd.csv --candidates candidates.txt --matings 5x",
       "plan-contributions: --matings needs a whole number from 1 to 1000000000, not '5x'"},
      {"herd.csv --candidates candidates.txt --matings 5 --merit BV",
       "plan-contributions: --merit needs a bound on the offspring's kinship: --max-kinship K or "
       "--ne NE"},
      {"herd.csv --candidates candidates.txt --matings 5 --max-kinship 0.1",
       "plan-contributions: --max-kinship bounds the kinship under which --merit is maximised: "
       "give --merit COLUMN too (without it the kinship is made the least)"},
      {"herd.csv --candidates candidates.txt --matings 5 --merit BV --max-kinship 0.1 --ne 50",
       "plan-contributions: --max-kinship and --ne both bound the kinship: give one"},
      {"herd.csv --candidates candidates.txt --matings 5 --merit BV --ne 0",
       "plan-contributions: --ne needs an effective size above 0, not '0'"},
      {"herd.csv --candidates candidates.txt --matings 5 --merit BV --max-kinship 1.5",
       "plan-contributions: --max-kinship needs a kinship from 0 to 1, not '1.5'"},
      {"herd.csv --candidates candidates.txt --matings 5 --male-max -1",
       "plan-contributions: --male-max needs a whole number from 0 to 1000000000, not '-1'"},
      {"herd.csv --candidates candidates.txt --matings 5 --female-max many",
       "plan-contributions: --female-max needs a whole number from 0 to 1000000000, not 'many'"},
      {"herd.csv --candidates candidates.txt --matings 5 --no-sexes --male-max 2",
       "plan-contributions: --male-max is for males and females: with --no-sexes give each "
       "candidate's max in the candidates' table"},
      {"herd.csv --candidates candidates.txt --matings 5 --time-limit -",
       "plan-contributions: --time-limit needs seconds from 0 to 1000000, not '-'"},
      {"herd.csv --candidates candidates.txt --matings 5 --colour",
       "plan-contributions: unknown option --colour"},
      {"herd.csv --candidates candidates.txt --matings 5 --out herd.csv",
       "plan-contributions: --out herd.csv would replace the input herd.csv"},
      {"herd.csv --candidates candidates.txt --matings 5 --html ./candidates.txt",
       "plan-contributions: --html ./candidates.txt would replace the input candidates.txt"},
      {"herd.csv --candidates candidates.txt --matings 5 --out p.csv --html ./p.csv",
       "plan-contributions: --html and --out name the same file ./p.csv"},
  };
  for (const UsageCase& c : cases) {
    const RunOutcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.exit_status, 2) << c.arguments;
    EXPECT_EQ(outcome.errors, c.message + "\n(plan-contributions --help shows the usage)\n")
        << c.arguments;
    EXPECT_EQ(outcome.out, "") << c.arguments;
  }
  EXPECT_EQ(files(), (std::vector<std::string>{"candidates.txt", "herd.csv"}));
  const RunOutcome help = run("--help");
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_THAT(help.out, HasSubstr("usage: plan-contributions PEDIGREE --candidates FILE"));
  EXPECT_EQ(run("--version").out, "plan-contributions 1.0\n");
}

struct DataCase {
  const char* name;
  std::string candidates;  // the candidates file's bytes
  std::string arguments;   // after the pedigree and the candidates
  std::string errors;      // standard error, exactly
};

TEST_F(PlanContributionsRun, DataErrorsNameFileLineAndValueAndWriteNothing) {
  write_bytes(dir_ / "bad-merit.csv", "id,sire,dam,sex,BV\na,,,M,1\nc,,,M,high\nb,,,F,\ne,,,F,2\n");
  const std::vector<DataCase> cases = {
      {"NotInPedigree", "a\nzz\nb\n", "--matings 2",
       "error: cand.txt:2: candidate 'zz' is not in herd.csv\n"},
      {"ListedTwice", "a\nb\na\n", "--matings 2",
       "error: cand.txt:3: candidate 'a' is listed twice (also at line 1)\n"},
      {"UnknownSex", "a\nu\nb\n", "--matings 2",
       "error: cand.txt:2: candidate 'u' has no recorded sex (herd.csv line 8): give it in the "
       "pedigree's sex column, or plan one pool with --no-sexes\n"},
      {"MeritMissingInTheTable", "id,BV\na,3\nb,\nc,1\ne,x1\n",
       "--matings 2 --merit BV --max-kinship 0.2",
       "error: cand.txt:3: candidate 'b' has no 'BV' value\n"
       "error: cand.txt:5: candidate 'e' has 'BV' 'x1', which is not a number\n"},
      {"MeritColumnNowhere", "a\nb\n", "--matings 2 --merit EBV --max-kinship 0.2",
       "error: herd.csv:1: no column named 'EBV' (--merit (in neither cand.txt nor the "
       "pedigree))\n"},
      {"MinAboveMax", "id,min,max\na,3,2\nb,,\n", "--matings 2",
       "error: cand.txt:2: candidate 'a' has min 3 above its max 2\n"},
      {"MinNotAWholeNumber", "id,min\na,1.5\nb,\n", "--matings 2",
       "error: cand.txt:2: min '1.5' is not a whole number of matings (0 or more)\n"},
      {"MaximaShort", "a\nc\nb\ne\n", "--matings 5 --male-max 2",
       "error: no plan: the males' maxima add up to 4, 1 short of the 5 matings of the 5 "
       "matings: raise --male-max or the max column, add candidates or plan fewer matings\n"},
      {"MinimaOver", "id,min\na,3\nc,3\nb,\ne,\n", "--matings 5",
       "error: no plan: the males' minima add up to 6, 1 over the 5 matings of the 5 matings: "
       "lower the min column or plan more matings\n"},
  };
  for (const DataCase& c : cases) {
    write_bytes(dir_ / "cand.txt", c.candidates);
    write_bytes(dir_ / "plan.csv", "kept");
    const RunOutcome outcome = run("herd.csv --candidates cand.txt --out plan.csv " + c.arguments);
    EXPECT_EQ(outcome.exit_status, 1) << c.name;
    EXPECT_EQ(outcome.errors, c.errors) << c.name;
    EXPECT_EQ(read_bytes(dir_ / "plan.csv"), "kept") << c.name;
  }
  // K below the least theta (0.15 by hand): the least, and a bound to give
  // at or above it in six digits.
  write_bytes(dir_ / "cand.txt", "a\nc\nb\ne\n");
  const RunOutcome low =
      run("herd.csv --candidates cand.txt --matings 5 --merit BV --max-kinship 0.1");
  EXPECT_EQ(low.exit_status, 1);
  EXPECT_THAT(low.errors,
              ::testing::StartsWith("error: no plan: the kinship bound K = 0.1 is below the least "
                                    "offspring mean kinship the candidates' bounds allow, 0.15"));
  const std::size_t give = low.errors.find(": give --max-kinship ");
  ASSERT_NE(give, std::string::npos) << low.errors;
  const std::string suggested =
      low.errors.substr(give + 21, low.errors.find(' ', give + 21) - give - 21);
  EXPECT_NEAR(std::strtod(suggested.c_str(), nullptr), 0.15, 2e-6) << suggested;
  EXPECT_EQ(low.errors.substr(give + 21 + suggested.size()), " or more\n");
  // The bound it suggests is workable.
  EXPECT_EQ(run("herd.csv --candidates cand.txt --matings 5 --merit BV --max-kinship " + suggested)
                .exit_status,
            0);
  EXPECT_EQ(files(), (std::vector<std::string>{"bad-merit.csv", "cand.txt", "candidates.txt",
                                               "herd.csv", "plan.csv"}));
  EXPECT_EQ(read_bytes(dir_ / "plan.csv"), "kept");
  // The merit from the pedigree: each fault at the pedigree's line.
  write_bytes(dir_ / "cand.txt", "a\nc\nb\ne\n");
  const RunOutcome outcome =
      run("bad-merit.csv --candidates cand.txt --matings 2 --merit BV --ne 10");
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(outcome.errors,
            "error: bad-merit.csv:3: candidate 'c' has 'BV' 'high', which is not a number\n"
            "error: bad-merit.csv:4: candidate 'b' has no 'BV' value\n");
}

// The season from the pedigree in three commands: the contributions, the
// kinship table of the animals with matings, and the pairs that keep every
// animal's count exactly.
TEST_F(PlanContributionsRun, SeasonFromThePedigreeInThreeCommands) {
  const fs::path pedigree = fs::path(PEDIGREES_DIR) / "dama_gazelle_pedigree.csv";
  if (!fs::exists(pedigree)) GTEST_SKIP() << "no " << pedigree;
  const RunOutcome contributions =
      run("'" + pedigree.string() +
          "' --candidates '" EXAMPLES_DIR
          "/gazelle-living.txt' --matings 20 --female-max 1 --time-limit 1 --out season.csv");
  ASSERT_EQ(contributions.exit_status, 0) << contributions.errors;
  ASSERT_EQ(shell("'" KINSHIP_TABLE_EXE "' '" + pedigree.string() +
                  "' --candidates season.csv --out season.dat > /dev/null 2> table.txt"),
            0)
      << read_bytes(dir_ / "table.txt");
  ASSERT_EQ(shell("'" PLAN_MATINGS_EXE "' season.dat --ids season.dat.ids.csv --contributions "
                  "season.csv --out pairs.csv 2> pairs.txt"),
            0)
      << read_bytes(dir_ / "pairs.txt");
  // Every animal mates exactly as often as the contributions say.
  std::map<std::string, int> planned, paired;
  const auto season = rows_of(read_bytes(dir_ / "season.csv"));
  for (std::size_t k = 1; k < season.size(); ++k) {
    if (season[k][2] != "0") planned[season[k][0]] = std::stoi(season[k][2]);
  }
  const auto pairs = rows_of(read_bytes(dir_ / "pairs.csv"));
  for (std::size_t k = 1; k < pairs.size(); ++k) {
    ++paired[pairs[k][0]];
    ++paired[pairs[k][1]];
  }
  EXPECT_EQ(paired, planned);
  EXPECT_EQ(pairs.size(), 21u);
  EXPECT_EQ(summary_of(contributions.errors).at("contributing females"), "20");

  // A table of another season lacks an animal: named, nothing written.
  std::string other = read_bytes(dir_ / "season.csv");
  other.erase(other.find('\n') + 1, other.find('\n', other.find('\n') + 1) - other.find('\n'));
  write_bytes(dir_ / "other.csv", other);
  EXPECT_EQ(shell("'" PLAN_MATINGS_EXE "' season.dat --ids season.dat.ids.csv --contributions "
                  "other.csv --out other-pairs.csv 2> other.txt"),
            1);
  EXPECT_THAT(read_bytes(dir_ / "other.txt"),
              HasSubstr("plan-matings: other.csv: the " + season[1][1] + " \"" + season[1][0] +
                        "\" of season.dat has no row: every animal needs its matings\n"));
  EXPECT_FALSE(fs::exists(dir_ / "other-pairs.csv"));
  // The counts come from one place.
  EXPECT_EQ(shell("'" PLAN_MATINGS_EXE "' season.dat --contributions season.csv --quota 1:2 "
                  "2> usage.txt"),
            2);
  EXPECT_THAT(read_bytes(dir_ / "usage.txt"),
              HasSubstr("plan-matings: --quota and --contributions both set the matings: give "
                        "one\n"));
}

// The page opens offline with the figures, the curve's marks and the table;
// written whole with the CSV, and absent after a failure.
TEST_F(PlanContributionsRun, PageShowsTheFiguresCurveBarsAndTable) {
  const RunOutcome outcome =
      run("herd.csv --candidates candidates.txt --matings 5 --merit BV --max-kinship 0.16 "
          "--out plan.csv --html plan.html");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  const planner::testing::BrowsedPage page = planner::testing::browse_page(dir_ / "plan.html");
  ASSERT_EQ(page.status, 0) << page.messages;
  for (const char* words :
       {"Optimum contributions", "offspring mean kinship", "kinship bound K", "0.16",
        "Merit against kinship", "random mating", "Matings of the males", "Matings of the females",
        "most matings first"}) {
    EXPECT_THAT(page.dom, HasSubstr(words)) << words;
  }
  // Every candidate in the table, with its matings.
  for (const char* id : {">a<", ">b<", ">c<", ">e<"}) EXPECT_THAT(page.dom, HasSubstr(id));
  // Without merit, the contributions against mean kinship.
  ASSERT_EQ(run("herd.csv --candidates candidates.txt --matings 5 --html plain.html").exit_status,
            0);
  EXPECT_THAT(read_bytes(dir_ / "plain.html"), HasSubstr("Contributions against mean kinship"));
  // No plan: neither file.
  EXPECT_EQ(run("herd.csv --candidates candidates.txt --matings 5 --male-max 1 --out no.csv "
                "--html no.html")
                .exit_status,
            1);
  EXPECT_FALSE(fs::exists(dir_ / "no.csv"));
  EXPECT_FALSE(fs::exists(dir_ / "no.html"));
}

// One pool with selfing: r is p selfed, so f(r, r) = 3/4 and f(p, r) = 1/2;
// q is unrelated. Contributions add up to 1 over the pool: theta = 1/4 +
// c_r^2 / 4 along the best line, least with r out and p and q at 1/2 each
// (2 of the 4 parent places of 2 matings); random mating gives 2.75 / 9.
// Without --no-sexes the selfing is the pedigree error it always was.
TEST_F(PlanContributionsRun, OnePoolWithSelfing) {
  write_bytes(dir_ / "plants.csv", "id,sire,dam\np,,\nq,,\nr,p,p\n");
  write_bytes(dir_ / "pool.txt", "p\nq\nr\n");
  const RunOutcome refused = run("plants.csv --candidates pool.txt --matings 2");
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(refused.errors,
            "error: plants.csv:4: 'p' (line 2) is the sire of 'r' and the dam of 'r' (line 4): an "
            "animal cannot be both; if 'p' stands for an unknown parent, give it with --unknown\n");
  const RunOutcome outcome = run("plants.csv --candidates pool.txt --matings 2 --no-sexes");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  const auto rows = rows_of(outcome.out);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1][0] + rows[1][1] + rows[1][2], "p2");
  EXPECT_EQ(rows[2][0] + rows[2][1] + rows[2][2], "q2");
  EXPECT_EQ(rows[3][0] + rows[3][2] + rows[3][6], "r01");
  const auto summary = summary_of(outcome.errors);
  EXPECT_EQ(summary.at("contributing candidates"), "2");
  EXPECT_EQ(summary.count("contributing males"), 0u);
  EXPECT_NEAR(value_of(summary, "offspring mean kinship"), 0.25, 1e-12);
  EXPECT_NEAR(value_of(summary, "offspring mean kinship, random mating"), 2.75 / 9, 1e-12);
  // A candidate's max in its table bounds its parent places.
  write_bytes(dir_ / "pool.csv", "id,max\np,1\nq,1\nr,\n");
  const RunOutcome bounded = run("plants.csv --candidates pool.csv --matings 2 --no-sexes");
  ASSERT_EQ(bounded.exit_status, 0) << bounded.errors;
  EXPECT_EQ(rows_of(bounded.out)[1][0] + rows_of(bounded.out)[1][2], "r2");
}

// herd-report's ranked table as it is: its id column names the candidates,
// no min or max column, the merit from the pedigree.
TEST_F(PlanContributionsRun, HerdReportsRankedTableAsItIs) {
  write_bytes(dir_ / "ranked.csv",
              "rank,id,sex,born,mean_kinship,mean_kinship_z,inbreeding,known_ancestry,"
              "equivalent_generations,offspring,genome_uniqueness\n"
              "1,c,male,2003,0.125,-1,0,0,0,0,\n"
              "2,e,female,2003,0.125,-1,0,0,0,0,\n"
              "3,a,male,2004,0.1875,1,0,1,1,0,\n"
              "4,b,female,2004,0.1875,1,0,1,1,0,\n");
  const RunOutcome outcome =
      run("herd.csv --candidates ranked.csv --matings 5 --merit BV --max-kinship 0.16");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  const auto rows = rows_of(outcome.out);
  ASSERT_EQ(rows.size(), 5u);
  std::map<std::string, std::string> merit;
  for (std::size_t k = 1; k < rows.size(); ++k) merit[rows[k][0]] = rows[k][4];
  EXPECT_EQ(merit,
            (std::map<std::string, std::string>{{"a", "10"}, {"b", "10"}, {"c", "0"}, {"e", "0"}}));
  EXPECT_NEAR(value_of(summary_of(outcome.errors), "mean merit of offspring"), 5, 1e-12);
}

}  // namespace
