// Every living animal's mean kinship with the living population, without a
// kinship matrix: the relationship product (pedigree/relationship_product.h)
// of the living indicator. With x the living indicator, MK_i = (A x)_i / (2 N).
#pragma once

#include <vector>

#include "pedigree/relationship_product.h"

namespace herd {

// The gene shares of the living indicator, per member of the product (the
// living and their ancestors, parents first): the number of gene copies, in
// expectation, that each member passes on to the living (a founder's share
// of the living's genes is y / N).
std::vector<double> living_gene_shares(const kinship::RelationshipProduct& product);

// MK of every member (meaningful for the living; for the others their mean
// kinship with the living), from the shares above.
std::vector<double> mean_kinship(const kinship::RelationshipProduct& product,
                                 const std::vector<double>& shares);

}  // namespace herd
