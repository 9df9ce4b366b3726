/*
 * Owns one FFTW real-to-complex plan and the two buffers it is bound to. For each frame the caller
 * fills input(), calls window(), then execute(), and reads output(). The input must be refilled
 * every time, since execute() may destroy it.
 */
#include "insights/SpectrumTransform.h"

#include <fftw3.h>

#include <algorithm>
#include <mutex>
#include <new>

namespace vtc
{
namespace
{
std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

SpectrumTransform::SpectrumTransform()
{
    const std::lock_guard<std::mutex> hold (plannerLock());
    in = fftwf_alloc_real ((size_t) size);
    // 8192 real points give 4097 complex values, so the Nyquist bin needs room too.
    out = reinterpret_cast<float*> (fftwf_alloc_complex ((size_t) bins + 1));
    // The destructor does not run when a constructor throws, so the failure paths release both
    // buffers themselves.
    if (in == nullptr || out == nullptr)
    {
        fftwf_free (in);
        fftwf_free (out);
        throw std::bad_alloc();
    }
    std::fill (in, in + size, 0.0f);
    plan = fftwf_plan_dft_r2c_1d (size, in, reinterpret_cast<fftwf_complex*> (out), FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    if (plan == nullptr)
    {
        fftwf_free (in);
        fftwf_free (out);
        throw std::bad_alloc();
    }
}

SpectrumTransform::~SpectrumTransform()
{
    const std::lock_guard<std::mutex> hold (plannerLock());
    fftwf_destroy_plan (static_cast<fftwf_plan> (plan));
    fftwf_free (in);
    fftwf_free (out);
}

void SpectrumTransform::window() noexcept
{
    hann.multiplyWithWindowingTable (in, (size_t) size);
}

void SpectrumTransform::execute() noexcept
{
    fftwf_execute (static_cast<fftwf_plan> (plan));
}
} // namespace vtc
