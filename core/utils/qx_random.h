#pragma once

#include <cstdint>

#include "core/framework/singleton.h"

namespace core {

// A seeded 48-bit linear congruential generator: state = (state x 25214903917 + 11) mod 2^48.
// One process-wide instance (Singleton: GetInstance) serves the class-wide Range and
// Triggered. Not thread-safe: main thread only.
class QxRandom : public Singleton<QxRandom> {
  public:
    static constexpr int64_t m_multiplier = 25214903917LL;
    static constexpr int64_t m_addend = 11;
    static constexpr int64_t m_mask = (int64_t{1} << 48) - 1;

    // A generator whose state is `state` as given (without SetSeed's XOR).
    explicit QxRandom(int64_t state) : m_seed(state & m_mask) {}

    // state = (seed XOR multiplier) mod 2^48.
    void SetSeed(int64_t seed) { m_seed = (seed ^ m_multiplier) & m_mask; }
    // One step, then the top `bits` (1..32) of the state.
    int32_t next(int bits);
    // One step, then bits 16..47 of the state.
    int32_t nextInt();
    // 0 .. bound - 1; -1 when bound is 0 or less.
    int32_t Random(int32_t bound);

    // min .. max, both included, from the single instance; min - 1 when max < min.
    static int32_t Range(int32_t min, int32_t max);
    // The integer Range of min x 1000 and max x 1000, times 0.001.
    static float Range(float min, float max);
    // True when p >= 1, else when Range(0, 1000) x 0.001 <= p.
    static bool Triggered(float p);
    // True when percent >= Range(0, 100).
    static bool Triggered(int32_t percent);

  protected:
    // The single instance starts from a state drawn from 0..99999999.
    void OnCreate() override;

  private:
    friend class Singleton<QxRandom>;
    QxRandom() = default;

    // Unsigned arithmetic: the product wraps modulo 2^64, which keeps the low 48 bits exact.
    void Step() {
        m_seed = static_cast<int64_t>((static_cast<uint64_t>(m_seed) * m_multiplier + m_addend) &
                                      m_mask);
    }
    int64_t m_seed = 0;
};

}  // namespace core
