// Process-wide switch between the specialised compositing kernels (step and mask form fixed
// at compile time, empty source bytes skipped, cells counted a byte at a time) and the
// general path (one pixel at a time, step and mask form chosen at run time). Both give the
// same pixels; the general path exists so that tests can compare the two. On by default.
#pragma once

namespace PKTOOL {

void PKSetSpecialisedKernels(bool on);
bool PKSpecialisedKernels();

// Whether the specialised kernels may use AVX2 where the processor has it (they use SSE2
// otherwise; both give the same pixels). On by default; returns whether AVX2 is now in use.
bool PKSetKernelAvx2(bool allowed);

}  // namespace PKTOOL
