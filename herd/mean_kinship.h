// Every living animal's mean kinship with the living population, without a
// kinship matrix (Colleau's indirect method).
//
// A = 2 f = T D T' with T = (I - P)^-1, so A x is two linear passes over the
// population: from offspring to parents, y_i = x_i + (sum of y over i's
// offspring) / 2; then from parents to offspring, v_i = D_i y_i + (v_sire +
// v_dam) / 2, with D_i = 1, 3/4 - F_p/4 or 1/2 - (F_s + F_d)/4 for no, one or
// two known parents. With x the living indicator, MK_i = v_i / (2 N).
#pragma once

#include <vector>

#include "herd/population.h"

namespace herd {

// y of the upward pass from the living indicator, per member: the number of
// gene copies, in expectation, that each member passes on to the living
// (a founder's share of the living's genes is y / N).
std::vector<double> living_gene_shares(const Population& population);

// MK of every member (meaningful for the living; for the others their mean
// kinship with the living), from the shares above and every member's
// inbreeding.
std::vector<double> mean_kinship(const Population& population, const std::vector<double>& shares,
                                 const std::vector<double>& inbreeding);

}  // namespace herd
