#pragma once
// The national rule set of the track machine export: none is active, so no
// country's own file layouts apply (the CSV table always carries decimal
// commas).
namespace machine {

// Whether the Belgian rule set is active: never.
inline int IsBelgium() { return 0; }

}  // namespace machine
