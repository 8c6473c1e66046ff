// Runs the real kinship-table: refused pedigrees with their exact messages
// and nothing written, the two real pedigrees against an exact computation
// made here, the planted errors of the cattle pedigree, and the gazelle table
// read by the planner.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/table_digest.h"
#include "tests/pedigree/exact_kinship.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

using kinship::testing::ExactKinship;
using planner::testing::read_bytes;
using planner::testing::write_bytes;
using ::testing::HasSubstr;
using ::testing::Not;

// Captures one run of the tool: `exit_status` is the shell's exit code, or -1 when the shell did
// not exit normally (for example, killed by a signal). `out` and `errors` hold the whole of
// standard output and standard error as bytes.
struct RunOutcome {
  int exit_status;
  std::string out, errors;
};

// Each test gets its own scratch folder under the system temp directory, named from the suite, the
// test and the process ID. Runs of the test binary in parallel therefore never share a folder, and
// `files()` sees only what this test and the tool put there.
class KinshipTableRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Any character that is not a letter or digit becomes '-'. For example, the suite
    // "KinshipTable/Refused" and the test "NoIdColumn" give "KinshipTable-Refused-NoIdColumn",
    // which is safe as one path component.
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    dir_ = fs::temp_directory_path() / ("kinship-e2e-" + name + "-" + std::to_string(::getpid()));
    // A folder left by an earlier crashed run with the same name and process ID is cleared first,
    // so its files cannot spoil the exact listings the tests compare.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs kinship-table with `arguments` in the scratch folder, after the
  // shell commands `setup` (a umask, a limit).
  RunOutcome run(const std::string& arguments, const std::string& setup = "") {
    // The command first changes into the scratch folder, so relative input and output names
    // resolve there. `setup` is pasted in as it stands, so it must be empty or end with ';', as in
    // "umask 022;". `arguments` is not quoted here, so callers quote paths themselves, as the
    // real-pedigree tests do. `KINSHIP_TABLE_EXE` is a string literal joined at compile time.
    const std::string command = "cd '" + dir_.string() + "' && " + setup +
                                " '" KINSHIP_TABLE_EXE "' " + arguments +
                                " > out.txt 2> errors.txt";
    // `std::system` returns a wait status, not an exit code. `WIFEXITED` and `WEXITSTATUS` pull
    // out the code of the last command of the line, which is the tool's own.
    const int status = std::system(command.c_str());
    RunOutcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_bytes(dir_ / "out.txt"),
                       read_bytes(dir_ / "errors.txt")};
    // The capture files are deleted at once, so they never show up in the exact listings that
    // `files()` gives.
    fs::remove(dir_ / "out.txt");
    fs::remove(dir_ / "errors.txt");
    return outcome;
  }

  // Returns the names of the entries directly in the scratch folder, without recursing, sorted so
  // that tests can compare them with sorted literal lists. A stray temporary or partly written
  // output file makes such a comparison fail.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Scratch folder of the current test: set in `SetUp`, removed with all its contents in
  // `TearDown`.
  fs::path dir_;
};

// ---- Refused inputs -----------------------------------------------------

struct RefusedCase {
  // Used as the instance's test name and by `PrintTo`, so it must be a valid test name of letters
  // and digits.
  const char* name;
  // The exact bytes written to ped.csv, males.txt and females.txt before the run.
  std::string pedigree, males, females;
  std::string errors;  // standard error, exactly
};

// Test names say what the case is; the bytes would say nothing.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// Builds one numbered ID per line. For example, `lines("m", 3)` gives "m1\nm2\nm3\n", and a count
// of 0 gives an empty string.
std::string lines(const std::string& prefix, int count) {
  std::string out;
  for (int k = 1; k <= count; ++k) out += prefix + std::to_string(k) + "\n";
  return out;
}

// Parameterised over `RefusedCase`. It inherits the scratch folder and `run` from
// `KinshipTableRun`.
class Refused : public KinshipTableRun, public ::testing::WithParamInterface<RefusedCase> {};

// Every refused input must exit with 1, print exactly its messages, print nothing on standard
// output, create no file and leave an existing output untouched.
TEST_P(Refused, ExitsOneWithItsMessagesAndWritesNothing) {
  write_bytes(dir_ / "ped.csv", GetParam().pedigree);
  write_bytes(dir_ / "males.txt", GetParam().males);
  write_bytes(dir_ / "females.txt", GetParam().females);
  // A map file from an earlier run is planted. Together with the listing below, it shows that a
  // refused run neither creates out.dat nor replaces or deletes the old map.
  write_bytes(dir_ / "out.dat.ids.csv", "kept");
  const RunOutcome outcome = run("ped.csv --males males.txt --females females.txt --out out.dat");
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(outcome.errors, GetParam().errors);
  EXPECT_EQ(outcome.out, "");
  // The listing holds the three inputs and the planted map only: no out.dat and no temporary file.
  EXPECT_EQ(files(),
            (std::vector<std::string>{"females.txt", "males.txt", "out.dat.ids.csv", "ped.csv"}));
  EXPECT_EQ(read_bytes(dir_ / "out.dat.ids.csv"), "kept");
}

// s is a male founder, d a female founder and x their daughter. Against s, x has kinship 1/4,
// while d, a founder, has kinship 0 against s.
const char* const kSmall = "id,sire,dam,sex\ns,,,M\nd,,,F\nx,s,d,F\n";

