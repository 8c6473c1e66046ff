#include "pedigree/checks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <unordered_map>
#include <utility>

#include "pedigree/parents_first.h"

namespace kinship {
namespace {

constexpr std::int32_t kUnknown = Pedigree::kUnknown;

// Ends each warning about counts the planner refuses: the table is still
// written, for the program that takes any counts.
constexpr const char* kForPlanMatings =
    ": the table is written for plan-matings, which reads any counts";

std::string line_of(const Pedigree& pedigree, std::int32_t animal) {
  return pedigree.line[animal] == 0 ? "no row" : "line " + std::to_string(pedigree.line[animal]);
}

const char* sex_name(Sex sex) { return sex == Sex::kMale ? "male" : "female"; }

// Errors of one kind, in the order found.
struct Found {
  std::vector<std::string> duplicates, both_sire_and_dam, loops;
};

// Rows ahead of the one at hand whose IDs' slots in the index are fetched
// early (their IDs half as far ahead).
constexpr std::size_t kLookAhead = 16;

// Adds the animals of the rows in file order, one per ID; a repeated ID is
// an error and its later rows are left out. Returns the row of each animal.
std::vector<PedigreeRow*> add_animals(PedigreeTable& table, Pedigree& pedigree, Found& found) {
  std::vector<PedigreeRow*> rows;
  rows.reserve(table.rows.size());
  pedigree.ids.reserve(table.rows.size());
  pedigree.index.reserve(table.rows.size());
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    if (r + kLookAhead < table.rows.size()) {
      pedigree.index.prefetch_slot(IdIndex::hash_of(table.rows[r + kLookAhead].id));
    }
    PedigreeRow& row = table.rows[r];
    const auto animal = static_cast<std::int32_t>(pedigree.ids.size());
    pedigree.ids.push_back(std::move(row.id));
    const std::int32_t holder = pedigree.index.insert(animal, pedigree.ids);
    if (holder != animal) {
      found.duplicates.push_back(where(table.file_name, row.line) + "duplicate ID " +
                                 shown(pedigree.ids.back()) + " (also at line " +
                                 std::to_string(rows[holder]->line) + ")");
      row.id = std::move(pedigree.ids.back());
      pedigree.ids.pop_back();
      continue;
    }
    rows.push_back(&row);
    pedigree.sex.push_back(row.sex);
    pedigree.born.push_back(row.born);
    pedigree.line.push_back(row.line);
  }
  return rows;
}

// The parent of animal `animal` named `parent` (whose hash is `hash`), or
// kUnknown. An animal named as its own parent is repaired; a parent without
// a row of its own is added as a founder (warned about once its offspring
// are counted).
std::int32_t resolve_parent(Pedigree& pedigree, std::int32_t animal, const PedigreeRow& row,
                            const std::string& parent, std::uint64_t hash, const char* role,
                            std::vector<Warning>& warnings) {
  if (parent.empty()) return kUnknown;
  if (parent == pedigree.ids[animal]) {
    warnings.push_back({"animals recorded as own parent",
                        pedigree.file_name,
                        where(pedigree.file_name, row.line) + shown(parent) +
                            " is recorded as its own " + role + ": that parent is taken as unknown",
                        {parent}});
    return kUnknown;
  }
  if (const std::int32_t known = pedigree.index.find(parent, hash, pedigree.ids);
      known != kUnknown) {
    return known;
  }
  const auto founder = static_cast<std::int32_t>(pedigree.ids.size());
  pedigree.ids.push_back(parent);
  pedigree.index.insert(founder, pedigree.ids);
  pedigree.sex.push_back(Sex::kUnknown);
  pedigree.born.push_back(kNoYear);
  pedigree.line.push_back(0);
  pedigree.sire.push_back(kUnknown);
  pedigree.dam.push_back(kUnknown);
  return founder;
}

// A parent without a row of its own and the animals it links.
struct RowlessParent {
  std::int32_t parent = kUnknown;
  std::int32_t first_child = kUnknown;  // the first animal in file order naming it
  const char* role = "sire";
  std::int32_t children = 0;
};

// Every parent without a row, in the order they are first named. An animal
// both sire and dam is counted in the role it is first named in (that is an
// error of its own).
std::vector<RowlessParent> rowless_parents(const Pedigree& pedigree) {
  std::vector<std::int32_t> slot(static_cast<std::size_t>(pedigree.size()), kUnknown);
  std::vector<RowlessParent> found;
  for (std::int32_t a = 0; a < pedigree.size(); ++a) {
    for (auto [role, parent] : {std::pair{"sire", pedigree.sire[a]}, {"dam", pedigree.dam[a]}}) {
      if (parent == kUnknown || pedigree.line[parent] != 0) continue;
      if (role[0] == 'd' && parent == pedigree.sire[a]) continue;  // one animal, linked once
      if (slot[parent] == kUnknown) {
        slot[parent] = static_cast<std::int32_t>(found.size());
        found.push_back({parent, a, role, 0});
      }
      ++found[slot[parent]].children;
    }
  }
  return found;
}

// A parent without a row that links a single animal changes no kinship: it
// is a founder like an unknown parent.
void warn_single_rowless_parents(const Pedigree& pedigree, std::vector<Warning>& warnings) {
  for (const RowlessParent& p : rowless_parents(pedigree)) {
    if (p.children != 1) continue;
    warnings.push_back({"parents without a row",
                        pedigree.file_name,
                        where(pedigree.file_name, pedigree.line[p.first_child]) + p.role + " " +
                            shown(pedigree.ids[p.parent]) + " of " +
                            shown(pedigree.ids[p.first_child]) +
                            " has no row of its own: added as a founder",
                        {pedigree.ids[p.first_child]}});
  }
}

// Females used as sires and males used as dams (warnings), animals used as
// both (an error: most often a code for an unknown parent the reader does not
// know): one message per parent, naming its first offspring of that kind.
void check_parent_sexes(const Pedigree& pedigree, Found& found, std::vector<Warning>& warnings) {
  if (pedigree.no_sexes) return;
  const std::int32_t n = pedigree.size();
  std::vector<std::int32_t> first_as_sire(n, kUnknown), first_as_dam(n, kUnknown);
  std::vector<std::int32_t> times_as_sire(n, 0), times_as_dam(n, 0);
  for (std::int32_t a = 0; a < n; ++a) {
    if (const std::int32_t s = pedigree.sire[a]; s != kUnknown) {
      if (times_as_sire[s]++ == 0) first_as_sire[s] = a;
    }
    if (const std::int32_t d = pedigree.dam[a]; d != kUnknown) {
      if (times_as_dam[d]++ == 0) first_as_dam[d] = a;
    }
  }
  const auto more = [](std::int32_t times) {
    return times > 1 ? " and " + std::to_string(times - 1) + " more" : std::string();
  };
  // "'P' (line 12)<what> is the <role> of 'X' and 3 more", at the line of X.
  const auto used = [&](std::int32_t parent, const std::string& what, const char* role,
                        std::int32_t first, std::int32_t times) {
    return where(pedigree.file_name, pedigree.line[first]) + shown(pedigree.ids[parent]) + " (" +
           line_of(pedigree, parent) + ")" + what + " is the " + role + " of " +
           shown(pedigree.ids[first]) + more(times);
  };
  for (std::int32_t p = 0; p < n; ++p) {
    if (times_as_sire[p] > 0 && times_as_dam[p] > 0) {
      found.both_sire_and_dam.push_back(
          used(p, "", "sire", first_as_sire[p], times_as_sire[p]) + " and the dam of " +
          shown(pedigree.ids[first_as_dam[p]]) + " (" + line_of(pedigree, first_as_dam[p]) + ")" +
          more(times_as_dam[p]) + ": an animal cannot be both; if " + shown(pedigree.ids[p]) +
          " stands for an unknown parent, give it with --unknown");
    } else if (times_as_sire[p] > 0 && pedigree.sex[p] == Sex::kFemale) {
      warnings.push_back({"females used as sires",
                          pedigree.file_name,
                          used(p, ", recorded female,", "sire", first_as_sire[p], times_as_sire[p]),
                          {pedigree.ids[p]}});
    } else if (times_as_dam[p] > 0 && pedigree.sex[p] == Sex::kMale) {
      warnings.push_back({"males used as dams",
                          pedigree.file_name,
                          used(p, ", recorded male,", "dam", first_as_dam[p], times_as_dam[p]),
                          {pedigree.ids[p]}});
    }
  }
}

// A parent born after its offspring cannot be: the link or the year is
// wrong, and only the link can be left out. Such links also close loops that
// would otherwise stop the run.
void repair_birth_order(Pedigree& pedigree, std::vector<Warning>& warnings) {
  for (std::int32_t a = 0; a < pedigree.size(); ++a) {
    if (pedigree.born[a] == kNoYear) continue;
    for (auto [role, parent] :
         {std::pair{"sire ", &pedigree.sire[a]}, {"dam ", &pedigree.dam[a]}}) {
      const std::int32_t p = *parent;
      if (p == kUnknown || pedigree.born[p] == kNoYear || pedigree.born[p] <= pedigree.born[a]) {
        continue;
      }
      warnings.push_back({"parents born after offspring",
                          pedigree.file_name,
                          where(pedigree.file_name, pedigree.line[a]) + role +
                              shown(pedigree.ids[p]) + " (" + line_of(pedigree, p) + ", born " +
                              std::to_string(pedigree.born[p]) + ") of " + shown(pedigree.ids[a]) +
                              " (born " + std::to_string(pedigree.born[a]) +
                              ") is born after its offspring: that parent is taken as unknown",
                          {pedigree.ids[a]}});
      *parent = kUnknown;
    }
  }
}

// Depth-first search up the parent links; a link back to an animal still on
// the path closes a loop, reported with the animals along it.
void find_loops(const Pedigree& pedigree, Found& found) {
  enum class State : std::uint8_t { kNew, kOnPath, kDone };
  const std::int32_t n = pedigree.size();
  std::vector<State> state(n, State::kNew);
  struct Step {
    std::int32_t animal;
    int next_parent;  // 0 sire, 1 dam, 2 both done
  };
  std::vector<Step> path;
  for (std::int32_t start = 0; start < n; ++start) {
    if (state[start] != State::kNew) continue;
    path.push_back({start, 0});
    state[start] = State::kOnPath;
    while (!path.empty()) {
      Step& step = path.back();
      if (step.next_parent == 2) {
        state[step.animal] = State::kDone;
        path.pop_back();
        continue;
      }
      const int which = step.next_parent++;
      const std::int32_t parent =
          which == 0 ? pedigree.sire[step.animal] : pedigree.dam[step.animal];
      if (parent == kUnknown || state[parent] == State::kDone) continue;
      if (state[parent] == State::kNew) {
        state[parent] = State::kOnPath;
        path.push_back({parent, 0});
        continue;
      }
      // `parent` is on the path: the loop runs from it down to this animal.
      std::size_t k = path.size();
      while (path[k - 1].animal != parent) --k;
      std::string text = where(pedigree.file_name, pedigree.line[parent]) +
                         "a loop: " + shown(pedigree.ids[parent]) +
                         " is its own ancestor: " + shown(pedigree.ids[parent]);
      for (std::size_t j = k - 1; j < path.size(); ++j) {
        const std::int32_t up = j + 1 < path.size() ? path[j + 1].animal : parent;
        // The link to the next animal on the path was taken just before it
        // was pushed; the last one is the link being looked at now.
        const int link = j + 1 < path.size() ? path[j].next_parent - 1 : which;
        const bool via_sire = link == 0;
        text += std::string(via_sire ? " has sire " : " has dam ") + shown(pedigree.ids[up]) +
                " (line " + std::to_string(pedigree.line[up]) + ")";
      }
      found.loops.push_back(text);
    }
  }
}

}  // namespace

