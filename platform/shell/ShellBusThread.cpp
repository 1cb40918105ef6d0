/*
 * Runs one detached thread with a GLib main context of its own and lets other threads execute
 * calls on it synchronously. Get starts the thread on first use; Run hands a Job on the caller's
 * stack to the loop and blocks until it has been executed.
 */
#include "platform/shell/ShellBusThread.h"

#include <condition_variable>
#include <mutex>

namespace platform {

namespace {

    struct Job {
        const std::function<void()>* call;
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
    };

}

ShellBusThread& ShellBusThread::Get()
{
    // Never destroyed: the bus may call exported objects until the process ends.
    static ShellBusThread* thread = new ShellBusThread;
    return *thread;
}

ShellBusThread::ShellBusThread()
    : m_context(g_main_context_new())
{
    std::thread thread([context = m_context] {
        // GDBus delivers callbacks to the context that is thread-default where they are
        // registered, so whatever is registered through Run is called back here.
        g_main_context_push_thread_default(context);
        GMainLoop* loop = g_main_loop_new(context, FALSE);
        g_main_loop_run(loop);
    });
    m_threadId = thread.get_id();
    thread.detach();
}

void ShellBusThread::Run(const std::function<void()>& call)
{
    if (std::this_thread::get_id() == m_threadId) {
        call();
        return;
    }
    Job job;
    job.call = &call;
    g_main_context_invoke(
        m_context,
        [](gpointer data) -> gboolean {
            auto* job = static_cast<Job*>(data);
            (*job->call)();
            // Notifying under the lock keeps the waiter, whose stack holds the job, from returning
            // while the job is still in use.
            std::lock_guard guard(job->mutex);
            job->done = true;
            job->finished.notify_all();
            return G_SOURCE_REMOVE;
        },
        &job);
    std::unique_lock guard(job.mutex);
    job.finished.wait(guard, [&job] { return job.done; });
}

}