INSTANTIATE_TEST_SUITE_P(
    KinshipTable, Refused,
    ::testing::Values(
        RefusedCase{"NoIdColumn", "animal_no,sire,dam\n", "s\n", "d\n",
                    "error: ped.csv:1: no id column (a header named id, animal, indiv, "
                    "individual, ident; or name it with --id-column)\n"},
        RefusedCase{"NoSireColumn", "id,dam\n", "s\n", "d\n",
                    "error: ped.csv:1: no sire column (a header named sire, father; or name it "
                    "with --sire-column)\n"},
        RefusedCase{"NoDamColumn", "id\tsire\n", "s\n", "d\n",
                    "error: ped.csv:1: no dam column (a header named dam, mother; or name it "
                    "with --dam-column)\n"},
        RefusedCase{"BrokenRow", "id,sire,dam\ns,,\nd,\n", "s\n", "d\n",
                    "error: ped.csv:3: 2 fields where the header has 3\n"},
        RefusedCase{"DuplicateId", "id,sire,dam,sex\ns,,,M\nd,,,F\ns,,,M\n", "s\n", "d\n",
                    "error: ped.csv:4: duplicate ID 's' (also at line 2)\n"},
        RefusedCase{"Loop", "id,sire,dam,sex\ns,x,,M\nd,,,F\nx,s,d,F\n", "s\n", "d\n",
                    "warning: in the candidates' ancestry: ped.csv:2: 'x' (line 4), recorded "
                    "female, is the sire of 's'\n"
                    "error: ped.csv:2: a loop: 's' is its own ancestor: 's' has sire 'x' (line 4) "
                    "has sire 's' (line 2)\n"},
        RefusedCase{"CandidateNotInPedigree", kSmall, "s\n", "# dams\n\nd\ny\n",
                    "error: females.txt:4: candidate 'y' is not in ped.csv\n"},
        RefusedCase{"CandidateListedTwice", kSmall, "s\n", "d\r\nx\r\n d \r\nx\n",
                    "error: females.txt:3: candidate 'd' is listed twice (also at line 1)\n"
                    "error: females.txt:4: candidate 'x' is listed twice (also at line 2)\n"},
        RefusedCase{"CandidateInBothLists", kSmall, "s\nx\n", "d\nx\n",
                    "error: females.txt:2: candidate 'x' is in both lists (also at males.txt line "
                    "2)\n"
                    "error: males.txt:2: candidate 'x' is recorded female (ped.csv line 4) but "
                    "listed as a male (--ignore-sex lets it through)\n"},
        RefusedCase{"UnknownCodeAsSireAndDam", "id,sire,dam,sex\ns,NIL,NIL,M\nd,NIL,NIL,F\n", "s\n",
                    "d\n",
                    "warning: in the candidates' ancestry: ped.csv:2: sire 'NIL' has no row of "
                    "its own yet links 2 animals as their sire (the first 's'): added as one "
                    "founder, it changes the kinship of the candidates 's', 'd'; if 'NIL' stands "
                    "for an unknown parent, give it with --unknown\n"
                    "error: ped.csv:2: 'NIL' (no row) is the sire of 's' and 1 more and the dam "
                    "of 's' (line 2) and 1 more: an animal cannot be both; if 'NIL' stands for "
                    "an unknown parent, give it with --unknown\n"},
        RefusedCase{"Utf16Pedigree", std::string("\xFF\xFEi\0d\0\n\0", 8), "s\n", "d\n",
                    "error: ped.csv: the file is UTF-16 text (or binary), not UTF-8: save it as "
                    "UTF-8 (a spreadsheet's \"CSV UTF-8\") or convert it, e.g. iconv -f UTF-16 -t "
                    "UTF-8\n"},
        RefusedCase{"NoMales", kSmall, "# none yet\n", "d\n",
                    "error: males.txt: no male candidates\n"},
        RefusedCase{"NoFemales", kSmall, "s\n", "\n\n",
                    "error: females.txt: no female candidates\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Full sibs m1.. (male) and f1.. (female) of founders s and d: every pair's
// kinship is 1/4, every candidate has one complete generation.
std::string full_sibs(int males, int females) {
  // Builds the header, then founders s and d, then the sons and the daughters. The file has males
  // + females + 2 animal rows, the count the summary line reports.
  std::string out = "id,sire,dam,sex\ns,,,M\nd,,,F\n";
  for (int k = 1; k <= males; ++k) out += "m" + std::to_string(k) + ",s,d,M\n";
  for (int k = 1; k <= females; ++k) out += "f" + std::to_string(k) + ",s,d,F\n";
  return out;
}

// Where the planner would refuse the counts the table is still written, for
// plan-matings, with a warning per reason; a table the planner reads has none.
TEST_F(KinshipTableRun, CountsThePlannerRefusesAreWrittenWithAWarning) {
  // Suffix shared by every count warning, telling that the table is still written.
  const std::string kFor = ": the table is written for plan-matings, which reads any counts\n";
  struct CountCase {
    int males, females;
    std::string errors;
  };
  // 2x4 and 100x500 are within the planner's limits, and 4 and 500 are multiples of 2 and 100, so
  // no warning is expected. 2x3 breaks only divisibility. 101x101 only exceeds the male limit,
  // since 101 is a multiple of 101. 3x501 only exceeds the female limit, since 501 = 3 x 167.
  const std::vector<CountCase> cases{
      {2, 4, ""},
      {100, 500, ""},
      {2, 3,
       "warning: females.txt: 3 female candidates are not a multiple of the 2 males (the planner "
       "gives every male the same number of females)" +
           kFor},
      {101, 101, "warning: males.txt: 101 male candidates; the planner takes at most 100" + kFor},
      {3, 501, "warning: females.txt: 501 female candidates; the planner takes at most 500" + kFor},
  };
  for (const CountCase& c : cases) {
    write_bytes(dir_ / "ped.csv", full_sibs(c.males, c.females));
    write_bytes(dir_ / "males.txt", lines("m", c.males));
    write_bytes(dir_ / "females.txt", lines("f", c.females));
    const RunOutcome outcome = run("ped.csv --males males.txt --females females.txt --out out.dat");
    // Label added to each failure message, so a failing case can be told apart.
    const std::string counts = std::to_string(c.males) + " x " + std::to_string(c.females);
    EXPECT_EQ(outcome.exit_status, 0) << counts;
    EXPECT_EQ(outcome.errors, c.errors) << counts;
    // Reports the counts, and animals = candidates + 2 founders: for 2x4 that is "from 8 animals".
    EXPECT_EQ(outcome.out, "kinship-table: wrote out.dat (" + std::to_string(c.males) +
                               " males x " + std::to_string(c.females) + " females, from " +
                               std::to_string(c.males + c.females + 2) +
                               " animals over 1 generation) and out.dat.ids.csv\n")
        << counts;
    // Expected table layout: a line "males females", then the female planner IDs males+1 to
    // males+females, then one row per male, starting with his ID 1 to males. For 2x4 the first
    // lines are "2 4", then "3 4 5 6", then "1 0.25 0.25 0.25 0.25".
    std::string table = std::to_string(c.males) + " " + std::to_string(c.females) + "\n";
    for (int j = 1; j <= c.females; ++j) table += (j == 1 ? "" : " ") + std::to_string(c.males + j);
    table += "\n";
    for (int i = 1; i <= c.males; ++i) {
      table += std::to_string(i);
      // All candidates are full sibs of non-inbred, unrelated founders, so every pair has kinship
      // 1/4, written as "0.25".
      for (int j = 1; j <= c.females; ++j) table += " 0.25";
      table += "\n";
    }
    EXPECT_EQ(read_bytes(dir_ / "out.dat"), table) << counts;
  }
}

// Command-line errors exit with 2 and a hint to use --help. An input that cannot be read and an
// output that cannot be written exit with 1 and an "error:" line. None of them may leave a file
// behind.
TEST_F(KinshipTableRun, UsageErrorsMissingFilesAndHelp) {
  write_bytes(dir_ / "ped.csv", kSmall);
  write_bytes(dir_ / "males.txt", "s\n");
  write_bytes(dir_ / "females.txt", "d\n");
  struct Refused {
    std::string arguments;
    int status;  // 2 for a command line it does not understand
    std::string errors;
  };
  // The write-failure case shows the order of output: the candidate warnings for founders s and d
  // (0 generations, so under 1) are printed before writing fails, and no partly written o.dat
  // remains.
  const std::vector<Refused> refused{
      {"ped.csv --males males.txt --females females.txt", 2,
       "kinship-table: --out is needed\n(kinship-table --help shows the usage)\n"},
      {"ped.csv --males males.txt --females females.txt --out o.dat --colour", 2,
       "kinship-table: unknown option --colour\n(kinship-table --help shows the usage)\n"},
      {"ped.csv --males males.txt --females females.txt --out ped.csv", 2,
       "kinship-table: --out ped.csv would replace the input ped.csv\n(kinship-table --help "
       "shows the usage)\n"},
      {"none.csv --males males.txt --females females.txt --out o.dat", 1,
       "error: none.csv: cannot open: No such file or directory\n"},
      {"ped.csv --males . --females females.txt --out o.dat", 1, "error: .: not a regular file\n"},
      {"ped.csv --males males.txt --females females.txt --out no/such/o.dat", 1,
       // The warnings come before the files are written.
       "warning: in the candidates' ancestry: males.txt:1: candidate 's' has 0.0000 equivalent "
       "complete generations (under 1): its zero kinships mean unknown ancestry, not unrelated\n"
       "warning: in the candidates' ancestry: females.txt:1: candidate 'd' has 0.0000 "
       "equivalent complete generations (under 1): its zero kinships mean unknown ancestry, not "
       "unrelated\n"
       "error: no/such/o.dat: cannot write: No such file or directory\n"},
  };
  for (const auto& [arguments, status, errors] : refused) {
    const RunOutcome outcome = run(arguments);
    EXPECT_EQ(outcome.exit_status, status) << arguments;
    EXPECT_EQ(outcome.errors, errors) << arguments;
    // No case may leave o.dat, its map or a folder behind, checked after every run.
    EXPECT_EQ(files(), (std::vector<std::string>{"females.txt", "males.txt", "ped.csv"}));
  }
  const RunOutcome help = run("--help");
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_THAT(help.out, HasSubstr("usage: kinship-table PEDIGREE --males FILE"));
  const RunOutcome version = run("--version");
  EXPECT_EQ(version.exit_status, 0);
  // `--version` prints the name and version on standard output and exits with 0.
  EXPECT_EQ(version.out, "kinship-table 1.0\n");
}

// The usual codes for unknown parents give the table of unrelated founders;
// a candidate against its recorded sex passes with --ignore-sex, warned.
TEST_F(KinshipTableRun, UnknownParentCodesAndIgnoreSex) {
  // A spreadsheet-style export: a UTF-8 byte-order mark, ';' as separator, capitalised headers,
  // CR-LF line endings and birth dates in three formats. The parents are given as the codes UNK,
  // WILD, unknown, ? and MULT instead of IDs.
  write_bytes(dir_ / "ped.csv",
              "\xEF\xBB\xBFID;Sire;Dam;Sex;Birth Date\r\n"
              "s;UNK;WILD;M;14/07/2005\r\nd;unknown;?;F;2006-01-02\r\n"
              "x;MULT;d;F;12 Mar 2010\r\n");
  // Lists accept quoted IDs and trailing spaces, and females.txt below also starts with a
  // byte-order mark.
  write_bytes(dir_ / "males.txt", "\"s\"\r\nx \r\n");
  write_bytes(dir_ / "females.txt",
              "\xEF\xBB\xBF"
              "d\r\n\"x\"\r\n");
  // x is listed as both a male and a female, so this first run must be refused.
  RunOutcome outcome = run("ped.csv --males males.txt --females females.txt --out out.dat");
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_THAT(outcome.errors,
              HasSubstr("error: females.txt:2: candidate 'x' is in both lists (also at males.txt "
                        "line 2)\n"));
  // d2 is added with parents "0" and "NA", two further codes for unknown. The row keeps the file's
  // CR-LF endings because it is appended to the bytes already there.
  write_bytes(dir_ / "females.txt", "d\nd2\n");
  write_bytes(dir_ / "ped.csv", read_bytes(dir_ / "ped.csv") + "d2;0;NA;F;2011\r\n");
  // `--ignore-sex` turns the error for x, recorded female but listed as a male, into a warning.
  outcome = run("ped.csv --males males.txt --females females.txt --out out.dat --ignore-sex");
  EXPECT_EQ(outcome.exit_status, 0) << outcome.errors;
  // Males s=1 and x=2, females d=3 and d2=4. s, d and d2 are unrelated founders. x's sire MULT is
  // taken as unknown and its dam is d, so f(x,d) = 1/2 x f(d,d) = 1/2 x 1/2 = 0.25, and every
  // other pair is 0.
  EXPECT_EQ(read_bytes(dir_ / "out.dat"), "2 2\n3 4\n1 0 0\n2 0.25 0\n");
  // x has 0.5 equivalent generations: one of its two parents is known. s, d and d2 have none.
  EXPECT_EQ(outcome.errors,
            "warning: in the candidates' ancestry: ped.csv:4: sire 'MULT' of 'x' stands for "
            "several possible sires: taken as unknown\n"
            "warning: in the candidates' ancestry: males.txt:2: candidate 'x' is recorded female "
            "(ped.csv line 4) but listed as a male\n"
            "warning: in the candidates' ancestry: males.txt:1: candidate 's' has 0.0000 "
            "equivalent complete generations (under 1): its zero kinships mean unknown ancestry, "
            "not unrelated\n"
            "warning: in the candidates' ancestry: males.txt:2: candidate 'x' has 0.5000 "
            "equivalent complete generations (under 1): its zero kinships mean unknown ancestry, "
            "not unrelated\n"
            "warning: in the candidates' ancestry: females.txt:1: candidate 'd' has 0.0000 "
            "equivalent complete generations (under 1): its zero kinships mean unknown ancestry, "
            "not unrelated\n"
            "warning: in the candidates' ancestry: females.txt:2: candidate 'd2' has 0.0000 "
            "equivalent complete generations (under 1): its zero kinships mean unknown ancestry, "
            "not unrelated\n");
  // s is planner ID 1, both listed and recorded male. Its birth year 2005 is read from
  // "14/07/2005", and its inbreeding is 0.
  EXPECT_THAT(read_bytes(dir_ / "out.dat.ids.csv"), HasSubstr("\n1,s,male,male,2005,0,"));
}

// Codes that spreadsheets and numeric studbooks write for an unknown parent:
// taken as an animal, each would be one founder shared by both candidates,
// making unrelated animals half-sibs (kinship 0.125).
TEST_F(KinshipTableRun, MoreUnknownParentCodesRelateNoOne) {
  // m and f have different dams. If the shared code were taken as one sire, they would be paternal
  // half-sibs with kinship 1/8.
  write_bytes(dir_ / "males.txt", "m\n");
  write_bytes(dir_ / "females.txt", "f\n");
  // Every code is tried on its own pedigree. "0", "00" and "000" check that all-zero codes of
  // several lengths are read as unknown.
  for (const char* code : {"N/A", "n/a", "NULL", "Null", "NONE", "none", "-1", "0", "00", "000"}) {
    write_bytes(dir_ / "ped.csv", std::string("id,sire,dam,sex\nd1,,,F\nd2,,,F\nm,") + code +
                                      ",d1,M\nf," + code + ",d2,F\n");
    const RunOutcome outcome = run("ped.csv --males males.txt --females females.txt --out out.dat");
    EXPECT_EQ(outcome.exit_status, 0) << code << "\n" << outcome.errors;
    // m=1 and f=2 with kinship 0: the code adds no shared founder.
    EXPECT_EQ(read_bytes(dir_ / "out.dat"), "1 1\n2\n1 0\n") << code;
    // An unknown-parent code must not get the warning about a parent without a row.
    EXPECT_THAT(outcome.errors, Not(HasSubstr("row of its own"))) << code;
  }
  // Such a code is no animal's ID.
  write_bytes(dir_ / "ped.csv", "id,sire,dam\nm,,\n000,,\n");
  const RunOutcome outcome = run("ped.csv --males males.txt --females females.txt --out out.dat");
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(outcome.errors, "error: ped.csv:3: the ID '000' is a token for an unknown animal\n");
}

// A parent without a row that links several animals makes them kin, which
// is right for an animal whose row is missing and wrong for a code the
// reader does not know: the warning names it, how many it links, the
// candidates it relates (20, then a count) and the way to declare the code.
TEST_F(KinshipTableRun, ParentWithoutARowLinkingSeveralAnimalsIsNamedWithTheCandidates) {
  std::string pedigree = "id,sire,dam,sex\nd,,,F\nx,GONE,d,M\n";
  std::string males, females;
  for (int k = 1; k <= 11; ++k) {
    pedigree += "m" + std::to_string(k) + ",GONE,,M\nf" + std::to_string(k) + ",GONE,,F\n";
    males += "m" + std::to_string(k) + "\n";
    females += "f" + std::to_string(k) + "\n";
  }
  // A parent without a row of a single animal relates no one: a founder.
  pedigree += "y,LONE,d,F\n";
  females += "y\n";
  write_bytes(dir_ / "ped.csv", pedigree);
  write_bytes(dir_ / "males.txt", males);
  write_bytes(dir_ / "females.txt", females);
  const RunOutcome outcome = run("ped.csv --males males.txt --females females.txt --out out.dat");
  EXPECT_EQ(outcome.exit_status, 0) << outcome.errors;
  EXPECT_THAT(outcome.errors,
              HasSubstr("warning: in the candidates' ancestry: ped.csv:26: sire 'LONE' of 'y' has "
                        "no row of its own: added as a founder\n"));
  EXPECT_THAT(outcome.errors,
              HasSubstr("warning: in the candidates' ancestry: ped.csv:3: sire 'GONE' has no row "
                        "of its own yet links 23 animals as their sire (the first 'x'): added as "
                        "one founder, it changes the kinship of the candidates 'm1', 'm2', 'm3', "
                        "'m4', 'm5', 'm6', 'm7', 'm8', 'm9', 'm10', 'm11', 'f1', 'f2', 'f3', "
                        "'f4', 'f5', 'f6', 'f7', 'f8', 'f9' and 2 more; if 'GONE' stands for an "
                        "unknown parent, give it with --unknown\n"));
  // Declared as a code, it relates no one and is not warned about.
  const RunOutcome declared =
      run("ped.csv --males males.txt --females females.txt --out out.dat --unknown gone");
  EXPECT_EQ(declared.exit_status, 0) << declared.errors;
  EXPECT_THAT(declared.errors, Not(HasSubstr("GONE")));
  // m1's row: his ID and then 12 zeros, one for each of f1..f11 and y. With GONE unknown, no
  // candidates are related.
  EXPECT_THAT(read_bytes(dir_ / "out.dat"), HasSubstr("\n1 0 0 0 0 0 0 0 0 0 0 0 0\n"));
}

// Candidates descend from a parent without a row through one child alone
// (the other sex's candidates not at all), or the pedigree is far away: the
// shared parent changes no kinship between candidates, which it says.
TEST_F(KinshipTableRun, ParentWithoutARowThatRelatesNoCandidates) {
  write_bytes(dir_ / "ped.csv", "id,sire,dam,sex\nd,,,F\na,GONE,d,M\nb,GONE,d,F\nm,a,,M\nf,,,F\n");
  write_bytes(dir_ / "males.txt", "m\n");
  write_bytes(dir_ / "females.txt", "f\n");
  const RunOutcome outcome = run("ped.csv --males males.txt --females females.txt --out out.dat");
  EXPECT_EQ(outcome.exit_status, 0) << outcome.errors;
  EXPECT_THAT(outcome.errors,
              HasSubstr("warning: in the candidates' ancestry: ped.csv:3: sire 'GONE' has no row "
                        "of its own yet links 2 animals as their sire (the first 'a'): added as "
                        "one founder, it changes the kinship of no candidates; if 'GONE' stands "
                        "for an unknown parent, give it with --unknown\n"));
}

TEST_F(KinshipTableRun, SmallPedigreeWritesBothFilesAndWarnsAboutUnknownAncestry) {
  write_bytes(dir_ / "ped.csv", kSmall);
  write_bytes(dir_ / "males.txt", "s\n");
  write_bytes(dir_ / "females.txt", "d\nx\n");
  // The "--males=FILE" form is accepted as well as "--males FILE".
  const RunOutcome outcome = run("ped.csv --males=males.txt --females females.txt --out out.dat");
  EXPECT_EQ(outcome.exit_status, 0);
  // Males s=1, females d=2 and x=3. f(s,d) = 0 for two founders, f(s,x) = 1/4 for a father and
  // daughter.
  EXPECT_EQ(read_bytes(dir_ / "out.dat"), "1 2\n2 3\n1 0 0.25\n");
  // x has 1.0000 equivalent generations: both parents are known but none of its grandparents.
  // Every row carries the same digest, which belongs to the whole table.
  EXPECT_EQ(read_bytes(dir_ / "out.dat.ids.csv"),
            "planner_id,pedigree_id,role,sex,born,inbreeding,equivalent_generations,table_digest\n"
            "1,s,male,male,,0,0.0000,fnv1a64-ac1ddbe868340d57\n"
            "2,d,female,female,,0,0.0000,fnv1a64-ac1ddbe868340d57\n"
            "3,x,female,female,,0,1.0000,fnv1a64-ac1ddbe868340d57\n");
  // The digest is the table's: males 1, females 2 and 3, numbered by
  // kinship-table (the animals' own IDs are no planner IDs), so with the
  // kinship 0 and 0.25.
  const std::int32_t males[] = {1}, females[] = {2, 3};
  const double kinship[] = {0, 0.25};
  EXPECT_EQ(common::table_digest(males, females, kinship), "fnv1a64-ac1ddbe868340d57");
  // x is not warned about, since 1.0000 is not under 1.
  EXPECT_EQ(outcome.errors,
            "warning: in the candidates' ancestry: males.txt:1: candidate 's' has 0.0000 "
            "equivalent complete generations (under 1): its zero kinships mean unknown ancestry, "
            "not unrelated\n"
            "warning: in the candidates' ancestry: females.txt:1: candidate 'd' has 0.0000 "
            "equivalent complete generations (under 1): its zero kinships mean unknown ancestry, "
            "not unrelated\n");
  EXPECT_EQ(outcome.out,
            "kinship-table: wrote out.dat (1 male x 2 females, from 3 animals over 1 "
            "generation) and out.dat.ids.csv\n");
}

// One pool of parents: b is the dam of s and the sire of x, u is s selfed
// and v is u selfed, w is u x b; the recorded sexes fit no parent place.
// Without --no-sexes each is the error it always was; with it the table
// holds the tabular method's values (F_u = 1/2, F_v = 3/4, F_w = 1/4;
// f(u, v) = 3/4, f(u, w) = 1/2, f(x, v) = f(x, w) = 1/4).
TEST_F(KinshipTableRun, OnePoolWithSelfingOnlyWithNoSexes) {
  // a and b are male founders, s = a x b, x = b x a, u = s x s, v = u x u, w = u x b. By the
  // tabular method: F_u = f(s,s) = 1/2, and f(u,b) = f(s,b) = (0 + 1/2)/2 = 1/4. So f(u,w) = (3/4
  // + 1/4)/2 = 1/2, and f(x,u) = f(x,s) = (1/4 + 1/4)/2 = 1/4.
  write_bytes(dir_ / "ped.csv",
              "id,sire,dam,sex\na,,,M\nb,,,M\ns,a,b,F\nx,b,a,F\nu,s,s,F\nv,u,u,M\nw,u,b,M\n");
  write_bytes(dir_ / "males.txt", "u\nx\n");
  write_bytes(dir_ / "females.txt", "v\nw\n");
  // Without `--no-sexes`, every animal that is both a sire and a dam is an error, and so is every
  // candidate listed against its recorded sex. All 8 errors are printed in one run, which then
  // writes nothing.
  const RunOutcome refused = run("ped.csv --males males.txt --females females.txt --out out.dat");
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(refused.errors,
            "error: ped.csv:4: 'a' (line 2) is the sire of 's' and the dam of 'x' (line 5): an "
            "animal cannot be both; if 'a' stands for an unknown parent, give it with --unknown\n"
            "error: ped.csv:5: 'b' (line 3) is the sire of 'x' and the dam of 's' (line 4) and 1 "
            "more: an animal cannot be both; if 'b' stands for an unknown parent, give it with "
            "--unknown\n"
            "error: ped.csv:6: 's' (line 4) is the sire of 'u' and the dam of 'u' (line 6): an "
            "animal cannot be both; if 's' stands for an unknown parent, give it with --unknown\n"
            "error: ped.csv:7: 'u' (line 6) is the sire of 'v' and 1 more and the dam of 'v' "
            "(line 7): an animal cannot be both; if 'u' stands for an unknown parent, give it "
            "with --unknown\n"
            "error: males.txt:1: candidate 'u' is recorded female (ped.csv line 6) but listed as "
            "a male (--ignore-sex lets it through)\n"
            "error: males.txt:2: candidate 'x' is recorded female (ped.csv line 5) but listed as "
            "a male (--ignore-sex lets it through)\n"
            "error: females.txt:1: candidate 'v' is recorded male (ped.csv line 7) but listed as "
            "a female (--ignore-sex lets it through)\n"
            "error: females.txt:2: candidate 'w' is recorded male (ped.csv line 8) but listed as "
            "a female (--ignore-sex lets it through)\n");
  EXPECT_EQ(files(), (std::vector<std::string>{"females.txt", "males.txt", "ped.csv"}));

  // `--no-sexes` drops both kinds of check at once, and no warning is expected either, since every
  // candidate has at least one complete generation.
  const RunOutcome outcome =
      run("ped.csv --males males.txt --females females.txt --out out.dat --no-sexes");
  EXPECT_EQ(outcome.exit_status, 0) << outcome.errors;
  EXPECT_EQ(outcome.errors, "");
  // Rows: u (1) has 0.75 against v and 0.5 against w, and x (2) has 0.25 against both.
  EXPECT_EQ(read_bytes(dir_ / "out.dat"), "2 2\n3 4\n1 0.75 0.5\n2 0.25 0.25\n");
  const std::string ids = read_bytes(dir_ / "out.dat.ids.csv");
  // Equivalent generations: u has 2 (parents s, s, then grandparents a, b). v has 3. w has 2.0 (1,
  // then 2/4 through u, then 4/8 through s).
  EXPECT_THAT(ids, HasSubstr("\n1,u,male,female,,0.5,2.0000,"));
  EXPECT_THAT(ids, HasSubstr("\n3,v,female,male,,0.75,3.0000,"));
  EXPECT_THAT(ids, HasSubstr("\n4,w,female,male,,0.25,2.0000,"));
}

// ---- Output files -------------------------------------------------------

mode_t mode_of(const fs::path& path) {
  // Returns the permission bits, including setuid, setgid and sticky. When `stat` fails the zeroed
  // struct is left as it was, so the result is 0.
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// A write that fails midway (the file-size limit reached, a full device)
// leaves the folder as it was: old outputs unchanged, no new or temporary
// file; the message names the file and the reason; the status is 1.
TEST_F(KinshipTableRun, AWriteThatFailsMidwayLeavesNothing) {
  // Full sibs, one generation known: no warning fills standard error, which
  // the limit binds too. A table of some 10 KB.
  std::string siblings = "id,sire,dam,sex\na,,,M\nb,,,F\n";
  // 10 males by 200 females: each male row holds about 200 x " 0.25", some 1 KB, so about 10 KB in
  // all. That is well past the 2 KB limit below, so the limit is reached while the table is being
  // written.
  for (int k = 1; k <= 10; ++k) siblings += "m" + std::to_string(k) + ",a,b,M\n";
  for (int k = 1; k <= 200; ++k) siblings += "f" + std::to_string(k) + ",a,b,F\n";
  write_bytes(dir_ / "ped.csv", siblings);
  write_bytes(dir_ / "males.txt", lines("m", 10));
  write_bytes(dir_ / "females.txt", lines("f", 200));
  write_bytes(dir_ / "old.dat", "old table\n");
  write_bytes(dir_ / "old.dat.ids.csv", "old map\n");
  // Writes to /dev/full fail with "No space left on device". The link stays in the listing as an
  // existing output name.
  fs::create_symlink("/dev/full", dir_ / "full.dat");
  const std::string inputs = "ped.csv --males males.txt --females females.txt ";
  struct Case {
    std::string setup, out, error;
  };
  // old.dat covers replacing an existing table, new.dat covers creating one, and full.dat covers
  // writing through a link to a device that is full. "ulimit -f 4" limits files to 4 x 512 = 2048
  // bytes.
  const Case cases[] = {
      // SIGXFSZ ignored, so that the write itself fails; dash counts 512-byte blocks.
      {"trap '' XFSZ; ulimit -f 4;", "old.dat", "error: old.dat: cannot write: File too large\n"},
      {"trap '' XFSZ; ulimit -f 4;", "new.dat", "error: new.dat: cannot write: File too large\n"},
      {"", "full.dat", "error: full.dat: cannot write: No space left on device\n"},
  };
  for (const Case& c : cases) {
    const RunOutcome outcome = run(inputs + "--out " + c.out, c.setup);
    EXPECT_EQ(outcome.exit_status, 1) << c.out;
    EXPECT_EQ(outcome.errors, c.error);
    EXPECT_EQ(outcome.out, "") << c.out;
    // After each failure the listing is unchanged: no new.dat and no temporary file beside the
    // outputs.
    EXPECT_EQ(files(), (std::vector<std::string>{"females.txt", "full.dat", "males.txt", "old.dat",
                                                 "old.dat.ids.csv", "ped.csv"}))
        << c.out;
    // The earlier table and map keep their bytes.
    EXPECT_EQ(read_bytes(dir_ / "old.dat"), "old table\n");
    EXPECT_EQ(read_bytes(dir_ / "old.dat.ids.csv"), "old map\n");
  }
}

TEST_F(KinshipTableRun, NewFilesTakeTheUmaskReplacedOnesKeepTheirModes) {
  write_bytes(dir_ / "ped.csv", kSmall);
  write_bytes(dir_ / "males.txt", "s\n");
  write_bytes(dir_ / "females.txt", "d\n");
  // Expected modes are 0666 less the mask: 0644, 0600 and 0664. The output name uses the mask in
  // decimal, so 022 gives "out18.dat", 077 gives "out63.dat" and 002 gives "out2.dat".
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    char setup[32];
    // Builds the shell prefix, for example "umask 022;", with the trailing ';' that `run` needs.
    std::snprintf(setup, sizeof setup, "umask %03o;", static_cast<unsigned>(mask));
    const std::string out = "out" + std::to_string(mask) + ".dat";
    ASSERT_EQ(
        run("ped.csv --males males.txt --females females.txt --out " + out, setup).exit_status, 0);
    EXPECT_EQ(mode_of(dir_ / out), 0666 & ~mask) << setup;
    EXPECT_EQ(mode_of(dir_ / (out + ".ids.csv")), 0666 & ~mask) << setup;
  }
  // out18.dat was created with mode 0644. Set to 0640, it keeps 0640 after a later run with the
  // shell's usual umask replaces it.
  fs::permissions(dir_ / "out18.dat", fs::perms(0640));
  ASSERT_EQ(run("ped.csv --males males.txt --females females.txt --out out18.dat").exit_status, 0);
  EXPECT_EQ(mode_of(dir_ / "out18.dat"), 0640);
}

// ---- The real pedigrees -------------------------------------------------

const fs::path kPedigrees = PEDIGREES_DIR;

// A comma-separated file whose fields hold no commas; quotes dropped.
std::vector<std::vector<std::string>> read_csv(const fs::path& path) {
  // Splits each line on commas. A field that starts with '"' loses its first and last character.
  // Every line becomes a row, and the first row, the header, is dropped.
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(read_bytes(path));
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream split(line);
    while (std::getline(split, field, ',')) {
      if (field.size() >= 2 && field.front() == '"') field = field.substr(1, field.size() - 2);
      fields.push_back(field);
    }
    // `std::getline` yields no empty field after a final comma, so it is added here. For example,
    // "a,b," becomes three fields: "a", "b" and "".
    if (!line.empty() && line.back() == ',') fields.push_back("");
    rows.push_back(fields);
  }
  rows.erase(rows.begin());  // the header
  return rows;
}

// The pedigree as this test reads it: parents without a row become founders,
// an own parent and a parent born after its offspring unknown.
struct TestPedigree {
  // `index` maps each ID to its position. The file's rows come first, in file order, followed by
  // parents without a row, whose `sex` is "". `parents` holds (sire, dam) positions, with -1 for
  // unknown.
  std::map<std::string, int> index;
  std::vector<std::string> ids, sex;
  std::vector<std::pair<int, int>> parents;
};

// Every row is indexed before any parent is resolved, so a parent whose row comes later in the
// file still links to that row. Column positions are passed in because the two files order their
// columns differently.
TestPedigree test_pedigree(const fs::path& path, int id, int sire, int dam, int sex, int born) {
  const auto rows = read_csv(path);
  TestPedigree p;
  for (const auto& row : rows) {
    p.index[row[id]] = static_cast<int>(p.ids.size());
    p.ids.push_back(row[id]);
    p.sex.push_back(row[sex]);
  }
  // An empty name or "0" means an unknown parent (-1). Any other name without a row is appended as
  // a founder with no sex.
  const auto animal = [&](const std::string& name) {
    if (name.empty() || name == "0") return -1;
    if (!p.index.count(name)) {
      p.index[name] = static_cast<int>(p.ids.size());
      p.ids.push_back(name);
      p.sex.push_back("");
    }
    return p.index[name];
  };
  std::vector<int> year(rows.size(), 0);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // The birth year is the first four characters of the born column, and 0 when the column is
    // empty. A year of 0 never marks a parent as born after its offspring.
    year[k] = rows[k][born].empty() ? 0 : std::stoi(rows[k][born].substr(0, 4));
  }
  p.parents.assign(rows.size(), {-1, -1});
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // The pointers visit the sire and then the dam. Comparing addresses picks the sire column for
    // `first` and the dam column for `second`.
    for (int* parent : {&p.parents[k].first, &p.parents[k].second}) {
      const std::string& name = rows[k][parent == &p.parents[k].first ? sire : dam];
      // An animal named as its own parent gets that parent as unknown.
      int a = name == rows[k][id] ? -1 : animal(name);
      // Only parents with a row have a year. A parent whose birth year is later than its
      // offspring's becomes unknown, but only when both years are known.
      if (a >= 0 && a < static_cast<int>(rows.size()) && year[a] != 0 && year[k] != 0 &&
          year[a] > year[k]) {
        a = -1;
      }
      *parent = a;
    }
  }
  // Founders added as parents without a row get two unknown parents.
  p.parents.resize(p.ids.size(), {-1, -1});
  return p;
}

