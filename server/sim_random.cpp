/*
 * Turns two uniform draws into one normal value, so each call advances the engine twice.
 */
#include "sim_random.h"

#include <cmath>

namespace tolvane::server {

double SimRandom::Normal() {
    const double u1 = 1.0 - Uniform();  // (0, 1]: log stays finite
    const double u2 = Uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

}  // namespace tolvane::server
