#include "exchange/FileWork.core.h"

#include <QElapsedTimer>

namespace {

std::function<void()> g_hook;
QElapsedTimer g_since;
unsigned g_steps = 0;

} // namespace

void FileWorkStep() {
    if (!g_hook) return;
    // The clock is read every 256 steps only.
    if ((++g_steps & 255u) != 0) return;
    if (g_since.elapsed() < FileWorkStepMs) return;
    g_hook();
    g_since.restart();
}

TFileWorkHook::TFileWorkHook(std::function<void()> Hook) {
    if (g_hook || !Hook) return;
    g_hook = std::move(Hook);
    g_steps = 0;
    g_since.start();
    m_set = true;
}

TFileWorkHook::~TFileWorkHook() {
    if (m_set) g_hook = nullptr;
}
