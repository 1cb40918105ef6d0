#include "platform/display/x11/WindowPixels.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <xcb/shm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>

namespace platform::x11 {

WindowPixels::WindowPixels(::Display* connection, int width, int height, Sharing sharing)
    : m_x(connection)
    , m_width(std::max(0, width))
    , m_height(std::max(0, height))
{
    if (m_width == 0 || m_height == 0)
        return;
    if (sharing == Sharing::Unshared || !AttachSegment(sharing == Sharing::Checked)) {
        m_memory.assign(static_cast<size_t>(m_width) * m_height * 4, 0);
        m_data = m_memory.data();
    }
}

WindowPixels::~WindowPixels()
{
    if (!m_image)
        return;
    // Puts still queued are read before the server detaches; our own mapping can go at once.
    XShmDetach(m_x, &m_segment);
    m_image->data = nullptr;
    XDestroyImage(m_image);
    shmdt(m_segment.shmaddr);
}

bool WindowPixels::AttachSegment(bool check)
{
    XImage* image = XShmCreateImage(m_x, DefaultVisual(m_x, DefaultScreen(m_x)), 24, ZPixmap, nullptr, &m_segment,
        static_cast<unsigned>(m_width), static_cast<unsigned>(m_height));
    if (!image)
        return false;
    if (image->bits_per_pixel != 32 || image->bytes_per_line != m_width * 4) {
        XDestroyImage(image);
        return false;
    }
    size_t size = static_cast<size_t>(m_width) * m_height * 4;
    int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) {
        XDestroyImage(image);
        return false;
    }
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        XDestroyImage(image);
        return false;
    }
    // The attach is checked through XCB: a server on another machine, or in another namespace,
    // refuses it, and an Xlib error handler would be global to the process.
    xcb_connection_t* xcb = XGetXCBConnection(m_x);
    xcb_shm_seg_t segment = xcb_generate_id(xcb);
    xcb_generic_error_t* error = nullptr;
    if (check)
        error = xcb_request_check(xcb, xcb_shm_attach_checked(xcb, segment, id, 0));
    else
        xcb_shm_attach(xcb, segment, id, 0);
    // The segment lives on while either side has it attached; Linux lets the server attach a
    // segment that is already marked for removal.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(address);
        XDestroyImage(image);
        return false;
    }
    m_segment.shmseg = segment;
    m_segment.shmid = id;
    m_segment.shmaddr = static_cast<char*>(address);
    m_segment.readOnly = True;
    image->data = m_segment.shmaddr;
    m_image = image;
    m_data = reinterpret_cast<unsigned char*>(address);
    return true;
}

void WindowPixels::Put(Drawable target, GC gc, int depth, int x, int y, int width, int height) const
{
    x = std::max(0, x);
    y = std::max(0, y);
    width = std::min(width, m_width - x);
    height = std::min(height, m_height - y);
    if (width <= 0 || height <= 0)
        return;
    if (m_image) {
        // Both depths the display uses keep 32 bits a pixel, so one image serves either.
        m_image->depth = depth;
        XShmPutImage(
            m_x, target, gc, m_image, x, y, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), False);
        return;
    }
    XImage image {};
    image.width = m_width;
    image.height = m_height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(m_data);
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = depth;
    image.bytes_per_line = m_width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    if (!XInitImage(&image))
        return;
    XPutImage(m_x, target, gc, &image, x, y, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

}
