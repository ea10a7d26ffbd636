#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

// Watches a descriptor on a thread of its own and calls `arrived` there when it turns readable,
// then waits for Rearm (the reader has read) before watching again, so that one arrival makes one
// call however long the reader takes to come. Stops and joins when destroyed.
class ArrivalWatch {
public:
    ArrivalWatch(int descriptor, std::function<void()> arrived);
    ~ArrivalWatch();
    ArrivalWatch(const ArrivalWatch&) = delete;
    ArrivalWatch& operator=(const ArrivalWatch&) = delete;

    // Called by the reader after each read: what arrives from now on is called for again.
    void Rearm();

private:
    void Watch();

    int descriptor_;
    std::function<void()> arrived_;
    int stopPipe_[2] = {-1, -1};
    std::mutex mutex_;
    std::condition_variable rearmed_;
    bool armed_ = true;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
