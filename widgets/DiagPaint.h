#pragma once

// Paint and tick timing for the editor's diagnostics. Each static holds the
// longest graph paint, strip paint, window-content paint or refresh tick in
// milliseconds since the editor last reset it. Message thread only: painters
// and the refresh timer write them, the refresh timer reads and resets them.
namespace vtcui
{
extern double diagGraphMs;
extern double diagStripMs;
extern double diagContentMs;
extern double diagTimerMs;

// A scope timer: on destruction stores max(target, elapsed ms) into target.
class DiagPaint
{
public:
    explicit DiagPaint (double& target) noexcept;
    ~DiagPaint();

    DiagPaint (const DiagPaint&) = delete;
    DiagPaint& operator= (const DiagPaint&) = delete;

private:
    double& target;
    long long startTicks;
};
} // namespace vtcui
