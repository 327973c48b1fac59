// The arc points eight at a time with AVX-512: the AVX2 loop's way (see
// CurlArcAvx2.cpp) on vectors twice as wide, so an arc takes three groups of
// points instead of six. Only this file is compiled for AVX-512, and its loop
// runs only where the processor has it (see ArcVertices).
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "kernels/CurlArc.h"

#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq,avx512vl")
// GCC 12 takes the undefined vector that some of its AVX-512 intrinsics start
// from for an uninitialised variable.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// Compiled for the target above.
#include "kernels/CurlArcSeries.h"

namespace {
using D = __m512d;
using S = __m256;
using Mask = __mmask8;

// The plain formula's first point, at exactly pi.
const double CosPi = static_cast<double>(std::cos(Pi));
const double SinPi = static_cast<double>(std::sin(Pi));

D Set(double x) { return _mm512_set1_pd(x); }
D Add(D a, D b) { return _mm512_add_pd(a, b); }
D Sub(D a, D b) { return _mm512_sub_pd(a, b); }
D Mul(D a, D b) { return _mm512_mul_pd(a, b); }
D Abs(D a) { return _mm512_abs_pd(a); }
D Negate(Mask Lanes, D a) { return _mm512_mask_xor_pd(a, Lanes, a, Set(-0.0)); }
Mask Equal(D a, double b) { return _mm512_cmp_pd_mask(a, Set(b), _CMP_EQ_OQ); }
// Lane i of a in every lane.
D Lane(D a, int i) { return _mm512_permutexvar_pd(_mm512_set1_epi64(i), a); }

struct TVectorOps {
  static D Set(double x) { return ::Set(x); }
  static D Add(D a, D b) { return ::Add(a, b); }
  static D Sub(D a, D b) { return ::Sub(a, b); }
  static D Mul(D a, D b) { return ::Mul(a, b); }
};

// (-cos Phi, -sin Phi) for |Phi| below 2^19 radians, within 2^-50 of the
// exact values.
void NegatedSinCos(D Phi, D &C, D &Sn) {
  const D k =
      _mm512_roundscale_pd(Mul(Phi, Set(TwoOverPi)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  D r = Sub(Phi, Mul(k, Set(HalfPi1)));
  r = Sub(r, Mul(k, Set(HalfPi2)));
  r = Sub(r, Mul(k, Set(HalfPi3)));
  D SinR, CosR;
  SinCosSeries<D, TVectorOps>(r, SinR, CosR);

  // Quadrant q = k mod 4: cos phi is cos r, -sin r, -cos r, sin r and
  // sin phi is sin r, cos r, -sin r, -cos r; both are negated once more.
  const D q = Sub(k, Mul(Set(4), _mm512_roundscale_pd(Mul(k, Set(0.25)),
                                                      _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC)));
  const Mask Odd = Equal(q, 1) | Equal(q, 3);
  const Mask FlipC = Equal(q, 0) | Equal(q, 3);
  const Mask FlipS = _mm512_cmp_pd_mask(q, Set(2), _CMP_LT_OQ);
  C = Negate(FlipC, _mm512_mask_blend_pd(Odd, CosR, SinR));
  Sn = Negate(FlipS, _mm512_mask_blend_pd(Odd, SinR, CosR));
}

// Rounds the lanes of Value to Single where Value +- Bound round alike; the
// lanes where they do not are the mask returned.
S RoundIfCertain(D Value, D Bound, Mask &Doubt) {
  const S Low = _mm512_cvtpd_ps(Sub(Value, Bound));
  const S High = _mm512_cvtpd_ps(Add(Value, Bound));
  Doubt = _mm256_cmp_ps_mask(Low, High, _CMP_NEQ_UQ);
  return Low;
}
}  // namespace

// Points 0 to 7 directly; the angle of eight steps by doubling that of point
// 4; the later points by turning the group eight points back through it.
// Each turn adds the error of that angle and a few roundings, as a turn of
// the AVX2 loop does, and there are two turns where it makes five, so the
// AVX2 loop's bound of point i, (i |Step| + 16) 2^-49 (the product with the
// radius included), holds here with room to spare. Point 0 is the plain
// formula's angle pi itself.
void ArcVerticesAvx512(Single StartX, Single StartY, Single Length, Single CurlRadius,
                       TArcPoints &Out) {
  const double R = CurlRadius;
  const double Step = double(Length) / (ArcSegments * R);
  if (!(R > 0) || !std::isfinite(R) || !(std::fabs(Step) * ArcSegments < LongestSweep)) {
    for (int i = 0; i < ArcPoints; ++i)
      ArcVertexInDoubt(i, StartX, StartY, Length, CurlRadius, Out.X[i], Out.Y[i]);
    return;
  }
  const D Radius = Set(R), X0 = Set(StartX), Y0 = Set(StartY), Steps = Set(Step);
  const D StepBound = Set(std::fabs(Step) * 0x1p-49), BaseBound = Set(16 * 0x1p-49);
  const D Sum = Set(0x1p-52);  // the rounding of a double sum, doubled
  D C, Sn, TurnC, TurnS;
  uint32_t OffsetDoubts = 0, SumDoubts = 0;
  alignas(32) Single Offsets[2][TArcPoints::Stride];
  static_assert(TArcPoints::Stride % 8 == 0, "whole groups of eight");
#pragma GCC unroll 3
  for (int m = 0; m < TArcPoints::Stride / 8; ++m) {
    const D Index = Add(_mm512_set_pd(7, 6, 5, 4, 3, 2, 1, 0), Set(8 * m));
    D BoundC = Add(Mul(Index, StepBound), BaseBound), BoundS = BoundC;
    if (m == 0) {
      NegatedSinCos(Mul(Index, Steps), C, Sn);
      // Point 4 is (-cos 4 Step, -sin 4 Step).
      const D C4 = Lane(C, 4), S4 = Lane(Sn, 4);
      TurnC = Sub(Set(1), Mul(Set(2), Mul(S4, S4)));
      TurnS = Mul(Set(2), Mul(S4, C4));
      C = _mm512_mask_blend_pd(1, C, Set(CosPi));
      Sn = _mm512_mask_blend_pd(1, Sn, Set(SinPi));
      BoundC = _mm512_mask_blend_pd(1, BoundC, Set(0x1p-51));
      BoundS = _mm512_mask_blend_pd(1, BoundS, Set(std::fabs(SinPi) * 0x1p-50));
    } else {
      const D NextC = Sub(Mul(C, TurnC), Mul(Sn, TurnS));
      Sn = Add(Mul(Sn, TurnC), Mul(C, TurnS));
      C = NextC;
    }
    Mask DoubtC, DoubtS, DoubtX, DoubtY;
    const S cx = RoundIfCertain(Mul(C, Radius), Mul(BoundC, Radius), DoubtC);
    const S sy = RoundIfCertain(Mul(Sn, Radius), Mul(BoundS, Radius), DoubtS);
    _mm256_store_ps(Offsets[0] + 8 * m, cx);
    _mm256_store_ps(Offsets[1] + 8 * m, sy);
    // x = (StartX + cx) + CurlRadius and y = StartY + sy, each sum rounded
    // once in double and once in extended precision.
    const D Inner = Add(X0, _mm512_cvtps_pd(cx));
    const D x = Add(Inner, Radius);
    const D y = Add(Y0, _mm512_cvtps_pd(sy));
    _mm256_store_ps(Out.X + 8 * m, RoundIfCertain(x, Mul(Add(Abs(Inner), Abs(x)), Sum), DoubtX));
    _mm256_store_ps(Out.Y + 8 * m, RoundIfCertain(y, Mul(Abs(y), Sum), DoubtY));
    OffsetDoubts |= static_cast<uint32_t>(DoubtC | DoubtS) << (8 * m);
    SumDoubts |= static_cast<uint32_t>(DoubtX | DoubtY) << (8 * m);
  }
  constexpr uint32_t Points = (1u << ArcPoints) - 1;
  for (SumDoubts &= Points & ~OffsetDoubts; SumDoubts != 0; SumDoubts &= SumDoubts - 1) {
    const int i = __builtin_ctz(SumDoubts);
    Out.X[i] = static_cast<Single>(Extended(StartX) + Offsets[0][i] + CurlRadius);
    Out.Y[i] = static_cast<Single>(Extended(StartY) + Offsets[1][i]);
  }
  for (OffsetDoubts &= Points; OffsetDoubts != 0; OffsetDoubts &= OffsetDoubts - 1) {
    const int i = __builtin_ctz(OffsetDoubts);
    ArcVertexInDoubt(i, StartX, StartY, Length, CurlRadius, Out.X[i], Out.Y[i]);
  }
}

#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
