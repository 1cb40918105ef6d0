#pragma once

// The pixels of one native window and their way to the server: a shared-memory segment that the
// server reads itself (MIT-SHM) where it can, else ordinary memory sent through the connection.
// Used under the display's lock.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <vector>

namespace platform::x11 {

class WindowPixels {
public:
    enum class Sharing {
        Unshared, // ordinary memory
        Checked, // shared if the server attaches the segment, which takes a round trip to learn
        Trusted, // shared, without waiting: this server attached a segment of this process before
    };

    // Zeroed pixels, 32 bits each. Zeroing happens here only: nothing is sent until Put.
    WindowPixels(::Display* connection, int width, int height, Sharing sharing);
    ~WindowPixels();
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;

    unsigned char* Data() const { return m_data; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return m_width * 4; }
    bool Shared() const { return m_image != nullptr; }

    // Sends a rectangle, clipped to the pixels, to the same place of a drawable of the given depth.
    void Put(Drawable target, GC gc, int depth, int x, int y, int width, int height) const;

private:
    bool AttachSegment(bool check);

    ::Display* m_x;
    int m_width;
    int m_height;
    unsigned char* m_data = nullptr;
    std::vector<unsigned char> m_memory;
    XShmSegmentInfo m_segment {};
    XImage* m_image = nullptr;
};

}