Pedigree check_pedigree(PedigreeTable table, Diagnostics& diagnostics) {
  Found found;
  Pedigree pedigree;
  pedigree.file_name = table.file_name;
  pedigree.no_sexes = table.no_sexes;
  const std::vector<PedigreeRow*> rows = add_animals(table, pedigree, found);
  const auto with_rows = static_cast<std::int32_t>(rows.size());
  pedigree.sire.assign(with_rows, kUnknown);
  pedigree.dam.assign(with_rows, kUnknown);
  // The hashes of the parents of rows [a, a + kLookAhead), at row % kLookAhead.
  std::array<std::uint64_t, kLookAhead> sire_hash{}, dam_hash{};
  const auto hash_parents = [&](std::int32_t r) {
    sire_hash[r % kLookAhead] = IdIndex::hash_of(rows[r]->sire);
    dam_hash[r % kLookAhead] = IdIndex::hash_of(rows[r]->dam);
    pedigree.index.prefetch_slot(sire_hash[r % kLookAhead]);
    pedigree.index.prefetch_slot(dam_hash[r % kLookAhead]);
  };
  constexpr auto kAhead = static_cast<std::int32_t>(kLookAhead);
  for (std::int32_t r = 0; r < std::min(kAhead, with_rows); ++r) hash_parents(r);
  for (std::int32_t a = 0; a < with_rows; ++a) {
    if (const std::int32_t half = a + kAhead / 2; half < with_rows) {
      pedigree.index.prefetch_id(sire_hash[half % kLookAhead], pedigree.ids);
      pedigree.index.prefetch_id(dam_hash[half % kLookAhead], pedigree.ids);
    }
    const std::uint64_t sire_of_a = sire_hash[a % kLookAhead];
    const std::uint64_t dam_of_a = dam_hash[a % kLookAhead];
    if (a + kAhead < with_rows) hash_parents(a + kAhead);
    pedigree.sire[a] = resolve_parent(pedigree, a, *rows[a], rows[a]->sire, sire_of_a, "sire",
                                      diagnostics.warnings);
    pedigree.dam[a] =
        resolve_parent(pedigree, a, *rows[a], rows[a]->dam, dam_of_a, "dam", diagnostics.warnings);
  }
  warn_single_rowless_parents(pedigree, diagnostics.warnings);
  repair_birth_order(pedigree, diagnostics.warnings);
  check_parent_sexes(pedigree, found, diagnostics.warnings);
  find_loops(pedigree, found);

  const std::string& file = table.file_name;
  append_kind(diagnostics.errors, found.duplicates, file, "duplicate IDs");
  append_kind(diagnostics.errors, found.both_sire_and_dam, file,
              "animals used as both sire and dam");
  append_kind(diagnostics.errors, found.loops, file, "loops");
  return pedigree;
}

