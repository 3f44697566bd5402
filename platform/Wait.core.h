#pragma once
// Waits at least ms milliseconds while the event loop handles events; it
// blocks in the event loop (no spinning) and handles events at least once.
void WaitProcessingEvents(unsigned ms);
