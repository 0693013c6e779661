#pragma once

namespace atualiza {

// The time-driven progress gauge: it only shows that the updater is alive. Every tick adds one
// step; the next tick comes after the new value times 1.5 seconds, so the gauge reaches 1 after
// one second and each step takes longer than the one before. It never passes the maximum.
struct ProgressCreep {
    static constexpr int kMaximum = 100;
    static constexpr int kFirstIntervalMs = 1000;
    static constexpr int kStepMs = 1500;

    static constexpr int nextValue(int value) { return value < kMaximum ? value + 1 : kMaximum; }
    static constexpr int intervalAfter(int value) { return value * kStepMs; }
};

} // namespace atualiza
