#pragma once
// The simulation's random source. mt19937_64's output is fixed by the C++
// standard; the distributions are done here (the standard library's differ
// between implementations) so a seed gives the same market everywhere.
#include <cstddef>
#include <cstdint>
#include <random>

namespace tolvane::server {

class SimRandom {
public:
    explicit SimRandom(std::uint64_t seed) : m_engine(seed) {}

    // Uniform in [0, 1).
    double Uniform() { return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; }
    double Uniform(double low, double high) { return low + (high - low) * Uniform(); }
    // Uniform in [0, n); n > 0.
    std::size_t Index(std::size_t n) { return static_cast<std::size_t>(Uniform() * n) % n; }
    bool Chance(double probability) { return Uniform() < probability; }
    // Standard normal (Box-Muller, one value per call).
    double Normal();

private:
    std::mt19937_64 m_engine;
};

}  // namespace tolvane::server
