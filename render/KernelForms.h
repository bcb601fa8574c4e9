// Macros that turn one line of KernelList.def into a name, a parameter list, the forwarding
// of those parameters, or a call from the uniform argument record (PKKernelRun, as `r`).
// Every column value of the list has one macro per use here, so a new value is added in
// one place.
#pragma once

#define PK_KCAT_(a, b) a##b
#define PK_KCAT(a, b) PK_KCAT_(a, b)
#define PK_KSTR_(x) #x
#define PK_KSTR(x) PK_KSTR_(x)

// Blend<source>To<destination><step>[OverMask]
#define PK_KNAME(Dst, Src, Step, Mask) PK_KCAT(Blend##Src##To##Dst##Step, PK_KSUFFIX_##Mask)
#define PK_KSUFFIX_Plain
#define PK_KSUFFIX_OverMask OverMask

// Parameters (P), forwarded names (N) and record members (R) of a mask form and of an
// extra-argument form; PK_KPARAMS, PK_KNAMES and PK_KRUN join the two.
#define PK_KPARAMS(Mask, Args) PK_KP_##Mask, PK_KP_##Args
#define PK_KNAMES(Mask, Args) PK_KN_##Mask, PK_KN_##Args
#define PK_KRUN(Mask, Args) PK_KR_##Mask, PK_KR_##Args

#define PK_KP_Plain const RECT &rc, uint8_t *dst, const uint8_t *src, int dstStride, int srcStride
#define PK_KN_Plain rc, dst, src, dstStride, srcStride
#define PK_KR_Plain r.rc, r.dst, r.src, r.ds, r.ss
#define PK_KP_OverMask                                                                    \
  const RECT &rc, uint8_t *dst, const uint8_t *mask, const uint8_t *src, int dstStride, \
      int maskStride, int srcStride
#define PK_KN_OverMask rc, dst, mask, src, dstStride, maskStride, srcStride
#define PK_KR_OverMask r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss

#define PK_KP_C uint32_t colour
#define PK_KN_C colour
#define PK_KR_C r.c1
#define PK_KP_C_F uint32_t colour, int f
#define PK_KN_C_F colour, f
#define PK_KR_C_F r.c1, r.f
#define PK_KP_C_FX uint32_t colour, int f, int firstX
#define PK_KN_C_FX colour, f, firstX
#define PK_KR_C_FX r.c1, r.f, r.firstX
#define PK_KP_CS uint32_t colour, uint32_t subColour
#define PK_KN_CS colour, subColour
#define PK_KR_CS r.c1, r.c2
#define PK_KP_CS_FX uint32_t colour, uint32_t subColour, int f, int firstX
#define PK_KN_CS_FX colour, subColour, f, firstX
#define PK_KR_CS_FX r.c1, r.c2, r.f, r.firstX
#define PK_KP_C_T uint32_t colour, int threshold
#define PK_KN_C_T colour, threshold
#define PK_KR_C_T r.c1, r.extra
#define PK_KP_C_F_T uint32_t colour, int f, int threshold
#define PK_KN_C_F_T colour, f, threshold
#define PK_KR_C_F_T r.c1, r.f, r.extra
#define PK_KP_C_A uint32_t colour, int alphaMode
#define PK_KN_C_A colour, alphaMode
#define PK_KR_C_A r.c1, r.extra
#define PK_KP_C_F_A uint32_t colour, int f, int alphaMode
#define PK_KN_C_F_A colour, f, alphaMode
#define PK_KR_C_F_A r.c1, r.f, r.extra
#define PK_KP_C_I uint32_t colour, int increment
#define PK_KN_C_I colour, increment
#define PK_KR_C_I r.c1, r.extra
#define PK_KP_C_FX_I uint32_t colour, int f, int firstX, int increment
#define PK_KN_C_FX_I colour, f, firstX, increment
#define PK_KR_C_FX_I r.c1, r.f, r.firstX, r.extra

// The extra form's values as a KernelValues record (colour, sub colour, f, first x,
// extra), with f = 1 and first x = 0 where the form has none.
#define PK_KVALUES(Args) PK_KV_##Args
#define PK_KV_C {colour, 0, 1, 0, 0}
#define PK_KV_C_F {colour, 0, f, 0, 0}
#define PK_KV_C_FX {colour, 0, f, firstX, 0}
#define PK_KV_CS {colour, subColour, 1, 0, 0}
#define PK_KV_CS_FX {colour, subColour, f, firstX, 0}
#define PK_KV_C_T {colour, 0, 1, 0, threshold}
#define PK_KV_C_F_T {colour, 0, f, 0, threshold}
#define PK_KV_C_A {colour, 0, 1, 0, alphaMode}
#define PK_KV_C_F_A {colour, 0, f, 0, alphaMode}
#define PK_KV_C_I {colour, 0, 1, 0, increment}
#define PK_KV_C_FX_I {colour, 0, f, firstX, increment}

// Whether the extra form takes the record's `extra` (threshold, alpha-mode flag, increment).
#define PK_KEXTRA_C false
#define PK_KEXTRA_C_F false
#define PK_KEXTRA_C_FX false
#define PK_KEXTRA_CS false
#define PK_KEXTRA_CS_FX false
#define PK_KEXTRA_C_T true
#define PK_KEXTRA_C_F_T true
#define PK_KEXTRA_C_A true
#define PK_KEXTRA_C_F_A true
#define PK_KEXTRA_C_I true
#define PK_KEXTRA_C_FX_I true

// Step as the catalogue counts it: 0 magnify, 1 same, n for 1/n.
#define PK_KSTEP_Magnify 0
#define PK_KSTEP_Same 1
#define PK_KSTEP_Half 2
#define PK_KSTEP_Quarter 4
#define PK_KSTEP_Eighth 8
#define PK_KSTEP_Sixteenth 16
#define PK_KSTEP_ThirtySecond 32

#define PK_KMASK_Plain false
#define PK_KMASK_OverMask true

// PK_KPAGE(Dst, text): the text for the two page buffers only, nothing for the mask.
#define PK_KPAGE(Dst, ...) PK_KPAGE_##Dst(__VA_ARGS__)
#define PK_KPAGE_Rgb32(...) __VA_ARGS__
#define PK_KPAGE_Gray16(...) __VA_ARGS__
#define PK_KPAGE_Mask8(...)

// PK_KDENSITY(Src, text): the text for the 8-bit ink-density kernels only (the ones a
// layer kind's blend operations replace), nothing for the other sources.
#define PK_KDENSITY(Src, ...) PK_KDENSITY_##Src(__VA_ARGS__)
#define PK_KDENSITY_8Bit(...) __VA_ARGS__
#define PK_KDENSITY_1Bit(...)
#define PK_KDENSITY_1BitSolid(...)
#define PK_KDENSITY_2Bit(...)
#define PK_KDENSITY_8BitThreshold(...)
#define PK_KDENSITY_8BitDither(...)
#define PK_KDENSITY_16Bit(...)
#define PK_KDENSITY_24Bit(...)
#define PK_KDENSITY_32Bit(...)
