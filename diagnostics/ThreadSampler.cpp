/*
 * Samples another thread's stack several times and turns the result into readable lines.
 * describe() drives it: it collects the captures, groupStacks folds equal ones, and describeGroups
 * prints each group with frameText naming the addresses. Nothing is kept between calls, and the
 * caller's abort function is polled along the way so that a long report can end early.
 */
#include "diagnostics/ThreadSampler.h"
#include "platform/ThreadCapture.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tolvikstall
{
namespace
{
// Four captures with three pauses take at least 45 ms. A stuck thread tends to show one stack seen
// 4x, a working one several different stacks.
constexpr int attempts = 4;
constexpr int pauseMs = 15;

// Module and symbol names are plain bytes, one character each.
juce::String bytesText (const char* text)
{
    juce::String result;
    // Read as unsigned, so a byte above 127 becomes the character of that number rather than a
    // negative value. The text must not be null.
    for (auto* c = reinterpret_cast<const unsigned char*> (text); *c != 0; ++c)
        result << juce::String::charToString (static_cast<juce::juce_wchar> (*c));
    return result;
}

juce::String hex (std::uintptr_t value)
{
    return juce::String::toHexString (static_cast<juce::uint64> (value));
}

bool aborted (const std::function<bool()>& abort)
{
    // Calling an empty std::function would throw, so it is tested first and counts as "go on".
    return abort && abort();
}
} // namespace

Groups groupStacks (const std::vector<Stack>& snapshots)
{
    Groups groups;
    for (const auto& snapshot : snapshots)
    {
        // Stacks A, B, A, A become (3, A), (1, B). A linear search is enough for a handful of
        // snapshots.
        auto match = std::find_if (groups.begin(), groups.end(), [&] (const auto& g) { return g.second == snapshot; });
        if (match != groups.end())
            ++match->first;
        else
            groups.emplace_back (1, snapshot);
    }
    return groups;
}

juce::String frameText (std::uintptr_t address, const Dl_info* info)
{
    // For 0 and 1 the lookup address, one lower, would wrap around or be null.
    if (address < 2 || info == nullptr || info->dli_fname == nullptr || info->dli_fname[0] == 0)
        return "0x" + hex (address);

    auto module = bytesText (info->dli_fname);
    module = module.fromLastOccurrenceOf ("/", false, false);

    if (info->dli_sname != nullptr)
    {
        // Counted from the return address itself, not the byte before it used for the lookup:
        // 0x1010 in a symbol at 0x1000 gives +16.
        const auto offset = static_cast<juce::int64> (address - reinterpret_cast<std::uintptr_t> (info->dli_saddr));
        return module + "  " + bytesText (info->dli_sname) + " +" + juce::String (offset);
    }
    return module + " +0x" + hex (address - reinterpret_cast<std::uintptr_t> (info->dli_fbase));
}

juce::String frameText (std::uintptr_t address)
{
    if (address < 2)
        return frameText (address, nullptr);
    // Return addresses point after their call: the call itself is one byte
    // earlier, and may be the last instruction of its function.
    Dl_info info {};
    const bool found = dladdr (reinterpret_cast<const void*> (address - 1), &info) != 0;
    return frameText (address, found ? &info : nullptr);
}

juce::StringArray describeGroups (const juce::String& label, int snapshots, const Groups& groups,
                                  const std::function<bool()>& abort)
{
    juce::StringArray lines;
    lines.add (label + ": " + juce::String (snapshots) + " snapshot(s), " + juce::String ((int) groups.size()) + " different");

    for (const auto& [seen, stack] : groups)
    {
        // Checked per group, so a group that has been started is printed whole.
        if (aborted (abort))
        {
            lines.add ("    (cut short: plug-in closing)");
            return lines;
        }
        lines.add ("    seen " + juce::String (seen) + "x:");
        for (int i = 0; i < stack.count; ++i)
            lines.add ("      " + juce::String (i).paddedLeft (' ', 2) + "  " + frameText (stack.frames[i]));
    }
    return lines;
}

juce::StringArray describe (const ThreadRef& thread, const juce::String& label,
                            const std::function<bool()>& abort)
{
    std::vector<Stack> snapshots;
    snapshots.reserve (attempts);

    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        // Unlike an abort while printing, this drops the snapshots already taken.
        if (aborted (abort))
            return {};

        Stack stack;
        // A failed or empty capture uses up its attempt, so the header may count fewer than four.
        if (tolvikplatform::captureStack (thread, stack) && stack.count > 0)
            snapshots.push_back (stack);

        if (attempt < attempts - 1)
            std::this_thread::sleep_for (std::chrono::milliseconds (pauseMs));
    }

    return describeGroups (label, (int) snapshots.size(), groupStacks (snapshots), abort);
}
} // namespace tolvikstall
