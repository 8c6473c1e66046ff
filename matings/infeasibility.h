// Why no plan keeps every constraint, in a breeder's terms and with the
// animals concerned. The reasons are tried from the plainest to the most
// general:
//   - the matings T outside the sum of the males' minima and maxima;
//   - a female with fewer allowed males than her matings;
//   - a male whose minimum his allowed females cannot fill;
//   - a set of females whose allowed males cannot take them all (a minimum
//     cut of the maximum flow from the females through the males);
//   - a set of males whose minima their allowed females cannot fill (the
//     same on the minima).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plan/backup.h"

namespace matings {

// How messages name the animals: the IDs the files use.
struct AnimalNames {
  std::function<std::string(int)> male, female;  // 0-based place -> ID
};

// Where a male's minimum or maximum comes from: what the breeder changes to
// change it.
enum class BoundOrigin { kEvenSplit, kQuota, kMaleQuotas };

struct BoundOrigins {
  std::vector<BoundOrigin> min, max;  // per male
  std::string male_quotas_file;       // the --male-quotas file, for kMaleQuotas
};

// The reason, as one or more lines without the final line end. For a model
// that has a plan, says that every check passes. Minima and maxima that
// bind are named by where they come from, with the option that changes them.
std::string explain_infeasibility(const plan::MatingModel& model, const AnimalNames& names,
                                  const BoundOrigins& origins);

}  // namespace matings
