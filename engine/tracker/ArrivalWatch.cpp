#include "engine/tracker/ArrivalWatch.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace engine {

ArrivalWatch::ArrivalWatch(int descriptor, std::function<void()> arrived)
    : descriptor_(descriptor), arrived_(std::move(arrived)) {
    // Without its stop pipe it cannot be stopped from a poll, so it does not watch at all.
    if (descriptor_ < 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) return;
    thread_ = std::thread([this] { Watch(); });
}

ArrivalWatch::~ArrivalWatch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    rearmed_.notify_all();
    if (stopPipe_[1] >= 0) {
        const char stop = 0;
        while (write(stopPipe_[1], &stop, 1) < 0 && errno == EINTR) {
        }
    }
    if (thread_.joinable()) thread_.join();
    for (int fd : stopPipe_)
        if (fd >= 0) close(fd);
}

void ArrivalWatch::Rearm() {
    {
        std::lock_guard lock(mutex_);
        armed_ = true;
    }
    rearmed_.notify_one();
}

void ArrivalWatch::Watch() {
    for (;;) {
        {
            // Disarmed before the poll: a read (and its Rearm) while the poll waits arms it again.
            std::unique_lock lock(mutex_);
            rearmed_.wait(lock, [this] { return armed_ || stopping_; });
            if (stopping_) return;
            armed_ = false;
        }
        pollfd watched[2] = {{descriptor_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        const int ready = poll(watched, 2, -1);
        if (ready < 0 && errno != EINTR) return;
        if (watched[1].revents || (watched[0].revents & (POLLERR | POLLNVAL))) return;
        if (ready > 0 && (watched[0].revents & POLLIN)) {
            arrived_();
        } else {
            Rearm();
        }
    }
}

}  // namespace engine
