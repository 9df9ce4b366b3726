/*
 * Checks two separate things. A DiagPaint is given one of the timing statics and, when its scope
 * ends, leaves there the larger of the old value and its own time, so a test starts from zero and
 * puts the static back. The processor's two view switches are read from properties of the state
 * tree, with a default when the property is missing.
 */
#include "widgets/DiagPaint.h"
#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
TEST (DiagPaint, KeepsTheLongestScopeSinceTheLastReset)
{
    // Both statics from zero: other tests in the same process may have painted.
    vtcui::diagStripMs = 0.0;
    vtcui::diagGraphMs = 0.0;
    {
        vtcui::DiagPaint timer (vtcui::diagStripMs);
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    const double longest = vtcui::diagStripMs;
    // One millisecond below the sleep, so a small difference between the sleeping clock and the
    // measuring one does not fail the test.
    EXPECT_GE (longest, 19.0);
    {
        vtcui::DiagPaint timer (vtcui::diagStripMs);   // a short scope never lowers it
    }
    EXPECT_EQ (vtcui::diagStripMs, longest);
    EXPECT_EQ (vtcui::diagGraphMs, 0.0) << "only the named static is written";
    vtcui::diagStripMs = 0.0;
}

TEST (EditorStateSwitches, ReadTheStateTreeWithTheirDefaults)
{
    VanticAudioProcessor proc;
    auto& state = proc.apvts.state;
    EXPECT_FALSE (proc.insightsOn()) << "Insights are off when the property is missing";
    EXPECT_TRUE (proc.referenceLineShown()) << "the reference line shows when the property is missing";
    state.setProperty ("insights", true, nullptr);
    state.setProperty ("refLine", false, nullptr);
    EXPECT_TRUE (proc.insightsOn());
    EXPECT_FALSE (proc.referenceLineShown());
    // Removing the property again shows that the default applies at the read, not just at
    // construction.
    state.removeProperty ("refLine", nullptr);
    EXPECT_TRUE (proc.referenceLineShown());
}
} // namespace
