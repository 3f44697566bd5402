#pragma once
// Steps of long work on templates and files. The loops over lines, tokens and
// nodes call FileWorkStep; while a hook is set (TFileWorkHook) it runs about
// every FileWorkStepMs of such work, so that a window can show that the
// program works. Without a hook a step costs a test and a return.
#include <functional>

inline constexpr int FileWorkStepMs = 40;

void FileWorkStep();

// The time between two runs of the hook: FileWorkStepMs, or what a test
// sets (0: the hook runs at every 256th step, however fast the work goes).
void SetFileWorkStepMsForTests(int Ms);

// Sets the hook for its lifetime; an inner hook while one is set is ignored,
// so the outermost operation decides what is shown.
class TFileWorkHook {
public:
    explicit TFileWorkHook(std::function<void()> Hook);
    ~TFileWorkHook();
    TFileWorkHook(const TFileWorkHook&) = delete;
    TFileWorkHook& operator=(const TFileWorkHook&) = delete;

private:
    bool m_set = false;
};