namespace {

struct ListedAt {
  const CandidateList* list;
  std::size_t entry;
};

// What is wrong with the entries of one list, each kind labelled with it.
struct ListFindings {
  std::vector<std::string> not_found, repeated, wrong_sex;
};

std::vector<std::int32_t> find_candidates(const Pedigree& pedigree, const CandidateList& list,
                                          Sex expected,
                                          std::unordered_map<std::string_view, ListedAt>& listed,
                                          ListFindings& findings) {
  std::vector<std::int32_t> animals;
  for (std::size_t k = 0; k < list.ids.size(); ++k) {
    const std::string& id = list.ids[k];
    const std::string at = where(list.file_name, list.lines[k]);
    const auto [it, inserted] = listed.emplace(id, ListedAt{&list, k});
    if (!inserted) {
      const ListedAt first = it->second;
      findings.repeated.push_back(
          at + "candidate " + shown(id) +
          (first.list == &list ? " is listed twice (also at line "
                               : " is in both lists (also at " + first.list->file_name + " line ") +
          std::to_string(first.list->lines[first.entry]) + ")");
      continue;
    }
    const std::int32_t animal = pedigree.find(id);
    if (animal == Pedigree::kUnknown) {
      findings.not_found.push_back(at + "candidate " + shown(id) + " is not in " +
                                   pedigree.file_name);
      continue;
    }
    // An unknown sex contradicts nothing, and neither does any in one pool.
    if (!pedigree.no_sexes && pedigree.sex[animal] != Sex::kUnknown &&
        pedigree.sex[animal] != expected) {
      findings.wrong_sex.push_back(at + "candidate " + shown(id) + " is recorded " +
                                   sex_name(pedigree.sex[animal]) + " (" + pedigree.file_name +
                                   " " + line_of(pedigree, animal) + ") but listed as a " +
                                   sex_name(expected));
    }
    animals.push_back(animal);
  }
  return animals;
}

// Through which child of a founder an animal descends from it: one child,
// several (kThroughSeveral) or none (kNotThrough).
constexpr std::int32_t kNotThrough = -1;
constexpr std::int32_t kThroughSeveral = -2;
constexpr std::int32_t kNotYetKnown = -3;
constexpr std::int32_t kOnPath = -4;

std::int32_t joined(std::int32_t a, std::int32_t b) {
  if (a == kNotThrough) return b;
  if (b == kNotThrough || a == b) return a;
  return kThroughSeveral;
}

// The child of `founder` each asked animal descends through, found up the
// parent links without recursion (pedigrees can be deeper than a stack); a
// link that closes a loop counts as none. `through` must hold kNotYetKnown
// for every animal; the animals given a value are added to `touched`.
std::int32_t descent_through(const Pedigree& pedigree, std::int32_t founder, std::int32_t animal,
                             std::vector<std::int32_t>& through,
                             std::vector<std::int32_t>& touched) {
  const auto via = [&](std::int32_t child, std::int32_t parent) {
    if (parent == kUnknown) return kNotThrough;
    if (parent == founder) return child;
    const std::int32_t above = through[parent];
    return above == kOnPath || above == kNotYetKnown ? kNotThrough : above;
  };
  std::vector<std::int32_t> stack{animal};
  while (!stack.empty()) {
    const std::int32_t a = stack.back();
    if (through[a] == kNotYetKnown) {
      through[a] = kOnPath;
      touched.push_back(a);
      for (const std::int32_t parent : {pedigree.sire[a], pedigree.dam[a]}) {
        if (parent != kUnknown && parent != founder && through[parent] == kNotYetKnown) {
          stack.push_back(parent);
        }
      }
      continue;
    }
    if (through[a] == kOnPath) {
      through[a] = joined(via(a, pedigree.sire[a]), via(a, pedigree.dam[a]));
    }
    stack.pop_back();
  }
  return through[animal];
}

// The candidates whose kinship with a candidate of the other sex goes
// through `founder`: each descends from it, and the other through another
// of its children (or either through several). Males first, in list order.
std::vector<std::int32_t> candidates_related_through(const Pedigree& pedigree,
                                                     const Candidates& candidates,
                                                     std::int32_t founder,
                                                     std::vector<std::int32_t>& through) {
  std::vector<std::int32_t> touched;
  std::vector<std::int32_t> male_via, female_via;
  for (const auto& [list, via] :
       {std::pair{&candidates.males, &male_via}, {&candidates.females, &female_via}}) {
    for (const std::int32_t a : *list) {
      via->push_back(descent_through(pedigree, founder, a, through, touched));
    }
  }
  for (const std::int32_t a : touched) through[a] = kNotYetKnown;
  // Whether one side holds a descendant that meets `mine` through another child.
  const auto meets = [](std::int32_t mine, const std::vector<std::int32_t>& other) {
    if (mine == kNotThrough) return false;
    return std::any_of(other.begin(), other.end(), [&](std::int32_t theirs) {
      return theirs != kNotThrough && (mine == kThroughSeveral || theirs != mine);
    });
  };
  std::vector<std::int32_t> related;
  for (std::size_t k = 0; k < male_via.size(); ++k) {
    if (meets(male_via[k], female_via)) related.push_back(candidates.males[k]);
  }
  for (std::size_t k = 0; k < female_via.size(); ++k) {
    if (meets(female_via[k], male_via)) related.push_back(candidates.females[k]);
  }
  return related;
}

// Each animal once, in the order first found.
std::vector<std::int32_t> each_once(const std::vector<std::int32_t>& animals,
                                    std::int32_t pedigree_size) {
  std::vector<bool> seen(static_cast<std::size_t>(pedigree_size), false);
  std::vector<std::int32_t> once;
  for (const std::int32_t a : animals) {
    if (!seen[a]) once.push_back(a);
    seen[a] = true;
  }
  return once;
}

// A parent without a row that links two or more animals makes them kin: as
// a code for an unknown parent the reader does not know, it would relate
// unrelated candidates. `noun` names the candidates in the message.
// The warning about one parent without a row that links two or more
// animals; `related` the first of them whose kinship it changes, of `total`.
Warning shared_rowless_warning(const Pedigree& pedigree, const RowlessParent& p,
                               const std::string& noun, const std::vector<std::int32_t>& related,
                               std::size_t total) {
  const std::string& id = pedigree.ids[p.parent];
  std::string names;
  for (std::size_t k = 0; k < related.size() && k < kShownPerKind; ++k) {
    names += (k == 0 ? "" : ", ") + shown(pedigree.ids[related[k]]);
  }
  if (total > kShownPerKind) names += " and " + std::to_string(total - kShownPerKind) + " more";
  return {"parents without a row that link two or more animals",
          pedigree.file_name,
          where(pedigree.file_name, pedigree.line[p.first_child]) + p.role + " " + shown(id) +
              " has no row of its own yet links " + std::to_string(p.children) +
              " animals as their " + p.role + " (the first " + shown(pedigree.ids[p.first_child]) +
              "): added as one founder, it " +
              (total == 0 ? "changes the kinship of no " + noun
                          : "changes the kinship of the " + noun + " " + names) +
              "; if " + shown(id) + " stands for an unknown parent, give it with --unknown",
          {id}};
}

// A parent without a row that links two or more animals makes them kin: as
// a code for an unknown parent the reader does not know, it would relate
// unrelated candidates.
void warn_shared_rowless_parents(const Pedigree& pedigree, const Candidates& candidates,
                                 std::vector<Warning>& warnings) {
  std::vector<std::int32_t> through;
  for (const RowlessParent& p : rowless_parents(pedigree)) {
    if (p.children < 2) continue;
    through.resize(static_cast<std::size_t>(pedigree.size()), kNotYetKnown);
    const std::vector<std::int32_t> related =
        candidates_related_through(pedigree, candidates, p.parent, through);
    warnings.push_back(shared_rowless_warning(pedigree, p, "candidates", related, related.size()));
  }
}

// Whether each animal of `order` (parents first) has a descendant among
// `animals`, itself included.
std::vector<bool> with_descendant_among(const Pedigree& pedigree,
                                        const std::vector<std::int32_t>& order,
                                        const std::vector<std::int32_t>& animals) {
  std::vector<bool> found(static_cast<std::size_t>(pedigree.size()), false);
  for (const std::int32_t a : animals) found[a] = true;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (!found[*it]) continue;
    for (const std::int32_t parent : {pedigree.sire[*it], pedigree.dam[*it]}) {
      if (parent != kUnknown) found[parent] = true;
    }
  }
  return found;
}
void check_counts(const CandidateList& males, const CandidateList& females,
                  std::vector<std::string>& errors) {
  if (males.ids.empty()) errors.push_back(males.file_name + ": no male candidates");
  if (females.ids.empty()) errors.push_back(females.file_name + ": no female candidates");
}

}  // namespace

