/*
 * Runs one process-wide hook while long loops call FileWorkStep, at most about once per g_stepMs
 * and only on every 256th step. TFileWorkHook sets the hook for its own lifetime and clears only a
 * hook it set itself.
 */
#include "exchange/FileWork.core.h"

#include <QElapsedTimer>

namespace {

std::function<void()> g_hook;
QElapsedTimer g_since;
unsigned g_steps = 0;
int g_stepMs = FileWorkStepMs;

} // namespace

void FileWorkStep() {
    if (!g_hook) return;
    // The clock is read every 256 steps only.
    if ((++g_steps & 255u) != 0) return;
    if (g_since.elapsed() < g_stepMs) return;
    g_hook();
    g_since.restart();
}

void SetFileWorkStepMsForTests(int Ms) {
    g_stepMs = Ms < 0 ? FileWorkStepMs : Ms;
}

TFileWorkHook::TFileWorkHook(std::function<void()> Hook) {
    // An existing hook or an empty function is left as it is; m_set then stays false, so this
    // destructor leaves the outer hook in place.
    if (g_hook || !Hook) return;
    g_hook = std::move(Hook);
    g_steps = 0;
    g_since.start();
    m_set = true;
}

TFileWorkHook::~TFileWorkHook() {
    if (m_set) g_hook = nullptr;
}
