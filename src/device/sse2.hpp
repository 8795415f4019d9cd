// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The SSE2 side of the machine's drawing and rounding, where the processor has
// it. A build with TUMBLEX_PORTABLE takes the portable side on any processor (the
// side the browser build has), so that its tests run here too.
#if defined(__SSE2__) && !defined(TUMBLEX_PORTABLE)
#define TUMBLEX_SSE2 1
#include <emmintrin.h>
#else
#define TUMBLEX_SSE2 0
#endif