// The last `count` animals of the file with the given sex, in file order.
std::vector<std::string> youngest(const TestPedigree& p, const std::string& sex,
                                  std::size_t count) {
  std::vector<std::string> out;
  // Walks backwards from the end and inserts at the front, so the result keeps file order. Added
  // founders have sex "" and are never chosen. When fewer than `count` animals match, all of them
  // are returned.
  for (std::size_t k = p.ids.size(); k-- > 0 && out.size() < count;) {
    if (p.sex[k] == sex) out.insert(out.begin(), p.ids[k]);
  }
  return out;
}

std::string joined(const std::vector<std::string>& ids) {
  std::string out;
  for (const std::string& id : ids) out += id + "\n";
  return out;
}

// The whole text must be a number. Otherwise the test fails and -1 is returned.
double parsed(const std::string& text) {
  double value = -1;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(result.ec == std::errc() && result.ptr == text.data() + text.size()) << text;
  return value;
}

// Checks the written table and ID map against the exact method: every
// `stride`-th pair and every candidate's inbreeding.
void expect_exact(const fs::path& data_file, TestPedigree& pedigree,
                  const std::vector<std::string>& males, const std::vector<std::string>& females,
                  std::size_t stride) {
  // Skips the header's second line, the female IDs. The pair counter runs across all rows, so
  // stride 37 over 100 x 500 checks pairs 0, 37, ..., 49987, which is 1352 pairs. Stride 1 checks
  // every pair.
  ExactKinship exact(pedigree.parents);
  std::istringstream table(read_bytes(data_file));
  std::string line;
  std::getline(table, line);
  EXPECT_EQ(line, std::to_string(males.size()) + " " + std::to_string(females.size()));
  std::getline(table, line);
  std::size_t pair = 0, checked = 0;
  for (const std::string& male : males) {
    ASSERT_TRUE(std::getline(table, line));
    std::istringstream values(line);
    std::string text;
    values >> text;  // his planner ID
    for (const std::string& female : females) {
      ASSERT_TRUE(values >> text);
      if (pair++ % stride != 0) continue;
      const double expected = exact.kinship(pedigree.index.at(male), pedigree.index.at(female));
      // Each value must parse to the exact kinship computed here, with no tolerance. A zero must
      // be written as "0", not as "0.0" or "-0".
      ASSERT_EQ(parsed(text), expected) << male << " " << female;
      if (expected == 0) {
        EXPECT_EQ(text, "0");
      }
      ++checked;
    }
  }
  EXPECT_GE(checked, 500u);
  // The ID map has one row per candidate. Column 1 holds the pedigree ID and column 5 the
  // inbreeding, which must equal the exact value.
  const auto map = read_csv(data_file.string() + ".ids.csv");
  ASSERT_EQ(map.size(), males.size() + females.size());
  for (const auto& row : map) {
    EXPECT_EQ(parsed(row[5]), exact.inbreeding(pedigree.index.at(row[1]))) << row[1];
  }
}

