#include "host/capture_writer.h"

#include <algorithm>
#include <utility>

namespace host {

namespace {

// Enough to keep every worker busy through the unevenness of the run's
// frames, few enough that the pictures waiting take a few megabytes.
constexpr size_t QueuedPerWorker = 2;
constexpr int MaxWorkers = 8;

}  // namespace

int CaptureWriter::DefaultWorkers() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 0;
#else
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(processors - 1, 1, MaxWorkers);
#endif
}

CaptureWriter::CaptureWriter(int workers) : queueLimit_(QueuedPerWorker * static_cast<size_t>(std::max(workers, 1))) {
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
}

CaptureWriter::~CaptureWriter() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    jobCame_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void CaptureWriter::WriteIndexedPng(std::string path, int width, int height, std::vector<uint8_t> pixels,
                                    const std::array<uint8_t, 768>& palette) {
    Queue([path = std::move(path), width, height, pixels = std::move(pixels), palette](std::string& error) {
        return host::WriteIndexedPng(path, width, height, pixels, palette, &error);
    });
}

void CaptureWriter::WriteRgbPng(std::string path, int width, int height, std::vector<RgbPixel> pixels) {
    Queue([path = std::move(path), width, height, pixels = std::move(pixels)](std::string& error) {
        return host::WriteRgbPng(path, width, height, pixels, &error);
    });
}

void CaptureWriter::Queue(Write write) {
    std::unique_lock lock(mutex_);
    const uint64_t number = given_++;
    if (workers_.empty()) {
        if (failed_) return;
        std::string error;
        if (!write(error)) Fail(number, std::move(error));
        return;
    }
    jobDone_.wait(lock, [&] { return queue_.size() < queueLimit_ || failed_; });
    if (failed_) return;
    queue_.push_back(Job{number, std::move(write)});
    jobCame_.notify_one();
}

void CaptureWriter::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        jobCame_.wait(lock, [&] { return !queue_.empty() || closing_; });
        if (queue_.empty()) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        writing_.insert(job.number);
        jobDone_.notify_all();  // room in the queue
        lock.unlock();
        std::string error;
        const bool written = job.write(error);
        job.write = nullptr;  // the picture's memory goes back before the lock is taken
        lock.lock();
        writing_.erase(job.number);
        if (!written) Fail(job.number, std::move(error));
        jobDone_.notify_all();
    }
}

void CaptureWriter::Fail(uint64_t number, std::string message) {
    if (failed_ && failed_->number < number) return;
    failed_ = Failed{number, std::move(message)};
    queue_.clear();  // all given after it
}

std::optional<std::string> CaptureWriter::Failure() {
    std::unique_lock lock(mutex_);
    if (!failed_) return std::nullopt;
    // One given before it may still fail, and that one is the first failure.
    // Those are few and under way; waiting for them, rather than asking again
    // at a later frame, keeps the run from racing on with nothing queued.
    jobDone_.wait(lock, [&] { return writing_.empty() || *writing_.begin() > failed_->number; });
    return failed_->message;
}

void CaptureWriter::Finish() {
    std::unique_lock lock(mutex_);
    jobDone_.wait(lock, [&] { return queue_.empty() && writing_.empty(); });
}

}  // namespace host
