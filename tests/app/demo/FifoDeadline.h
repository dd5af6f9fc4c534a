// A FIFO, and a deadline for the code under test to be done with it. Past the deadline the FIFO's other end is
// opened, which releases an open or a write that would otherwise wait for ever, and the deadline counts as missed.
#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace nivlet::test {

inline bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

class FifoDeadline {
public:
    // What the code under test does with the FIFO; the deadline plays the other part.
    enum class Use { reads, writes };

    FifoDeadline(const QString& path, Use use, std::chrono::milliseconds deadline = std::chrono::seconds(1))
        : m_path(QFile::encodeName(path))
        , m_thread([this, use, deadline] { watch(use, deadline); })
    {
    }
    FifoDeadline(const FifoDeadline&) = delete;
    FifoDeadline& operator=(const FifoDeadline&) = delete;
    ~FifoDeadline()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    bool missed() const { return m_missed; }

private:
    void watch(Use use, std::chrono::milliseconds deadline)
    {
        std::unique_lock lock(m_mutex);
        if (m_changed.wait_for(lock, deadline, [this] { return m_done; })) {
            return;
        }
        m_missed = true;
        lock.unlock();
        // Opened without blocking: a reader or writer already waiting on the FIFO is counted, so the open succeeds.
        if (use == Use::reads) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd); // the reader sees the end of the file
            }
            return;
        }
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        char buffer[4096];
        for (;;) { // until the writer closes, or the test is done
            pollfd ready { .fd = fd, .events = POLLIN, .revents = 0 };
            ::poll(&ready, 1, 50);
            if (::read(fd, buffer, sizeof buffer) == 0) {
                break;
            }
            const std::lock_guard doneLock(m_mutex);
            if (m_done) {
                break;
            }
        }
        ::close(fd);
    }

    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    std::atomic<bool> m_missed = false;
    std::thread m_thread;
};

} // namespace nivlet::test
