// A FIFO, and its other end played while the code under test runs, so that a fault fails the test rather than hanging
// it. A reader that opens the FIFO is handed the partner's offer and the end of the file; what a writer puts in is
// noticed.
#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace nivlet::test {

inline bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

class FifoPartner {
public:
    // What the code under test might do with the FIFO; the partner plays the other part.
    enum class Use { reads, writes };

    FifoPartner(const QString& path, Use use, QByteArray offer = {})
        : m_path(QFile::encodeName(path))
        , m_offer(std::move(offer))
        // A writer finds its reader at once, so an open that waits for one is not what is noticed: its bytes are.
        , m_reader(use == Use::writes ? ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1)
        , m_thread([this, use] { watch(use); })
    {
    }
    FifoPartner(const FifoPartner&) = delete;
    FifoPartner& operator=(const FifoPartner&) = delete;
    ~FifoPartner()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
        if (m_reader >= 0) {
            ::close(m_reader);
        }
    }

    // The code under test wrote into the FIFO.
    bool used() const { return m_used; }

private:
    void watch(Use use)
    {
        // A reader that lets go between this open and the write would end the whole test by SIGPIPE; blocked, the
        // write only fails with EPIPE.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        for (;;) {
            if (use == Use::reads) {
                // Opening to write without waiting succeeds only while a reader has the FIFO open, or waits in its
                // open. Whether that reader reads is told by what it makes of the offer: a reader that opens without
                // waiting and then refuses the FIFO takes nothing, however long it held it open.
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    [[maybe_unused]] const ssize_t written = ::write(fd, m_offer.constData(), m_offer.size());
                    ::close(fd);
                }
            } else {
                char buffer[4096];
                while (::read(m_reader, buffer, sizeof buffer) > 0) { // drained, so a writer never waits
                    m_used = true;
                }
            }
            std::unique_lock lock(m_mutex);
            if (m_changed.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_done; })) {
                return;
            }
        }
    }

    QByteArray m_path;
    QByteArray m_offer;
    int m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    std::atomic<bool> m_used = false;
    std::thread m_thread;
};

} // namespace nivlet::test
