#pragma once
// GCC 12 reports -Wrestrict inside std::string's assignment from a short
// literal once the assignment is inlined into an optimised test: it sees
// overlapping copies that cannot happen (a fault of that compiler, which later
// releases mend). Test code that assigns literals to the simulator's record
// fields and trips it is wrapped in these two; nothing else is silenced.
#if defined(__GNUC__) && !defined(__clang__)
#define KALV_GCC12_RESTRICT_OFF                                                                    \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define KALV_GCC12_RESTRICT_ON _Pragma("GCC diagnostic pop")
#else
#define KALV_GCC12_RESTRICT_OFF
#define KALV_GCC12_RESTRICT_ON
#endif
