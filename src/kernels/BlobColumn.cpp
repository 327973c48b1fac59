/*
 * Builds the tables of column loops the blob field runs through. With SSE2, the shared kernel is
 * instantiated over two-lane SSE2 operations; without it, plain loops apply the extended-precision
 * cell formulas one cell at a time. On x86, ProcessorBlobColumnLoops queries the processor once
 * and returns the AVX2 table when it is supported, else the SSE2 one. Callers pass the table they
 * get to AddBlob or ApplyWipe, and each table gives the same grid bytes.
 */
#include "kernels/BlobColumn.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "kernels/BlobKernel.h"
#else
#include "kernels/BlobCell.h"
#endif

namespace {
#if defined(__SSE2__)
// Two lanes of SSE2, which every x86-64 processor has.
struct TSse2Lanes {
  using D = __m128d;
  using S = __m128;  // the low two lanes
  // Two lanes, so Rows covers rows Y and Y + 1 and the kernel's AllLanes mask is 3.
  static constexpr int N = 2;

  static D Set(double x) { return _mm_set1_pd(x); }
  static D Rows(double Y) { return _mm_set_pd(Y + 1, Y); }
  static D Add(D a, D b) { return _mm_add_pd(a, b); }
  static D Sub(D a, D b) { return _mm_sub_pd(a, b); }
  static D Mul(D a, D b) { return _mm_mul_pd(a, b); }
  static D Sqrt(D a) { return _mm_sqrt_pd(a); }
  static D Abs(D a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
  static D And(D Mask, D a) { return _mm_and_pd(Mask, a); }
  static D Less(D a, D b) { return _mm_cmplt_pd(a, b); }
  static int Bits(D Mask) { return _mm_movemask_pd(Mask); }
  static S ToSingle(D a) { return _mm_cvtpd_ps(a); }
  static D ToDouble(S a) { return _mm_cvtps_pd(a); }
  // The mask 3 keeps only the two live Single lanes, since the kernel compares results against
  // AllLanes.
  static int NotEqualBits(S a, S b) { return _mm_movemask_ps(_mm_cmpneq_ps(a, b)) & 3; }
  // Reads just 8 bytes, two Singles, so the last pair of a run never reads past Last; the upper
  // lanes are zeroed.
  static S Load(const Single *p) {
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)));
  }
  static void Store(Single *p, S a) {
    _mm_storel_epi64(reinterpret_cast<__m128i *>(p), _mm_castps_si128(a));
  }
  static S MulSingles(S a, S b) { return _mm_mul_ps(a, b); }
  // Without the mask, two zero cells would give 15 (the zeroed upper lanes count too) instead of
  // AllLanes = 3, and the first-blob shortcut would never be taken.
  static int ZeroBits(S a) { return _mm_movemask_ps(_mm_cmpeq_ps(a, _mm_setzero_ps())) & 3; }
  // Flags lanes strictly between 0 and 2^-40, where the kernel may not use the Single w x w
  // shortcut.
  static int TinyBits(S a) {
    const __m128 Tiny =
        _mm_and_ps(_mm_cmpgt_ps(a, _mm_setzero_ps()), _mm_cmplt_ps(a, _mm_set1_ps(0x1p-40f)));
    return _mm_movemask_ps(Tiny) & 3;
  }
  static S Clamp01(S a) { return _mm_min_ps(_mm_max_ps(a, _mm_setzero_ps()), _mm_set1_ps(1)); }
  // Goes through memory to read lane k for the extended recomputation of an uncertain cell.
  static Single Lane(S a, int k) {
    alignas(16) Single Lanes[4];
    _mm_store_ps(Lanes, a);
    return Lanes[k];
  }
};

using TSse2Kernel = TBlobKernel<TSse2Lanes>;

// Turns the runtime Diamond flag into the template argument, so the shape test is fixed at compile
// time inside the loop.
void AddBlobToColumnSse2(Single *Column, double dx, double by, Single r, bool Diamond,
                         int64_t First, int64_t Last) {
  if (Diamond)
    TSse2Kernel::AddBlob<true>(Column, dx, by, r, First, Last);
  else
    TSse2Kernel::AddBlob<false>(Column, dx, by, r, First, Last);
}
#else
// Other processors: the extended formulas cell by cell, which the vector
// loops reproduce exactly.
void AddBlobToColumnByCell(Single *Column, double dx, double by, Single r, bool Diamond,
                           int64_t First, int64_t Last) {
  // First and Last are inclusive, and each cell gets its row offset by - Y.
  for (int64_t Y = First; Y <= Last; ++Y)
    Column[Y] = AddBlobToCellExtended(Column[Y], dx, by - double(Y), r, Diamond);
}

void MergeColumnByCell(Single *Column, const Single *Weights, int64_t First, int64_t Last) {
  for (int64_t Y = First; Y <= Last; ++Y) Column[Y] = MergeExtended(Column[Y], Weights[Y]);
}
#endif
}  // namespace

#if defined(__SSE2__)
// Merge needs no wrapper, so the kernel's MergeRun is used as it is.
const TBlobColumnLoops Sse2BlobColumnLoops = {&AddBlobToColumnSse2, &TSse2Kernel::MergeRun};
#endif
#if defined(__x86_64__) || defined(__i386__)
const TBlobColumnLoops Avx2BlobColumnLoops = {&AddBlobToColumnAvx2, &MergeColumnAvx2};

const TBlobColumnLoops &ProcessorBlobColumnLoops() {
  // The static is initialised once, so the processor is queried on the first call only, and
  // __builtin_cpu_init runs before __builtin_cpu_supports.
  static const bool HasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return HasAvx2 ? Avx2BlobColumnLoops : Sse2BlobColumnLoops;
}
#else
const TBlobColumnLoops &ProcessorBlobColumnLoops() {
  static const TBlobColumnLoops ByCell = {&AddBlobToColumnByCell, &MergeColumnByCell};
  return ByCell;
}
#endif
