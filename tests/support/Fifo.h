#pragma once
// Named pipes in a test's folder, with a partner thread that lets a program
// which opens one go on, so that a program that should have refused the pipe
// is seen to open it instead of hanging until the test's time-out.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

// Lets every reader that opens the FIFO go on at once (it reads an empty
// file), so a program that does open it is seen to, instead of hanging.
class TFifoWriter {
public:
    explicit TFifoWriter(const QString& path) : m_path(QFile::encodeName(path)) {
        m_thread = std::thread([this] {
            while (!m_stop) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ++opened;
                    ::close(fd);
                }
                ::usleep(2000);
            }
        });
    }
    ~TFifoWriter() {
        m_stop = true;
        m_thread.join();
    }
    std::atomic<int> opened{0};

private:
    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Runs a step that must return at once; should it block in opening a FIFO
// for writing, the watchdog opens the FIFO for reading after a generous
// bound, which lets the open return, and reports that it had to. The
// reading end stays open until the watchdog is destroyed, so that a writer
// let through this way never writes into a pipe without a reader.
class TFifoWatchdog {
public:
    TFifoWatchdog(const QString& fifo, std::chrono::seconds bound) {
        m_thread = std::thread([this, name = QFile::encodeName(fifo), bound] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_done.wait_for(lock, bound, [this] { return m_finished; })) return;
            m_reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
            m_fired = true;
        });
    }
    // The step has returned; true when the watchdog had to let it go.
    bool Finish() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        if (m_thread.joinable()) m_thread.join();
        return m_fired;
    }
    ~TFifoWatchdog() {
        Finish();
        if (m_reader >= 0) ::close(m_reader);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_fired = false;
    int m_reader = -1;
    std::thread m_thread;
};