class RealPedigree : public KinshipTableRun {
 protected:
  void SetUp() override {
    KinshipTableRun::SetUp();
    if (!fs::exists(kPedigrees)) GTEST_SKIP() << "no " << kPedigrees;
  }
};

TEST_F(RealPedigree, CattleTableIsExactAndEveryPlantedErrorReported) {
  const fs::path file = kPedigrees / "hinterwald_pedigree.csv";
  // In the cattle file the columns are id 0, sire 1, dam 2, sex 3 and born 5, and the sexes are
  // written "male" and "female".
  TestPedigree pedigree = test_pedigree(file, 0, 1, 2, 3, 5);
  const auto males = youngest(pedigree, "male", 100);
  const auto females = youngest(pedigree, "female", 500);
  write_bytes(dir_ / "males.txt", joined(males));
  write_bytes(dir_ / "females.txt", joined(females));
  const RunOutcome outcome =
      run("'" + file.string() + "' --males males.txt --females females.txt --out cattle.dat");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  expect_exact(dir_ / "cattle.dat", pedigree, males, females, 37);
  // The planted errors, each by its IDs: those in the candidates' ancestry in
  // full, the others counted by kind.
  const std::string near = "warning: in the candidates' ancestry: " + file.string() + ":";
  const std::string far = "warning: " + file.string() + ": ";
  // The long message is checked in two pieces, its start up to the first candidate and its end
  // from "and 186 more", because the candidate names between them are not spelled out here.
  for (const std::string& message :
       {near + "1597: sire '276000808337358' of '276000810037975' has no row of its own: "
               "added as a founder\n",
        near + "161: '276000810087663' (line 1678), recorded female, is the sire of "
               "'276000810958224' and 18 more\n",
        near + "6090: sire '276000800000591' (line 10741, born 1950) of '276000802420682' "
               "(born 1948) is born after its offspring: that parent is taken as unknown\n",
        far + "1 animal recorded as own parent outside the candidates' ancestry (not listed: "
              "it changes nothing in the table; herd-report --problems FILE lists each)\n",
        // A sire without a row of four animals relates the candidates below them.
        near + "1502: sire '276000800000608' has no row of its own yet links 4 animals as "
               "their sire (the first '276000802420244'): added as one founder, it changes the "
               "kinship of the candidates '276000813024808', ",
        std::string("' and 186 more; if '276000800000608' stands for an unknown parent, give "
                    "it with --unknown\n"),
        far + "2 parents born after offspring outside the candidates' ancestry (not listed: "
              "they change nothing in the table; herd-report --problems FILE lists each)\n"}) {
    EXPECT_THAT(outcome.errors, HasSubstr(message));
  }
  // The warnings about the ancestry come first.
  EXPECT_EQ(outcome.errors.rfind(near, 0), 0u);
  // Ear tags are beyond 32 bits: the planner IDs are numbers in list order.
  EXPECT_THAT(read_bytes(dir_ / "cattle.dat.ids.csv"),
              HasSubstr("\n1," + males[0] + ",male,male,"));
}

