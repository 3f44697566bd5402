#pragma once
#include <chrono>

// Waits at least ms milliseconds while the event loop handles events; it
// blocks in the event loop (no spinning) and handles events at least once.
void WaitProcessingEvents(unsigned ms);

// Waits until the steady clock has reached deadline while the event loop
// handles events, in the same way; a deadline already past only handles the
// pending events once. Waits measured from one fixed moment (a grid of polls
// after a write) use this, so the time the caller spends between two waits
// does not add up.
void WaitProcessingEventsUntil(std::chrono::steady_clock::time_point deadline);
