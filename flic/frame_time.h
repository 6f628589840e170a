// The frame time: how many BIOS timer ticks the player waits after each
// frame, from the header's speed. The program has no finer clock than the
// 18.2 Hz tick count, so the speed is converted once, rounding down, and
// every frame waits that many whole ticks.
#pragma once
#include <cstdint>

// FLI speed: 1/70 s units (the VGA's 70 Hz refresh); 1429/5500 ticks each,
// 18.2 / 70 as the program's integer arithmetic has it.
constexpr uint32_t fli_speed_ticks_numerator = 1429;
constexpr uint32_t fli_speed_ticks_denominator = 5500;
// FLC speed: milliseconds; the program takes a tick as a whole 55 ms.
constexpr uint32_t flc_speed_ms_per_tick = 55;

// The ticks to wait per frame for the header's magic and speed field (FLI:
// its low 16 bits count). A FLC speed beyond 65535 ticks waits 65535.
uint16_t ticks_for_speed(uint16_t magic, uint32_t speed);
