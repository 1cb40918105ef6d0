#pragma once

// Watches the desktop from a connection of its own and records each place where a top-level window showed, from
// the moment the server maps it: a window mapped in one place and moved at once is seen in both, however briefly
// it stood in the first.
#include "app/e2e/Geometry.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct _XDisplay;
union _XEvent;

namespace e2e {

class PlaceWatch {
public:
    explicit PlaceWatch(const std::string& displayName);
    ~PlaceWatch();
    PlaceWatch(const PlaceWatch&) = delete;
    PlaceWatch& operator=(const PlaceWatch&) = delete;

    bool Ready() const { return m_connection != nullptr; }
    // The screen rectangles where the window of that name (its WM_NAME, or that of the client a window manager's
    // frame holds) showed since the last call for it, in their order; the server's events up to this call are in.
    std::vector<Rect> Take(const std::string& name);

private:
    struct TopLevel {
        Rect rect;
        bool mapped = false;
        std::string name;
    };

    void Watch();
    void Handle(const _XEvent& event);
    void Track(unsigned long window);
    // The first WM_NAME in the window or below it.
    std::string NameUnder(unsigned long window);
    void Seen(const TopLevel& window);

    _XDisplay* m_connection = nullptr;
    int m_stopRead = -1;
    int m_stopWrite = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<unsigned long, TopLevel> m_windows;
    std::map<std::string, std::vector<Rect>> m_places;
    // Asked by Take: the watch answers once it has read the events the server sent before the question.
    unsigned long m_asked = 0;
    unsigned long m_answered = 0;
    std::condition_variable m_answer;
};

}
