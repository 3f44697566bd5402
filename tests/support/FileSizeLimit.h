#pragma once
// A limit on the size of the files this process writes, as a disk that fills
// up after a number of bytes: a write beyond the limit fails with an error
// (SIGXFSZ is ignored while the limit holds). The old limit and signal
// disposition come back when the object goes.
#include <csignal>
#include <sys/resource.h>

class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_saved = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_active = m_saved && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~TFileSizeLimit() {
        if (m_saved) setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
    bool Active() const { return m_active; }

private:
    rlimit m_old{};
    bool m_saved = false;
    bool m_active = false;
    void (*m_oldHandler)(int) = SIG_DFL;
};
