// Small numeric helpers.
#pragma once

namespace Vel3D {

// Rounds to the given number of decimals, halves away from zero. A negative
// count rounds to tens, hundreds, ... (-2 rounds 1250 to 1300).
double roundToDecimals(const double &value, const int &decimals);

} // namespace Vel3D