TEST_F(RealPedigree, GazelleTableIsExact) {
  const fs::path file = kPedigrees / "dama_gazelle_pedigree.csv";
  // In the gazelle file the dam comes before the sire (columns 1 and 2), sex is column 5 and born
  // column 6, with sexes written "M" and "F".
  TestPedigree pedigree = test_pedigree(file, 0, 2, 1, 5, 6);
  const auto males = youngest(pedigree, "M", 50);
  const auto females = youngest(pedigree, "F", 250);
  write_bytes(dir_ / "males.txt", joined(males));
  write_bytes(dir_ / "females.txt", joined(females));
  const RunOutcome outcome =
      run("'" + file.string() + "' --males males.txt --females females.txt --out gazelle.dat");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  // Stride 1: all 50 x 250 = 12500 pairs are checked.
  expect_exact(dir_ / "gazelle.dat", pedigree, males, females, 1);
}

// The example of examples/ comes from kinship-table, and the planner plans it.
TEST_F(RealPedigree, GazelleExampleFromPedigreeToPlan) {
  const fs::path examples = EXAMPLES_DIR;
  const RunOutcome outcome =
      run("'" + (kPedigrees / "dama_gazelle_pedigree.csv").string() + "' --males '" +
          (examples / "gazelle-males.txt").string() + "' --females '" +
          (examples / "gazelle-females.txt").string() + "' --out gazelle.dat");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  // The table built from the pedigree and the example lists must equal the stored example byte for
  // byte.
  EXPECT_EQ(read_bytes(dir_ / "gazelle.dat"), read_bytes(examples / "gazelle-20x100.dat"));

  // Fed to the planner's standard input: the table's name and "result.txt", the file then compared
  // with the expected plan.
  write_bytes(dir_ / "answers.txt", "gazelle.dat\nresult.txt\n");
  const std::string command = "cd '" + dir_.string() +
                              "' && '" PLANNER_EXE
                              "' < answers.txt > screen.bin 2> planner-errors.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << read_bytes(dir_ / "planner-errors.txt");
  EXPECT_EQ(read_bytes(dir_ / "result.txt"), read_bytes(examples / "gazelle-20x100.expected.txt"));
}

}  // namespace
