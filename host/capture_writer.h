// PNG files written by threads of their own while the run goes on. A file's
// bytes depend on its picture alone, so they are the same whatever the
// threads' timing; each appears under its name only once it is complete. At
// most a few pictures wait: a write waits while the queue is full. After a
// failure nothing more is written, and the failure reported is that of the
// earliest picture given that failed.
#pragma once
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/png_writer.h"

namespace host {

class CaptureWriter {
public:
    // One thread per worker; with none, each write is done before its call returns.
    explicit CaptureWriter(int workers = DefaultWorkers());
    ~CaptureWriter();  // waits for every picture given
    CaptureWriter(const CaptureWriter&) = delete;
    CaptureWriter& operator=(const CaptureWriter&) = delete;

    // As host::WriteIndexedPng and host::WriteRgbPng, queued.
    void WriteIndexedPng(std::string path, int width, int height, std::vector<uint8_t> pixels,
                         const std::array<uint8_t, 768>& palette);
    void WriteRgbPng(std::string path, int width, int height, std::vector<RgbPixel> pixels);

    // Writes one file; false, with the reason in `error`, when it fails.
    using Write = std::function<bool(std::string& error)>;
    // Any other file, in turn with the pictures, under the same rules.
    void Queue(Write write);

    // Why a file could not be written, or nothing while none has failed.
    // After a failure it waits until every picture given before that one is
    // written, since one of them may fail too and be the first failure.
    std::optional<std::string> Failure();
    // Waits until every picture given is written or, after a failure, dropped.
    void Finish();

    // As many as this machine's other processors, up to a handful; none where
    // the build has no threads.
    static int DefaultWorkers();

private:
    struct Job {
        uint64_t number;  // in the order given
        Write write;
    };
    struct Failed {
        uint64_t number;
        std::string message;
    };

    void Work();
    void Fail(uint64_t number, std::string message);  // with mutex_ held

    std::mutex mutex_;
    std::condition_variable jobCame_;  // or the writer is closing
    std::condition_variable jobDone_;  // or one left the queue
    std::deque<Job> queue_;
    size_t queueLimit_;
    std::set<uint64_t> writing_;  // numbers of the jobs under way
    uint64_t given_ = 0;
    std::optional<Failed> failed_;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace host
