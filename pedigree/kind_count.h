// How many messages of one kind there are, in words: kinds are named in the
// plural ("parents without a row"), and one of them is said in the singular
// ("1 parent without a row").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kinship {

// `kind` as it reads after the count `count`.
std::string kind_for_count(std::size_t count, std::string_view kind);

}  // namespace kinship
