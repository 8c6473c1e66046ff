// Process-wide memory settings of a program, called at its start.
#pragma once

namespace common {

// Asks the system to back the heap with large pages where it can. A run
// touches some megabytes of fresh memory (the kinship table, the model, the
// solver's arrays); with small pages every 4 KiB of it is a trap into the
// system, which on virtual machines can take over ten microseconds, tens of
// milliseconds in all. Changes nothing else; does nothing where the system
// offers no such thing.
void prefer_large_pages();

}  // namespace common
