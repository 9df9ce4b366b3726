/*
 * Feeds hand-built stacks and lookup records into walkFrames, groupStacks, describeGroups and
 * frameText and compares the results with exact expectations. The helpers build a Stack directly,
 * or lay out a chain of frame records in ordinary memory so that the walk can be driven without a
 * second thread. Most tests are tables whose rows share one loop. The last test goes through the
 * real dladdr lookup and so depends on the name and exported symbols of the test binary.
 */
#include "diagnostics/ThreadSampler.h"
#include <gtest/gtest.h>

#include <initializer_list>
#include <unistd.h>

// The sampler's platform-free parts on hand-made stacks: the frame walk's
// stop rules, grouping, and the text of the report and of each frame.

namespace
{
using tolvikstall::Stack;

// Appends through count, so it relies on a fresh Stack starting at count 0. There is no bounds
// check: a list must fit the frames array.
Stack stackOf (std::initializer_list<std::uintptr_t> frames)
{
    Stack s;
    for (auto f : frames)
        s.frames[s.count++] = f;
    return s;
}

// Copies the first count entries only, so values left in the array by an earlier, deeper walk
// never take part in a comparison.
std::vector<std::uintptr_t> framesOf (const Stack& s)
{
    return { s.frames, s.frames + s.count };
}

juce::StringArray lines (std::initializer_list<const char*> texts)
{
    juce::StringArray a;
    for (auto* t : texts)
        a.add (t);
    return a;
}

// A hand-made stack in memory: frame k sits at words[4 k], holding the
// caller's frame pointer and the return address 0x1000 + k.
struct FakeStack
{
    // Zero-filled, so a frame that chain() did not write has a null caller and a null return
    // address. The alignment gives the walk a valid starting frame pointer.
    alignas (16) std::uintptr_t words[512] {};

    // Word 512 is one past the end: its address serves as the upper bound of the stack and is not
    // read.
    std::uintptr_t at (int word) const { return reinterpret_cast<std::uintptr_t> (&words[word]); }
    std::uintptr_t bottom() const { return at (0); }
    std::uintptr_t top() const { return at (512); }

    // The links are absolute addresses into this object, so a copy made afterwards would still
    // point into the original. At four words a frame the array has room for 128 frames. With chain
    // (3), words[0] holds the address of word 4, words[4] that of word 8, and words[8] holds 0,
    // which ends the chain.
    void chain (int frames)
    {
        for (int k = 0; k < frames; ++k)
        {
            words[4 * k] = k + 1 < frames ? at (4 * (k + 1)) : 0;
            words[4 * k + 1] = 0x1000u + static_cast<std::uintptr_t> (k);
        }
    }
};
} // namespace

//==============================================================================
// The frame walk

TEST (ThreadSampler, FrameWalkStopRules)
{
    // The walk records the instruction pointer before it reads any memory, which is why each
    // expected list begins with it even when the first frame is rejected.
    constexpr std::uintptr_t ip = 0x4242;
    struct Case
    {
        const char* name;
        // The references let a row spoil either the memory or the walk's starting values,
        // whichever its rule is about.
        std::function<void (FakeStack&, std::uintptr_t& fp, std::uintptr_t& bottom, std::uintptr_t& top)> setUp;
        std::vector<std::uintptr_t> expected;
    };
    // Frame 1 occupies words 4 and 5, so most rows tamper there. A bad link in words[4] still
    // yields 0x1001, because that frame's own return address is good and only the step to its
    // caller is refused. A zero in words[5] or a top at word 5 loses 0x1001 itself. The row where
    // words[4] points to itself would otherwise repeat the same frame until the depth limit.
    const Case cases[] = {
        { "three frames, the last with no caller", [] (FakeStack& s, auto&, auto&, auto&) { s.chain (3); },
          { ip, 0x1000, 0x1001, 0x1002 } },
        { "frame pointer not aligned", [] (FakeStack& s, auto& fp, auto&, auto&) { s.chain (3); fp += 4; },
          { ip } },
        { "frame pointer below the stack", [] (FakeStack& s, auto&, auto& bottom, auto&) { s.chain (3); bottom = s.at (2); },
          { ip } },
        { "return address beyond the top", [] (FakeStack& s, auto&, auto&, auto& top) { s.chain (3); top = s.at (1); },
          { ip } },
        { "second frame's words cross the top", [] (FakeStack& s, auto&, auto&, auto& top) { s.chain (3); top = s.at (5); },
          { ip, 0x1000 } },
        { "zero return address", [] (FakeStack& s, auto&, auto&, auto&) { s.chain (3); s.words[5] = 0; },
          { ip, 0x1000 } },
        { "caller's frame pointer not higher", [] (FakeStack& s, auto&, auto&, auto&) { s.chain (3); s.words[4] = s.at (4); },
          { ip, 0x1000, 0x1001 } },
        { "caller's frame pointer lower", [] (FakeStack& s, auto&, auto&, auto&) { s.chain (3); s.words[4] = s.at (0); },
          { ip, 0x1000, 0x1001 } },
        { "caller's frame pointer leaves the stack", [] (FakeStack& s, auto&, auto&, auto&) { s.chain (3); s.words[4] = s.top() + 64; },
          { ip, 0x1000, 0x1001 } },
    };

    for (const auto& c : cases)
    {
        // A new stack for each row, since the rows overwrite its words.
        FakeStack s;
        std::uintptr_t fp = s.at (0), bottom = s.bottom(), top = s.top();
        c.setUp (s, fp, bottom, top);
        Stack out;
        tolvikstall::walkFrames (ip, fp, bottom, top, out);
        EXPECT_EQ (framesOf (out), c.expected) << c.name;
    }
}

