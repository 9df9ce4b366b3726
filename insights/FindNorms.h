#pragma once

namespace vtc::findnorms
{
// The excess, in dB, that a peak candidate typically shows, per focus group
// (0..4), width (0 narrow, 1 broad) and band k = 0..24 centred on
// 50 * 2^(k/3) Hz (50 Hz to 12.8 kHz in thirds of an octave). No value is
// below 2 dB. Constant data; any thread.
extern const float typical[5][2][25];

// The typical excess at any frequency: interpolated linearly in position
// 3 * log2(hz / 50) between the two nearest band centres, band 0 alone at
// 50 Hz and below (and for a frequency that is not a number), band 24 alone at
// 12.8 kHz and above. Group and width are clamped to the table.
float norm (int group, int width, float hz) noexcept;
} // namespace vtc::findnorms
