#pragma once

#include <algorithm>
#include <atomic>

// The audio-to-analysis FIFO : two mono streams (the input after
// input gain, and the output) sharing one capacity and two indices. Single
// producer (the audio thread), single consumer (the analysis thread),
// wait-free; one slot always stays free, so at most size - 1 samples are held;
// what does not fit is dropped.
//
// The storage and the indices are the processor's members (fifoSize, fifoRead,
// fifoWrite, fifoPre, fifoPost); vtc::FifoView is a small view over
// them that holds the rules, so both sides use one implementation.
namespace vtc
{
struct FifoView
{
    int size;                 // capacity of each stream (fifoSize)
    std::atomic<int>* read;   // next sample to read; written only by the consumer
    std::atomic<int>* write;  // next sample to write; written only by the producer
    float* pre;               // stream 0
    float* post;              // stream 1

    // (a - b) modulo size, in 0..size-1.
    int wrap (int v) const noexcept
    {
        v %= size;
        return v < 0 ? v + size : v;
    }

    // Free room seen from indices r (read) and w (write): (r - w - 1) mod size.
    int freeRoom (int r, int w) const noexcept { return wrap (r - w - 1); }
    // Samples held: (w - r) mod size.
    int heldCount (int r, int w) const noexcept { return wrap (w - r); }

    // ---- producer (audio thread) ----

    // A write of up to n samples: reads fifoRead once and reserves
    // k = min(free, n) positions from fifoWrite on. Samples k..n-1 are dropped.
    struct Write
    {
        int start = 0; // fifoWrite when the write began
        int count = 0; // k
    };

    Write beginWrite (int n) const noexcept
    {
        const int r = read->load (std::memory_order_acquire);
        const int w = write->load (std::memory_order_relaxed);
        return { w, std::clamp (freeRoom (r, w), 0, std::max (n, 0)) };
    }

    // Stores sample i (< count) of the write into both streams.
    void put (const Write& wr, int i, float preSample, float postSample) const noexcept
    {
        int pos = wr.start + i;
        if (pos >= size)
            pos -= size;
        pre[pos] = preSample;
        post[pos] = postSample;
    }

    // Stores samples 0..count-1 of the write from both arrays: put() for
    // each, copied in up to two pieces when the span wraps (as pop reads).
    void putAll (const Write& wr, const float* preSamples, const float* postSamples) const noexcept
    {
        const int first = std::min (wr.count, size - wr.start);
        std::copy (preSamples, preSamples + first, pre + wr.start);
        std::copy (preSamples + first, preSamples + wr.count, pre);
        std::copy (postSamples, postSamples + first, post + wr.start);
        std::copy (postSamples + first, postSamples + wr.count, post);
    }

    // Publishes fifoWrite = (start + count) mod size, once, after the samples.
    void endWrite (const Write& wr) const noexcept
    {
        if (wr.count > 0)
            write->store (wrap (wr.start + wr.count), std::memory_order_seq_cst);
    }

    // The producer rule in one call: stores as many of the n samples of both
    // streams as fit and publishes; returns how many were stored.
    int push (const float* preSamples, const float* postSamples, int n) const noexcept
    {
        const auto wr = beginWrite (n);
        putAll (wr, preSamples, postSamples);
        endWrite (wr);
        return wr.count;
    }

    // ---- consumer (analysis thread) ----

    int held() const noexcept
    {
        const int w = write->load (std::memory_order_acquire);
        const int r = read->load (std::memory_order_relaxed);
        return heldCount (r, w);
    }

    // Copies up to maxSamples held samples of both streams (in up to two
    // pieces when the span wraps) and publishes the new fifoRead; returns the
    // number copied. Either destination may be null to skip that stream.
    int pop (float* preOut, float* postOut, int maxSamples) const noexcept
    {
        const int w = write->load (std::memory_order_acquire);
        const int r = read->load (std::memory_order_relaxed);
        const int n = std::min (heldCount (r, w), std::max (maxSamples, 0));
        if (n <= 0)
            return 0;
        const int first = std::min (n, size - r);
        if (preOut != nullptr)
        {
            std::copy (pre + r, pre + r + first, preOut);
            std::copy (pre, pre + (n - first), preOut + first);
        }
        if (postOut != nullptr)
        {
            std::copy (post + r, post + r + first, postOut);
            std::copy (post, post + (n - first), postOut + first);
        }
        read->store (wrap (r + n), std::memory_order_seq_cst);
        return n;
    }
};
} // namespace vtc