TEST (ThreadSampler, FrameWalkCutsADeepStackAtFortyEightAndMasksAddresses)
{
    FakeStack s;
    // 100 frames take 400 of the 512 words, so the depth limit ends this walk and not the end of
    // the chain.
    s.chain (100);
    Stack out;
    // Bits 47 to 63 are set in this address and all of them must be gone from the recorded frame.
    tolvikstall::walkFrames (0xffff800000004242u, s.at (0), s.bottom(), s.top(), out);
    ASSERT_EQ (out.count, 48);
    EXPECT_EQ (out.frames[0], 0x4242u);   // the instruction pointer and 47 return addresses
    // Entry 0 is the instruction pointer, so entry n is the return address of frame n - 1: entry
    // 47 belongs to frame 46.
    EXPECT_EQ (out.frames[47], 0x1000u + 46);

    FakeStack high;
    high.chain (2);
    // Frame 0's return address with extra high bits, to show that the masking covers addresses
    // read from the stack as well as the instruction pointer.
    high.words[1] = 0xdead000000001000u;
    // Reuses the Stack that still holds 48 frames, so the walk has to reset the count and not
    // append.
    tolvikstall::walkFrames (1, high.at (0), high.bottom(), high.top(), out);
    EXPECT_EQ (framesOf (out), (std::vector<std::uintptr_t> { 1, 0x1000, 0x1001 }));
}

//==============================================================================
// Grouping

TEST (ThreadSampler, IdenticalSnapshotsFoldInOrderOfFirstSight)
{
    const auto a = stackOf ({ 0x10, 0x20, 0x30 });
    const auto b = stackOf ({ 0x10, 0x20, 0x31 });   // one frame differs
    const auto c = stackOf ({ 0x10, 0x20 });         // shorter
    const auto d = stackOf ({ 0x10 });

    struct Case
    {
        std::vector<Stack> snapshots;
        std::vector<std::pair<int, Stack>> expected;
    };
    const Case cases[] = {
        { { a, a, a, a }, { { 4, a } } },
        { { a, b, a, c }, { { 2, a }, { 1, b }, { 1, c } } },
        // Order of first sight, not of counts.
        { { d, a, a, a }, { { 1, d }, { 3, a } } },
        { {}, {} },
    };
    for (const auto& c2 : cases)
    {
        const auto groups = tolvikstall::groupStacks (c2.snapshots);
        // Fatal on purpose: the loop below indexes both lists by the size of the first.
        ASSERT_EQ (groups.size(), c2.expected.size());
        for (size_t i = 0; i < groups.size(); ++i)
        {
            EXPECT_EQ (groups[i].first, c2.expected[i].first);
            EXPECT_TRUE (groups[i].second == c2.expected[i].second);
        }
    }

    // Frames beyond the count do not count.
    auto e = stackOf ({ 0x10 });
    // Changes a slot past the count of 1, which equality must ignore.
    e.frames[1] = 0x99;
    EXPECT_TRUE (e == d);
}

//==============================================================================
// Text

TEST (ThreadSampler, ReportText)
{
    // Addresses in no module are written as bare hexadecimal; 0 and 1 are
    // never looked up.
    auto deep = stackOf ({});
    // Eleven frames reach index 10, so the expected text shows that the index is right-aligned
    // when it grows to two digits.
    for (int i = 0; i < 11; ++i)
        deep.frames[deep.count++] = 0x100u + static_cast<std::uintptr_t> (i);
    const auto small = stackOf ({ 0, 1, 0xabc });

    // The snapshot total is passed in separately from the groups, here 3 + 1 = 4, while the number
    // of different stacks is the number of groups. The empty function at the end means that there
    // is nothing to ask about aborting.
    const auto text = tolvikstall::describeGroups ("audio thread (last to run Vantic)", 4, { { 3, small }, { 1, deep } }, {});
    const auto expected = lines ({
        "audio thread (last to run Vantic): 4 snapshot(s), 2 different",
        "    seen 3x:",
        "       0  0x0",
        "       1  0x1",
        "       2  0xabc",
        "    seen 1x:",
        "       0  0x100",
        "       1  0x101",
        "       2  0x102",
        "       3  0x103",
        "       4  0x104",
        "       5  0x105",
        "       6  0x106",
        "       7  0x107",
        "       8  0x108",
        "       9  0x109",
        "      10  0x10a",
    });
    EXPECT_EQ (text, expected);

    EXPECT_EQ (tolvikstall::describeGroups ("main (message) thread", 0, {}, {}),
               lines ({ "main (message) thread: 0 snapshot(s), 0 different" }));
}

