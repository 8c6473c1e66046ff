// Which animals of a ranking rest on missing ancestors: herd-report ranks
// them after all others, kinship-table leaves them out of a ranking's
// candidates. The line is drawn at or below the share, since a founder's
// offspring by an unknown parent, the commonest such animal, has known
// ancestry of exactly 1/2 and looks unrelated to everyone; an animal of
// complete known ancestry is never set apart, and 0 sets none apart.
#pragma once

namespace kinship {

inline bool set_apart(double known_ancestry, double min_known_ancestry) {
  return min_known_ancestry > 0.0 && known_ancestry <= min_known_ancestry && known_ancestry < 1.0;
}

}  // namespace kinship
