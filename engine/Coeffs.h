#pragma once

// One normalised biquad:
//   H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2), a0 = 1 implied.
// A plain value type; the default is the identity.
namespace vtc
{
struct Coeffs
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;

    friend bool operator== (const Coeffs&, const Coeffs&) = default;
};
} // namespace vtc