TEST (ThreadSampler, AbortWhileWritingCutsTheTextShort)
{
    int asked = 0;
    // Answers no once and yes from then on. The expected text places the second question after the
    // first group is complete and before the heading of the second.
    const std::function<bool()> abortOnSecond = [&] { return ++asked >= 2; };
    const auto a = stackOf ({ 0x10 }), b = stackOf ({ 0x20 });

    EXPECT_EQ (tolvikstall::describeGroups ("x", 3, { { 2, a }, { 1, b } }, abortOnSecond),
               lines ({ "x: 3 snapshot(s), 2 different", "    seen 2x:", "       0  0x10", "    (cut short: plug-in closing)" }));

    const std::function<bool()> never = [] { return false; };
    // The three lines are the title, the group heading and one frame, so no cut-short line was
    // added.
    EXPECT_EQ (tolvikstall::describeGroups ("x", 1, { { 1, a } }, never).size(), 3);
}

TEST (ThreadSampler, FrameTextFromWhatTheLookupFound)
{
    Dl_info info {};
    info.dli_fname = "/usr/lib/x86_64-linux-gnu/libfoo.so.1";
    info.dli_fbase = reinterpret_cast<void*> (0x7f0000000000u);
    info.dli_sname = "_ZN3foo3barEv";
    info.dli_saddr = reinterpret_cast<void*> (0x7f0000001100u);

    // The offset from the symbol is decimal: 0x1234 - 0x1100 = 0x134 = 308. The module loses its
    // directories and the symbol stays mangled.
    EXPECT_EQ (tolvikstall::frameText (0x7f0000001234u, &info), "libfoo.so.1  _ZN3foo3barEv +308");

    Dl_info noSymbol = info;
    noSymbol.dli_sname = nullptr;
    // Without a symbol the offset is counted from the module's base and written in hexadecimal,
    // which tells the two forms apart.
    EXPECT_EQ (tolvikstall::frameText (0x7f000000abcdu, &noSymbol), "libfoo.so.1 +0xabcd");

    Dl_info bareName = info;
    bareName.dli_fname = "plain";
    EXPECT_EQ (tolvikstall::frameText (0x7f0000001101u, &bareName), "plain  _ZN3foo3barEv +1");

    Dl_info noPath = info;
    noPath.dli_fname = "";
    EXPECT_EQ (tolvikstall::frameText (0x7f0000001101u, &noPath), "0x7f0000001101");

    EXPECT_EQ (tolvikstall::frameText (0xDEADBEEFu, nullptr), "0xdeadbeef");
    // 0 and 1 stay bare although a filled-in record is supplied, so the address is judged before
    // the record.
    EXPECT_EQ (tolvikstall::frameText (1, &info), "0x1");
    EXPECT_EQ (tolvikstall::frameText (0, &info), "0x0");

    // Names are bytes, one character each.
    Dl_info latin = info;
    // The byte 0xe9 alone is not valid UTF-8, so decoding the name as UTF-8 would not give the
    // expected character.
    latin.dli_sname = "caf\xe9";
    EXPECT_EQ (tolvikstall::frameText (0x7f0000001102u, &latin),
               "libfoo.so.1  caf" + juce::String::charToString (0xe9) + " +2");
}

// Kept outside the anonymous namespace because dladdr finds only symbols in the dynamic table, and
// never inlined so that its address leads to a body of its own.
__attribute__ ((noinline)) void vanticSamplerNamedFunction()
{
    // Gives the body some length, so that an address one byte in still lies inside it.
    asm volatile ("nop\n nop\n nop\n nop");
}

TEST (ThreadSampler, FrameTextNamesOurOwnFunctionsThroughDladdr)
{
    // The lookup is for address - 1, the offset counts from the address: one
    // byte into the function names it with +1.
    const auto start = reinterpret_cast<std::uintptr_t> (&vanticSamplerNamedFunction);
    const auto text = tolvikstall::frameText (start + 1);
    // The prefix is the file name of the test binary: renaming the build target means changing it
    // here.
    EXPECT_TRUE (text.startsWith ("vantic_tests  ")) << text;
    EXPECT_TRUE (text.contains ("vanticSamplerNamedFunction")) << text;
    EXPECT_TRUE (text.endsWith (" +1")) << text;

    // A function of the C library, by its module's file name.
    const auto libc = tolvikstall::frameText (reinterpret_cast<std::uintptr_t> (&::getpid) + 2);
    // The two spaces after the module show that a symbol was found too, as the form without a
    // symbol has one space before its offset.
    EXPECT_TRUE (libc.startsWith ("libc.so.6  ")) << libc;
}
