// A region of a source file compiled for an instruction set the build does not
// assume (AVX2, AVX-512): every function defined between KX_TARGET_BEGIN("avx2")
// and KX_TARGET_END(), inline helpers and the templates instantiated there among
// them, may use that set's intrinsics and vector widths. Values of the wider
// vectors then never cross into code built without the set, and its calls inline.
// The region's functions run only where the processor has the set: the caller
// checks first.
#pragma once

#define KX_TARGET_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define KX_TARGET_BEGIN(isa) KX_TARGET_PRAGMA(clang attribute push(__attribute__((target(isa))), apply_to = function))
#define KX_TARGET_END() _Pragma("clang attribute pop")
#elif defined(__GNUC__)
#define KX_TARGET_BEGIN(isa) _Pragma("GCC push_options") KX_TARGET_PRAGMA(GCC target(isa))
#define KX_TARGET_END() _Pragma("GCC pop_options")
#else
#define KX_TARGET_BEGIN(isa)
#define KX_TARGET_END()
#endif
