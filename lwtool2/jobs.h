// Work split into jobs run on a few threads, for the passes over large objects and rigs.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace lw {

// The threads a large pass runs on: by default four at most, where a read's memory bandwidth
// stops growing.
inline unsigned jobThreads(unsigned most = 4) {
    return std::max(1u, std::min(most, std::thread::hardware_concurrency()));
}

// Runs job(0) to job(n - 1), each once, on up to `threads` threads, the caller's among them; a
// thread that cannot be started leaves its share to the others. False when a job is; the first
// exception a job raises is raised again here once every thread has stopped.
template <class Job>
bool runJobs(std::size_t n, unsigned threads, Job job) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ok{true};
    std::mutex errorLock;
    std::exception_ptr error;
    const auto work = [&] {
        for (std::size_t i; ok && (i = next++) < n;) {
            try {
                if (!job(i))
                    ok = false;
            } catch (...) {
                const std::lock_guard<std::mutex> hold(errorLock);
                if (!error)
                    error = std::current_exception();
                ok = false;
            }
        }
    };
    std::vector<std::thread> helpers;
    try {
        for (unsigned k = 1; k < threads && k < n; ++k)
            helpers.emplace_back(work);
    } catch (const std::exception &) {
        // no more threads: those started and this one share the jobs
    }
    work();
    for (std::thread &helper : helpers)
        helper.join();
    if (error)
        std::rethrow_exception(error);
    return ok;
}

// Where the workers of runTogether wait for one another between the steps of their work.
class Barrier {
public:
    explicit Barrier(unsigned workers = 1) : workers_(workers) {}
    void setWorkers(unsigned workers) { workers_ = workers; }
    // Returns once every worker has arrived; the last to arrive runs `last` first, alone, so
    // that a step between two parallel ones needs no thread of its own. The steps are short,
    // so a waiting worker spins (yielding) rather than sleeps: waking a sleeping thread costs
    // more than most steps.
    template <class Last>
    void wait(Last &&last) {
        const unsigned generation = generation_.load(std::memory_order_acquire);
        if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == workers_) {
            last();
            arrived_.store(0, std::memory_order_relaxed);
            generation_.fetch_add(1, std::memory_order_release);
            return;
        }
        while (generation_.load(std::memory_order_acquire) == generation)
            std::this_thread::yield();
    }
    void wait() {
        wait([] {});
    }

private:
    unsigned workers_;
    std::atomic<unsigned> arrived_{0};
    std::atomic<unsigned> generation_{0};
};

// Runs work(worker, workers, barrier) on `threads` threads at once, the caller's among them,
// worker from 0 to workers - 1: fewer workers when a thread cannot be started, so that a
// worker waiting at the barrier never waits for one that has no thread. The work must catch
// its own exceptions (one thrown would leave the others waiting at the barrier) and reach
// every wait the others reach.
template <class Work>
void runTogether(unsigned threads, Work work) {
    std::atomic<unsigned> workers{0}; // 0 until every thread that could be started is
    Barrier barrier;
    const auto run = [&](unsigned worker) {
        unsigned count;
        while ((count = workers.load(std::memory_order_acquire)) == 0)
            std::this_thread::yield();
        work(worker, count, barrier);
    };
    std::vector<std::thread> helpers;
    try {
        for (unsigned k = 1; k < threads; ++k)
            helpers.emplace_back(run, k);
    } catch (const std::exception &) {
        // no more threads: fewer workers
    }
    const unsigned count = unsigned(helpers.size()) + 1;
    barrier.setWorkers(count);
    workers.store(count, std::memory_order_release);
    run(0);
    for (std::thread &helper : helpers)
        helper.join();
}

} // namespace lw
