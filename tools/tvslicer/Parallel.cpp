#include "Parallel.h"

#include <deque>
#include <system_error>

namespace tvslicer {
namespace {

// The threads kept for the run, all at the nice the program was started with: a thread lowered
// under the one that writes would give its core to any other program's work, and each waits for
// the work before it anyway.
class ThreadPool {
public:
    void runAlongside(unsigned helpers, const std::function<void()>& run) {
        Job job{&run};
        {
            std::unique_lock<std::mutex> lock(mutex_);
            for (unsigned h = 0; h < helpers; ++h) queue_.push_back(&job);
            // A thread the system refuses only leaves more of the work to the others.
            try {
                while (idle_ + starting_ < queue_.size()) {
                    std::thread(&ThreadPool::serve, this).detach();
                    ++starting_;
                }
            } catch (const std::system_error&) {
            }
        }
        wake_.notify_all();
        run();
        std::unique_lock<std::mutex> lock(mutex_);
        for (auto at = queue_.begin(); at != queue_.end();) at = *at == &job ? queue_.erase(at) : at + 1;
        done_.wait(lock, [&] { return job.running == 0; });
    }

private:
    struct Job {
        const std::function<void()>* run;
        unsigned running = 0;
    };

    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        --starting_;
        for (;;) {
            ++idle_;
            wake_.wait(lock, [&] { return !queue_.empty(); });
            --idle_;
            Job& job = *queue_.front();
            queue_.pop_front();
            ++job.running;
            lock.unlock();
            (*job.run)();
            lock.lock();
            if (--job.running == 0) done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Job*> queue_;  // a job once for each of its calls no thread has taken yet
    size_t idle_ = 0, starting_ = 0;
};

}  // namespace

void runAlongside(unsigned helpers, const std::function<void()>& run) {
    // Kept to the end of the process: a thread waiting for work holds nothing, and one still running
    // when the program ends belongs to a caller that has not returned.
    static auto* const pool = new ThreadPool;
    pool->runAlongside(helpers, run);
}

}  // namespace tvslicer
