#include "pairs/plan_check.h"

#include <cstddef>
#include <unordered_map>

#include "common/counted.h"

namespace pairs {
namespace {

using datafile::KinshipData;

// Holds a reference to the data, which must outlive it, together with the two file names used in
// errors.
class Checker {
 public:
  Checker(const KinshipData& data, std::string result_name, std::string data_name)
      : data_(data), result_name_(std::move(result_name)), data_name_(std::move(data_name)) {}

  [[noreturn]] void fail(long long line, const std::string& message) const {
    throw ResultFileError{result_name_, line, message};
  }
  const std::string& data_name() const { return data_name_; }
  const KinshipData& data() const { return data_; }

 private:
  const KinshipData& data_;
  std::string result_name_, data_name_;
};

std::string id_text(std::int32_t id) { return std::to_string(id); }

// Female ID -> 0-based female; refuses IDs that two females share.
std::unordered_map<std::int32_t, int> female_index(const Checker& checker) {
  const KinshipData& data = checker.data();
  std::unordered_map<std::int32_t, int> index;
  for (int j = 0; j < data.females; ++j) {
    // emplace keeps the first index, so the message gives both 1-based positions: an ID shared by
    // females 2 and 5 reads "females 2 and 5 share the ID ...".
    const auto [at, added] = index.emplace(data.female_ids[static_cast<std::size_t>(j)], j);
    if (!added) {
      throw ResultFileError{checker.data_name(), 0,
                            "females " + std::to_string(at->second + 1) + " and " +
                                std::to_string(j + 1) + " share the ID " +
                                id_text(data.female_ids[static_cast<std::size_t>(j)]) +
                                ", so a plan by IDs cannot tell them apart"};
    }
  }
  return index;
}

// Refuses a data file in which two males share an ID: a plan by IDs could not
// tell them apart, and each would be named as the other's backup.
void check_male_ids_unique(const Checker& checker) {
  const KinshipData& data = checker.data();
  std::unordered_map<std::int32_t, int> index;
  for (int i = 0; i < data.males; ++i) {
    const auto [at, added] = index.emplace(data.male_ids[static_cast<std::size_t>(i)], i);
    if (!added) {
      throw ResultFileError{checker.data_name(), 0,
                            "males " + std::to_string(at->second + 1) + " and " +
                                std::to_string(i + 1) + " share the ID " +
                                id_text(data.male_ids[static_cast<std::size_t>(i)]) +
                                ", so a plan by IDs cannot tell them apart"};
    }
  }
}

// The report's male blocks stand for the file's males in file order; says
// what is wrong when block `block` is not male `block`.
void check_male(const ReportedAnimal& male, std::size_t block, const Checker& checker) {
  const KinshipData& data = checker.data();
  const auto& ids = data.male_ids;
  // The usual case: the block holds the male of its own place.
  if (block < ids.size() && ids[block] == male.id) return;
  if (block >= ids.size()) {
    checker.fail(male.line, "male " + id_text(male.id) + " is one male more than the " +
                                std::to_string(data.males) + " of " + checker.data_name());
  }
  // Where the male stands elsewhere tells what went wrong. Further on in the file, the expected
  // male was left out; earlier, this male is a repeat; nowhere, he is not a male of the file.
  for (std::size_t later = block + 1; later < ids.size(); ++later) {
    if (ids[later] == male.id) {
      checker.fail(male.line, "male " + id_text(ids[block]) + " of " + checker.data_name() +
                                  " is missing: male " + id_text(male.id) +
                                  " stands where he should");
    }
  }
  for (std::size_t earlier = 0; earlier < block; ++earlier) {
    if (ids[earlier] == male.id) {
      checker.fail(male.line, "male " + id_text(male.id) + " is listed twice");
    }
  }
  checker.fail(male.line, id_text(male.id) + " is not a male of " + checker.data_name());
}

}  // namespace

CheckedPlan check_plan(const ReportedPlan& report, const KinshipData& data,
                       const std::string& result_name, const std::string& data_name) {
  const Checker checker(data, result_name, data_name);
  check_male_ids_unique(checker);
  const std::unordered_map<std::int32_t, int> females = female_index(checker);
  // Uses integer division; with 6 females over 2 males the quota is 3.
  const std::size_t quota = static_cast<std::size_t>(data.females / data.males);

  CheckedPlan plan;
  // -1 marks a female that no block has placed yet.
  plan.male_of_female.assign(static_cast<std::size_t>(data.females), -1);
  // Holds the report line of each female's first listing, with 0 while she is unlisted, for the
  // duplicate message.
  std::vector<long long> listed_on(static_cast<std::size_t>(data.females), 0);
  for (std::size_t block = 0; block < report.males.size(); ++block) {
    const ReportedMale& male = report.males[block];
    check_male(male.male, block, checker);
    for (const ReportedAnimal& female : male.females) {
      const auto found = females.find(female.id);
      if (found == females.end()) {
        checker.fail(female.line, id_text(female.id) + " is not a female of " + data_name);
      }
      const auto j = static_cast<std::size_t>(found->second);
      if (listed_on[j] != 0) {
        checker.fail(female.line, "female " + id_text(female.id) +
                                      " is listed twice (first on line " +
                                      std::to_string(listed_on[j]) + ")");
      }
      listed_on[j] = female.line;
      plan.male_of_female[j] = static_cast<int>(block);
      // Pairs are kept in the report's order, while male_of_female is indexed in data-file order.
      plan.pairs.push_back({static_cast<int>(block), found->second});
    }
  }
  // Too many blocks are caught by check_male. Too few are caught here, naming the first male
  // without a block.
  if (report.males.size() < static_cast<std::size_t>(data.males)) {
    checker.fail(0, "male " + id_text(data.male_ids[report.males.size()]) + " of " + data_name +
                        " is missing");
  }
  // Runs only once every male is present, so a female still at -1 is one that no block lists.
  for (int j = 0; j < data.females; ++j) {
    if (plan.male_of_female[static_cast<std::size_t>(j)] < 0) {
      checker.fail(0, "female " + id_text(data.female_ids[static_cast<std::size_t>(j)]) + " of " +
                          data_name + " is missing");
    }
  }
  // Every female once and every male there: a male off his quota means
  // females were moved between males.
  for (const ReportedMale& male : report.males) {
    // With a quota of 3, blocks of 4 and 2 females fail at the block of 4, on its male's line.
    if (male.females.size() != quota) {
      checker.fail(male.male.line,
                   "male " + id_text(male.male.id) + " has " +
                       common::counted(static_cast<long long>(male.females.size()), "female") +
                       "; the quota of " + data_name + " is " + std::to_string(quota));
    }
  }
  return plan;
}

}  // namespace pairs