// Among many animals, one walk per parent would take too long: the animals
// related through a parent are all its descendants among them once two of
// its children have some (kinship through the parent joins two of its
// children's lines), none otherwise. Descendants are found 64 parents to a
// pass, parents first.
void warn_rowless_parents_relating(const Pedigree& pedigree,
                                   const std::vector<std::int32_t>& animals,
                                   std::vector<Warning>& warnings) {
  std::vector<RowlessParent> shared = rowless_parents(pedigree);
  std::erase_if(shared, [](const RowlessParent& p) { return p.children < 2; });
  if (shared.empty()) return;
  const std::vector<std::int32_t> order = parents_first(pedigree, animals);
  const std::vector<bool> productive = with_descendant_among(pedigree, order, animals);
  std::vector<std::int32_t> slot(static_cast<std::size_t>(pedigree.size()), -1);
  for (std::size_t k = 0; k < shared.size(); ++k)
    slot[shared[k].parent] = static_cast<std::int32_t>(k);
  // Children of each parent with descendants among the animals.
  std::vector<std::int32_t> productive_children(shared.size(), 0);
  for (std::int32_t a = 0; a < pedigree.size(); ++a) {
    if (!productive[a]) continue;
    for (const std::int32_t parent : {pedigree.sire[a], pedigree.dam[a]}) {
      if (parent != kUnknown && slot[parent] >= 0) ++productive_children[slot[parent]];
    }
  }
  std::vector<std::vector<std::int32_t>> related(shared.size());
  std::vector<std::size_t> total(shared.size(), 0);
  std::vector<std::uint64_t> mask(static_cast<std::size_t>(pedigree.size()), 0);
  for (std::size_t first = 0; first < shared.size(); first += 64) {
    const std::size_t last = std::min(shared.size(), first + 64);
    std::fill(mask.begin(), mask.end(), 0);
    bool any = false;
    for (const std::int32_t a : order) {
      for (const std::int32_t parent : {pedigree.sire[a], pedigree.dam[a]}) {
        if (parent == kUnknown) continue;
        mask[a] |= mask[parent];
        const std::int32_t k = slot[parent];
        if (k >= static_cast<std::int32_t>(first) && k < static_cast<std::int32_t>(last) &&
            productive_children[k] >= 2) {
          mask[a] |= std::uint64_t{1} << (k - static_cast<std::int32_t>(first));
          any = true;
        }
      }
    }
    if (!any) continue;
    for (const std::int32_t a : each_once(animals, pedigree.size())) {
      for (std::uint64_t bits = mask[a]; bits != 0; bits &= bits - 1) {
        const std::size_t k = first + static_cast<std::size_t>(std::countr_zero(bits));
        if (related[k].size() < kShownPerKind) related[k].push_back(a);
        ++total[k];
      }
    }
  }
  for (std::size_t k = 0; k < shared.size(); ++k) {
    warnings.push_back(
        shared_rowless_warning(pedigree, shared[k], "living animals", related[k], total[k]));
  }
}

