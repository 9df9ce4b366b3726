#pragma once

#include <cmath>

// The audio path's one-pole smoother: {current, target,
// coefficient} as doubles. One step of n samples sets
//   current = target + (current - target) * coefficient^n
// and snaps current to target once they are within 1e-5. A non-finite current
// value (a NaN that reached it from any source) jumps to the target, so a
// smoother can never freeze on a NaN.
namespace vtc
{
struct Smoother
{
    double current = 0.0;
    double target = 0.0;
    double coefficient = 0.0;

    static constexpr double snapDistance = 1e-5;

    // Coefficient of time constant tau (seconds) at a sample rate: e^(-1/(tau sr)).
    static double coefficientFor (double tauSeconds, double sampleRate) noexcept
    {
        return std::exp (-1.0 / (tauSeconds * sampleRate));
    }

    void setTimeConstant (double tauSeconds, double sampleRate) noexcept
    {
        coefficient = coefficientFor (tauSeconds, sampleRate);
    }

    // Current and target both set to v (no glide).
    void reset (double v) noexcept
    {
        current = v;
        target = v;
    }

    bool isMoving() const noexcept { return current != target; }

    // One sample.
    void step() noexcept
    {
        if (current == target)
            return;
        if (! std::isfinite (current))
        {
            current = target;
            return;
        }
        current = target + (current - target) * coefficient;
        if (std::abs (current - target) < snapDistance)
            current = target;
    }

    // n samples at once (n <= 0 moves nothing).
    void step (int n) noexcept
    {
        if (n <= 0 || current == target)
            return;
        if (! std::isfinite (current))
        {
            current = target;
            return;
        }
        current = target + (current - target) * power (n);
        if (std::abs (current - target) < snapDistance)
            current = target;
    }

private:
    // coefficient^n, remembered for the last (coefficient, n) asked for: the
    // audio path steps by 16 samples almost always, so pow runs once per
    // time constant rather than once per sub-block.
    double powCoefficient = -1.0;
    int powSamples = 0;
    double powValue = 1.0;

    double power (int n) noexcept
    {
        if (n == 1)
            return coefficient;
        if (n != powSamples || coefficient != powCoefficient)
        {
            powCoefficient = coefficient;
            powSamples = n;
            powValue = std::pow (coefficient, n);
        }
        return powValue;
    }
};
} // namespace vtc
