#pragma once

#include "engine/Dyn.h"

#if defined(__SSE2__)
 #include <emmintrin.h>

// The part of two bands' detectors that both of Dyn::processMonoPair's loops
// share: the energy, the two envelopes and the two followers, band a in lane
// 0 and band b in lane 1, each lane doing Dyn's scalar operations in their
// order. Everything is forced inline, so each loop builds it for its own
// instruction set (the two-lane loop for SSE2, the four-lane one for AVX2).
// A local of the audio thread's.
namespace brellin::detail
{
struct DynPairEnvelope
{
    __m128d energyCoeff, fastAttack, slowAttack, follow10Coeff, follow60Coeff;
    __m128d fastShare, slowShare, relFast, relSlow;
    __m128d energy, envFast, envSlow, follow10, follow60; // running state

    [[gnu::always_inline]] static __m128d pairOf (const Dyn& a, const Dyn& b, double Dyn::*field) noexcept
    {
        return _mm_set_pd (b.*field, a.*field);
    }

    [[gnu::always_inline]] DynPairEnvelope (const Dyn& a, const Dyn& b) noexcept
        : energyCoeff (pairOf (a, b, &Dyn::energyCoeff)),
          fastAttack (pairOf (a, b, &Dyn::fastAttackCoeff)),
          slowAttack (pairOf (a, b, &Dyn::slowAttackCoeff)),
          follow10Coeff (pairOf (a, b, &Dyn::follow10Coeff)),
          follow60Coeff (pairOf (a, b, &Dyn::follow60Coeff)),
          fastShare (pairOf (a, b, &Dyn::fastShare)),
          slowShare (_mm_sub_pd (_mm_set1_pd (1.0), fastShare)),
          relFast (_mm_mul_pd (pairOf (a, b, &Dyn::releasePerSample), fastShare)),
          relSlow (_mm_mul_pd (pairOf (a, b, &Dyn::releasePerSample), slowShare)),
          energy (pairOf (a, b, &Dyn::energy)),
          envFast (pairOf (a, b, &Dyn::envFast)),
          envSlow (pairOf (a, b, &Dyn::envSlow)),
          follow10 (pairOf (a, b, &Dyn::follow10)),
          follow60 (pairOf (a, b, &Dyn::follow60))
    {
    }

    // The energy after one more detector output y2 (squared and smoothed);
    // returns it plus 1e-20, the value the gain computer reads.
    [[gnu::always_inline]] __m128d addOutput (__m128d y2) noexcept
    {
        const __m128d v = _mm_mul_pd (y2, y2);
        energy = _mm_add_pd (energy, _mm_mul_pd (_mm_sub_pd (v, energy), energyCoeff));
        return _mm_add_pd (energy, _mm_set1_pd (1e-20));
    }

    // The envelopes and followers after one sample's gain-computer targets.
    [[gnu::always_inline]] void follow (__m128d target) noexcept
    {
        const __m128d t1 = _mm_mul_pd (target, fastShare);
        envFast = select (_mm_cmpgt_pd (envFast, t1), _mm_add_pd (envFast, _mm_mul_pd (_mm_sub_pd (t1, envFast), fastAttack)),
                          _mm_min_pd (t1, _mm_add_pd (envFast, relFast))); // min (ef + rel, t1) as std::min picks
        const __m128d t2 = _mm_mul_pd (target, slowShare);
        envSlow = select (_mm_cmpgt_pd (envSlow, t2), _mm_add_pd (envSlow, _mm_mul_pd (_mm_sub_pd (t2, envSlow), slowAttack)),
                          _mm_min_pd (t2, _mm_add_pd (envSlow, relSlow)));
        const __m128d total = _mm_add_pd (envFast, envSlow);
        follow10 = _mm_add_pd (follow10, _mm_mul_pd (_mm_sub_pd (total, follow10), follow10Coeff));
        follow60 = _mm_add_pd (follow60, _mm_mul_pd (_mm_sub_pd (total, follow60), follow60Coeff));
    }

    // The running state back into the two bands.
    [[gnu::always_inline]] void storeTo (Dyn& a, Dyn& b) const noexcept
    {
        store (energy, a.energy, b.energy);
        store (envFast, a.envFast, b.envFast);
        store (envSlow, a.envSlow, b.envSlow);
        store (follow10, a.follow10, b.follow10);
        store (follow60, a.follow60, b.follow60);
    }

    [[gnu::always_inline]] static __m128d select (__m128d mask, __m128d yes, __m128d no) noexcept
    {
        return _mm_or_pd (_mm_and_pd (mask, yes), _mm_andnot_pd (mask, no));
    }

    [[gnu::always_inline]] static void store (__m128d v, double& a, double& b) noexcept
    {
        _mm_storel_pd (&a, v);
        _mm_storeh_pd (&b, v);
    }
};
} // namespace brellin::detail
#endif