Candidates check_candidates(const Pedigree& pedigree, const CandidateList& males,
                            const CandidateList& females, SexCheck sex_check,
                            Diagnostics& diagnostics) {
  std::unordered_map<std::string_view, ListedAt> listed;
  ListFindings male_findings, female_findings;
  Candidates candidates;
  candidates.males = find_candidates(pedigree, males, Sex::kMale, listed, male_findings);
  candidates.females = find_candidates(pedigree, females, Sex::kFemale, listed, female_findings);
  for (const auto& [list, findings] :
       {std::pair{&males, &male_findings}, {&females, &female_findings}}) {
    append_kind(diagnostics.errors, findings->not_found, list->file_name,
                "candidates not in the pedigree");
    append_kind(diagnostics.errors, findings->repeated, list->file_name,
                "candidates listed more than once");
  }
  check_counts(males, females, diagnostics.errors);
  warn_shared_rowless_parents(pedigree, candidates, diagnostics.warnings);
  for (const auto& [list, findings] :
       {std::pair{&males, &male_findings}, {&females, &female_findings}}) {
    if (sex_check == SexCheck::kError) {
      std::vector<std::string> errors;
      for (const std::string& text : findings->wrong_sex) {
        errors.push_back(text + " (--ignore-sex lets it through)");
      }
      append_kind(diagnostics.errors, errors, list->file_name,
                  "candidates whose recorded sex contradicts their list");
      continue;
    }
    for (const std::string& text : findings->wrong_sex) {
      diagnostics.warnings.push_back(
          {"candidates whose recorded sex contradicts their list", list->file_name, text, {}});
    }
  }
  return candidates;
}

std::vector<std::string> planner_count_warnings(const CandidateList& males,
                                                const CandidateList& females) {
  const std::size_t nm = males.ids.size(), nf = females.ids.size();
  std::vector<std::string> reasons;
  if (nm > kMaxMales) {
    reasons.push_back(males.file_name + ": " + std::to_string(nm) +
                      " male candidates; the planner takes at most " + std::to_string(kMaxMales));
  }
  if (nf > kMaxFemales) {
    reasons.push_back(females.file_name + ": " + std::to_string(nf) +
                      " female candidates; the planner takes at most " +
                      std::to_string(kMaxFemales));
  }
  if (nm > 0 && nf > 0 && nf % nm != 0) {
    reasons.push_back(females.file_name + ": " + std::to_string(nf) +
                      " female candidates are not a multiple of the " + std::to_string(nm) +
                      " males (the planner gives every male the same number of females)");
  }
  for (std::string& reason : reasons) reason += kForPlanMatings;
  return reasons;
}

}  // namespace kinship
