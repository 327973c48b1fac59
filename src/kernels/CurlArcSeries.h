// The sine and cosine series and the angle reduction the vector loops of the
// curl arcs share (CurlArcAvx2.cpp, CurlArcAvx512.cpp), written once for any
// lane type: Ops gives its Set, Add, Sub and Mul.
#pragma once

// pi / 2 in three parts; the first two have 33 significant bits, so their
// products with a quadrant count below 2^20 are exact.
constexpr double HalfPi1 = 0x1.921fb544p+0;
constexpr double HalfPi2 = 0x1.0b4611a6p-34;
constexpr double HalfPi3 = 0x1.3198a2e037073p-69;
constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;
// Sweeps below this keep the quadrant counts below 2^19.
constexpr double LongestSweep = 0x1p19;

// cos r and sin r for |r| up to a little beyond pi/4, within 2^-50 (the
// Taylor series' tails are below 2^-54 there). T is a vector of doubles
// or double itself.
template <class T, class Ops>
void SinCosSeries(T r, T &SinR, T &CosR) {
  // Estrin's scheme: the terms in pairs, so the chain of dependent
  // operations stays short.
  const T z = Ops::Mul(r, r), z2 = Ops::Mul(z, z), z4 = Ops::Mul(z2, z2);
  auto Pair = [z](double a, double b) { return Ops::Add(Ops::Set(a), Ops::Mul(Ops::Set(b), z)); };
  // sin r = r + r z (s0 + s1 z + ... + s6 z^6)
  const T Ps = Ops::Add(
      Ops::Add(Pair(-1.0 / 6.0, 1.0 / 120.0), Ops::Mul(z2, Pair(-1.0 / 5040.0, 1.0 / 362880.0))),
      Ops::Mul(z4, Ops::Add(Pair(-1.0 / 39916800.0, 1.0 / 6227020800.0),
                            Ops::Mul(z2, Ops::Set(-1.0 / 1307674368000.0)))));
  SinR = Ops::Add(r, Ops::Mul(Ops::Mul(r, z), Ps));
  // cos r = 1 - z / 2 + z^2 (c0 + c1 z + ... + c6 z^6)
  const T Pc = Ops::Add(
      Ops::Add(Pair(1.0 / 24.0, -1.0 / 720.0), Ops::Mul(z2, Pair(1.0 / 40320.0, -1.0 / 3628800.0))),
      Ops::Mul(z4, Ops::Add(Pair(1.0 / 479001600.0, -1.0 / 87178291200.0),
                            Ops::Mul(z2, Ops::Set(1.0 / 20922789888000.0)))));
  CosR = Ops::Add(Ops::Sub(Ops::Set(1), Ops::Mul(z, Ops::Set(0.5))), Ops::Mul(z2, Pc));
}
