/*
 * Rounds by scaling, shifting half a unit and cutting: for -2 the factor is 0.01, so 1250 gives
 * 13, then 1300.
 */
#include "engine/core/math/MathUtils.h"

#include <cmath>

namespace Vel3D {

double roundToDecimals(const double &value, const int &decimals)
{
    const double power = std::pow(10.0, std::abs(decimals));
    const double factor = decimals >= 0 ? power : 1.0 / power;
    if (value >= 0.0)
        return std::floor(value * factor + 0.5) / factor;
    return std::ceil(value * factor - 0.5) / factor;
}

} // namespace Vel3D
