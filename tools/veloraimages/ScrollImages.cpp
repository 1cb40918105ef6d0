// Writes the two default scroll-bar images: the horizontal thumb strip (22 × 20, four rows of
// 5 pixels: unused, normal, pointer over, dragging) and the vertical strip (12 × 72, three
// columns of 4 pixels, one per thumb state).
#include <cairo.h>

#include <cstdio>

namespace {

struct Shade {
    double red, green, blue, alpha;
};

// Indexed by thumb state in the order normal, pointer over, dragging; each is lighter and more
// opaque than the one before.
constexpr Shade STATES[] = {
    { 0.55, 0.58, 0.62, 0.85 },
    { 0.72, 0.76, 0.82, 0.95 },
    { 0.90, 0.93, 0.97, 1.00 },
};

void RoundedBar(cairo_t* cairo, double x, double y, double width, double height, const Shade& shade)
{
    // Half the shorter side turns the short ends into half circles: a bar of 21 x 4 gets radius 2.
    double radius = (width < height ? width : height) / 2.0;
    // Starts without a current point, so the first arc is not joined to anything by a line. The
    // arcs then run clockwise from the top right, and Cairo adds the straight sides between them.
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x + width - radius, y + radius, radius, -1.5708, 0);
    cairo_arc(cairo, x + width - radius, y + height - radius, radius, 0, 1.5708);
    cairo_arc(cairo, x + radius, y + height - radius, radius, 1.5708, 3.14159);
    cairo_arc(cairo, x + radius, y + radius, radius, 3.14159, 4.71239);
    cairo_close_path(cairo);
    cairo_set_source_rgba(cairo, shade.red, shade.green, shade.blue, shade.alpha);
    cairo_fill(cairo);
}

bool Write(const char* path, int width, int height, bool horizontal)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    for (int state = 0; state < 3; ++state) {
        // The + 1 skips the unused top row: the bars start at y 5.5, 10.5 and 15.5, and the last
        // ends at 19.5 of 20. The vertical strip has no unused column, so its bars start at x 0.5,
        // 4.5 and 8.5.
        if (horizontal)
            RoundedBar(cairo, 0.5, 5.0 * (state + 1) + 0.5, width - 1.0, 4.0, STATES[state]);
        else
            RoundedBar(cairo, 4.0 * state + 0.5, 0.5, 3.0, height - 1.0, STATES[state]);
    }
    cairo_destroy(cairo);
    bool written = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <horizontal.png> <vertical.png>\n", argv[0]);
        return 2;
    }
    // If the first image fails, the second is not attempted.
    return Write(argv[1], 22, 20, true) && Write(argv[2], 12, 72, false) ? 0 : 1;
}
