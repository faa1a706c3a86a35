// Runs a piece of a test on a thread with a small stack.  Code whose
// recursion grows with its input (a walk over a chain of many thousand terms)
// overflows such a stack at once instead of passing by luck on a big one.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <stdexcept>

namespace filtertest {

// Runs body on a new thread whose stack holds bytes, and waits for it.  An
// exception leaving body is raised again in the caller.  The default leaves
// room for a sanitizer's larger frames, yet a walk that recursed once per
// term of a chain of 100000 would need several megabytes.
inline void runOnSmallStack(const std::function<void()> &body, size_t bytes = 512 * 1024)
{
    struct Job {
        const std::function<void()> *body;
        std::exception_ptr error;
    } job{&body, nullptr};
    auto run = [](void *context) -> void * {
        auto *job = static_cast<Job *>(context);
        try {
            (*job->body)();
        } catch (...) {
            job->error = std::current_exception();
        }
        return nullptr;
    };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    const int created = pthread_create(&thread, &attributes, run, &job);
    pthread_attr_destroy(&attributes);
    if (created != 0)
        throw std::runtime_error("no thread for the small stack");
    pthread_join(thread, nullptr);
    if (job.error)
        std::rethrow_exception(job.error);
}

} // namespace filtertest
