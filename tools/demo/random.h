#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

// A small pseudo-random generator of our own (xoshiro256**, seeded through splitmix64). The
// standard distributions give different numbers on different standard libraries; these give the
// same numbers everywhere, so a seed names one demo catalogue.
namespace kavrin::demo {

inline std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// A well-mixed hash of a few numbers, to derive a value from a key without drawing from a stream.
inline std::uint64_t mixKey(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0, std::uint64_t d = 0) {
    std::uint64_t state = a;
    std::uint64_t h = splitmix64(state);
    state ^= b * 0xd6e8feb86659fd93ULL;
    h ^= splitmix64(state);
    state ^= c * 0xa0761d6478bd642fULL;
    h ^= splitmix64(state);
    state ^= d * 0xe7037ed1a0b428dbULL;
    return h ^ splitmix64(state);
}

class Rng {
public:
    explicit Rng(std::uint64_t seed) {
        for (std::uint64_t& word : m_state)
            word = splitmix64(seed);
    }

    std::uint64_t next() {
        const std::uint64_t result = rotl(m_state[1] * 5, 7) * 9;
        const std::uint64_t t = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = rotl(m_state[3], 45);
        return result;
    }

    // Uniform in [0, n), n > 0; unbiased (rejection of the short last block).
    std::uint64_t below(std::uint64_t n) {
        if (n == 0)
            throw std::logic_error("Rng::below(0)");
        const std::uint64_t limit = (0 - n) % n; // 2^64 mod n
        for (;;) {
            const std::uint64_t r = next();
            if (r >= limit)
                return r % n;
        }
    }

    // Uniform in [lo, hi].
    int range(int lo, int hi) { return lo + int(below(std::uint64_t(hi - lo) + 1)); }

    // True with probability percent / 100.
    bool percent(unsigned percent) { return below(100) < percent; }
    // True with probability perMille / 1000.
    bool perMille(unsigned perMille) { return below(1000) < perMille; }

    // An index chosen with probability proportional to its weight; at least one weight is positive.
    template <typename W> std::size_t weighted(std::span<const W> weights) {
        std::uint64_t total = 0;
        for (W w : weights)
            total += std::uint64_t(w);
        std::uint64_t r = below(total);
        for (std::size_t i = 0;; ++i) {
            if (r < std::uint64_t(weights[i]))
                return i;
            r -= std::uint64_t(weights[i]);
        }
    }

    template <typename T> const T& pick(const std::vector<T>& items) { return items[below(items.size())]; }

    template <typename T> void shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[below(i)]);
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t m_state[4];
};

} // namespace kavrin::demo
