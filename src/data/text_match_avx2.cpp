// The window scan in 32-byte steps. The build compiles this file alone for AVX2, and
// the matcher calls it only on a processor that runs AVX2.
#include "data/window_scan.h"

#if defined(VELLUMARK_AVX2_SCAN)
#include <immintrin.h>

namespace vellumark::window_scan {
namespace {

struct Avx2Lanes {
    static constexpr std::size_t Width = 32;
    static __m256i Broadcast(unsigned char c) { return _mm256_set1_epi8(static_cast<char>(c)); }
    static std::uint64_t Both(const unsigned char* first, const unsigned char* second,
                              __m256i fold1, __m256i want1, __m256i fold2, __m256i want2) {
        const __m256i one = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
        const __m256i two = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second));
        const __m256i both =
            _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(one, fold1), want1),
                             _mm256_cmpeq_epi8(_mm256_or_si256(two, fold2), want2));
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(both));
    }
};

}  // namespace

std::int32_t FirstRecordFoundInAvx2(const PreparedMatch& match, const unsigned char* records,
                                    std::int32_t count) {
    return FirstRecordFoundIn<Avx2Lanes>(match, records, count);
}

}  // namespace vellumark::window_scan
#endif
