/*
 * Paints the strip of frames of one image, left to right, with the painter registered for the
 * image's kind. PaintImage wraps each frame in a Frame, which gives the painter its place in the
 * strip and shortcuts to the image's options. Most looks depend on the frame index, either
 * directly or through the FrameState made from it. Painters return false with an error text to
 * stop the image. Unknown colours do not stop it: they collect in the description, where the
 * caller has to ask for them.
 */
#include "tools/skingen/SkinPainters.h"

#include "tools/skingen/FrameState.h"
#include "tools/skingen/Glyphs.h"
#include "tools/skingen/MousePicture.h"
#include "tools/skingen/Shapes.h"
#include "tools/skingen/TextMarks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// What a painter needs for one frame. The skin and image are references and the context is a plain
// pointer, so a Frame must not outlive the PaintImage call that made it.
struct Frame {
    const SkinDescription& skin;
    const ImageSpec& image;
    cairo_t* cr;
    int index;
    // Left edge of the frame within the strip. The context is not shifted, so painters add this to
    // their horizontal positions, while the top is always 0.
    double x;
    double width;
    double height;

    Rgba Color(const std::string& key, const std::string& fallback) const
    {
        return skin.OptionColor(image, key, fallback);
    }
    double Number(const std::string& key, double fallback) const { return skin.OptionNumber(image, key, fallback); }
    std::string Text(const std::string& key, const std::string& fallback = {}) const
    {
        return skin.Option(image, key, fallback);
    }
    FrameState State() const { return FrameState::Of(index); }
};

using Painter = std::function<bool(const Frame&, std::string&)>;

// Symbol colour of a state: dim at rest, bright under the pointer, the accent when pressed.
Rgba StateInk(const Frame& f)
{
    // Each state has its own option key, so an image can change one ink and leave the others to
    // the palette.
    switch (f.State().state) {
    case FrameState::Hover:
        return f.Color("ink_hover", "text");
    case FrameState::Pressed:
        return f.Color("ink_pressed", "accent");
    case FrameState::Disabled:
        return f.Color("ink_disabled", "faint");
    default:
        return f.Color("ink", "dim");
    }
}

bool PaintPanel(const Frame& f, std::string&)
{
    double radius = f.Number("radius", 8);
    Rgba fill = f.Color("fill", "panel");
    Rgba edge = f.Color("edge", "edge");
    // The explicit zero alpha makes this pass fill only. The edge is drawn at the very end, so the
    // header band cannot cover it.
    FillRoundedRect(f.cr, f.x, 0, f.width, f.height, radius, fill, { 0, 0, 0, 0 });
    double header = f.Number("header", 0);
    if (header > 0) {
        // The clip makes the square header band follow the panel's rounded corners. The restore
        // lifts it again before the marks are drawn.
        cairo_save(f.cr);
        RoundedRect(f.cr, f.x, 0, f.width, f.height, radius);
        cairo_clip(f.cr);
        SetColor(f.cr, f.Color("headerfill", "panel_hi"));
        cairo_rectangle(f.cr, f.x, 0, f.width, header);
        cairo_fill(f.cr);
        SetColor(f.cr, f.Color("divider", "edge"));
        // The divider takes the last pixel row of the header: with a header of 30 it covers 29 to
        // 30.
        cairo_rectangle(f.cr, f.x, header - 1, f.width, 1);
        cairo_fill(f.cr);
        cairo_restore(f.cr);
    }
    // The tick is 18 high, hence the 9 taken off the middle: in a header of 30 it runs from 6 to
    // 24. Without a header it is centred on the whole height.
    if (f.Text("mark") == "1") {
        // The accent tick at the start of a header or caption.
        double top = header > 0 ? header / 2 - 9 : f.height / 2 - 9;
        SetColor(f.cr, f.Color("markcolor", "accent"));
        RoundedRect(f.cr, f.x + 3, top, 3, 18, 1.5);
        cairo_fill(f.cr);
    }
    if (f.Text("topline") == "1") {
        SetColor(f.cr, f.Color("markcolor", "accent"));
        // Starts and ends one radius in, clear of the rounded corners: a width of 200 with radius
        // 8 gives a line from 8 to 192.
        cairo_rectangle(f.cr, f.x + radius, 0, f.width - 2 * radius, 2);
        cairo_fill(f.cr);
    }
    if (edge.a > 0)
        FillRoundedRect(f.cr, f.x, 0, f.width, f.height, radius, { 0, 0, 0, 0 }, edge);
    return true;
}

// One rounded shape across the whole strip: the control stretches all frames together.
bool PaintPill(const Frame& f, std::string&)
{
    // Frame 0 draws for the whole strip, so the later frames have nothing to do. This relies on
    // PaintImage not clipping this kind.
    if (f.index > 0)
        return true;
    // Four frames of 20 give 80, drawn 79 wide from 0.5. The radius passed is slightly more than
    // half the drawn height; RoundedRect trims it to round ends.
    double total = f.width * f.image.frames;
    FillRoundedRect(
        f.cr, 0.5, 0.5, total - 1, f.height - 1, f.height / 2, f.Color("fill", "field"), f.Color("edge", "accent/0.6"));
    return true;
}

bool PaintButton(const Frame& f, std::string& error)
{
    double radius = f.Number("radius", 5);
    bool outline = f.Text("style") == "outline";
    FrameState state = f.State();
    // An outline button is transparent at rest and gets only a faint tint under the pointer,
    // unless the image sets its own fills.
    Rgba fill = f.Color("fill", outline ? "#00000000" : "button");
    Rgba edge = f.Color("edge", "edge");
    switch (state.state) {
    case FrameState::Hover:
        fill = f.Color("fill_hover", outline ? "accent/0.12" : "button_hover");
        edge = f.Color("edge_hover", "accent/0.8");
        break;
    case FrameState::Pressed:
        fill = f.Color("fill_pressed", "accent");
        edge = f.Color("edge_pressed", "accent");
        break;
    case FrameState::Disabled:
        // Disabled has no colours of its own: it fades the resting ones, so an opaque edge ends at
        // alpha 0.45.
        fill = fill.WithAlpha(fill.a * 0.45);
        edge = edge.WithAlpha(edge.a * 0.45);
        break;
    default:
        break;
    }
    FillRoundedRect(f.cr, f.x, 0, f.width, f.height, radius, fill, edge);
    std::string glyph = f.Text("glyph");
    // A button without a symbol is valid. PaintGlyphButton has no such exit and hands even an
    // empty name to DrawGlyph.
    if (glyph.empty())
        return true;
    // A 40 x 30 button gets a symbol of 30 * 0.6 = 18, placed 11 from the left and 6 from the top.
    double size = f.Number("glyphsize", std::min(f.width, f.height) * 0.6);
    // The pressed fill defaults to the accent, as does the pressed ink of StateInk, so the symbol
    // would vanish; hence the other fallback here.
    Rgba ink = state.state == FrameState::Pressed ? f.Color("ink_pressed", "on_accent") : StateInk(f);
    if (!DrawGlyph(f.cr, glyph, f.x + (f.width - size) / 2, (f.height - size) / 2, size, size, ink)) {
        error = "unknown glyph " + glyph;
        return false;
    }
    return true;
}

// A bare symbol with a soft plate behind it under the pointer.
bool PaintGlyphButton(const Frame& f, std::string& error)
{
    FrameState state = f.State();
    double radius = f.Number("radius", 4);
    if (state.state == FrameState::Hover)
        FillRoundedRect(f.cr, f.x, 0, f.width, f.height, radius, f.Color("plate_hover", "text/0.10"), {});
    if (state.state == FrameState::Pressed)
        FillRoundedRect(f.cr, f.x, 0, f.width, f.height, radius, f.Color("plate_pressed", "accent/0.22"), {});
    double size = f.Number("glyphsize", std::min(f.width, f.height) * 0.6);
    std::string glyph = f.Text("glyph");
    if (!DrawGlyph(f.cr, glyph, f.x + (f.width - size) / 2, (f.height - size) / 2, size, size, StateInk(f))) {
        error = "unknown glyph " + glyph;
        return false;
    }
    return true;
}

bool PaintCheck(const Frame& f, std::string&)
{
    FrameState state = f.State();
    bool round = f.Text("shape") == "circle";
    // Leaves at least one pixel on each side: a 20 x 20 frame gives a box of 18 at offset 1.
    double size = std::min(f.width, f.height) - 2;
    double left = f.x + (f.width - size) / 2;
    double top = (f.height - size) / 2;
    double radius = round ? size / 2 : f.Number("radius", 3);
    Rgba edge = state.state == FrameState::Hover || state.state == FrameState::Pressed ? f.Color("edge_hover", "accent")
                                                                                       : f.Color("edge", "dim");
    Rgba fill = f.Color("fill", "field");
    // The order matters: checked replaces the hover edge, and disabled then fades whichever
    // colours were chosen. A checked circle keeps its plain fill so that the dot stands out.
    if (state.checked) {
        fill = round ? fill : f.Color("fill_checked", "accent");
        edge = f.Color("edge_checked", "accent");
    }
    if (state.state == FrameState::Disabled) {
        fill = fill.WithAlpha(fill.a * 0.4);
        edge = edge.WithAlpha(edge.a * 0.4);
    }
    FillRoundedRect(f.cr, left, top, size, size, radius, fill, edge, round ? 1.5 : 1.0);
    if (!state.checked)
        return true;
    // For circles this ink is used only by the disabled dot; the enabled dot has its own key.
    Rgba ink = state.state == FrameState::Disabled ? f.Color("ink_disabled", "faint") : f.Color("ink", "on_accent");
    if (round) {
        SetColor(f.cr, state.state == FrameState::Disabled ? ink : f.Color("dot", "accent"));
        // The dot stays 4 inside the circle: a size of 18 gives a radius of 5.
        cairo_arc(f.cr, left + size / 2, top + size / 2, size / 2 - 4, 0, 2 * M_PI);
        cairo_fill(f.cr);
        return true;
    }
    SetColor(f.cr, ink);
    cairo_set_line_width(f.cr, 2);
    cairo_set_line_cap(f.cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(f.cr, CAIRO_LINE_JOIN_ROUND);
    // The tick is set in fractions of the box, so it scales along; at size 18 its low point is
    // near (7.7, 12.6).
    cairo_move_to(f.cr, left + size * 0.25, top + size * 0.52);
    cairo_line_to(f.cr, left + size * 0.43, top + size * 0.70);
    cairo_line_to(f.cr, left + size * 0.76, top + size * 0.32);
    cairo_stroke(f.cr);
    return true;
}

bool PaintField(const Frame& f, std::string&)
{
    FrameState state = f.State();
    double radius = f.Number("radius", 4);
    Rgba fill = f.Color("fill", "field");
    Rgba edge = f.Color("edge", "edge");
    if (state.state == FrameState::Hover)
        edge = f.Color("edge_hover", "dim");
    if (state.state == FrameState::Pressed)
        edge = f.Color("edge_pressed", "accent");
    // Comes after the other states' colours because it fades the resting fill and edge rather than
    // picking new ones.
    if (state.state == FrameState::Disabled) {
        fill = fill.WithAlpha(fill.a * 0.5);
        edge = edge.WithAlpha(edge.a * 0.5);
    }
    FillRoundedRect(f.cr, f.x, 0, f.width, f.height, radius, fill, edge);
    if (f.Text("chevron") == "1") {
        double size = 12;
        Rgba ink = state.state == FrameState::Pressed ? f.Color("ink_pressed", "accent") : StateInk(f);
        // Keeps 8 pixels free on the right: in a field 120 wide the 12 wide chevron starts at 100.
        DrawGlyph(f.cr, "chevron_down", f.x + f.width - size - 8, (f.height - size) / 2, size, size, ink);
    }
    return true;
}

// List rows: frame 0 at rest, frame 1 lit.
bool PaintRow(const Frame& f, std::string&)
{
    double radius = f.Number("radius", 3);
    // The row at rest has no background, just a divider on its last pixel row, 4 short of either
    // end. Any later frame is drawn as lit.
    if (f.index == 0) {
        SetColor(f.cr, f.Color("divider", "edge/0.7"));
        cairo_rectangle(f.cr, f.x + 4, f.height - 1, f.width - 8, 1);
        cairo_fill(f.cr);
        return true;
    }
    FillRoundedRect(f.cr, f.x, 0, f.width, f.height, radius, f.Color("fill_lit", "accent/0.18"), {});
    SetColor(f.cr, f.Color("mark", "accent"));
    cairo_rectangle(f.cr, f.x, 3, 3, f.height - 6);
    cairo_fill(f.cr);
    return true;
}

bool PaintLabel(const Frame& f, std::string&)
{
    double radius = f.Number("radius", 5);
    // Goes by the index alone: frame 0 is the resting label and every later frame the lit one.
    if (f.index == 0)
        FillRoundedRect(f.cr, f.x, 0, f.width, f.height, radius, f.Color("fill", "panel_hi"), f.Color("edge", "dim"));
    else
        FillRoundedRect(f.cr, f.x, 0, f.width, f.height, radius, f.Color("fill_lit", "accent"), {});
    return true;
}

bool PaintTabItem(const Frame& f, std::string&)
{
    // Normal and disabled frames match neither branch and stay transparent. The pressed frame
    // takes the "fill_selected" colour.
    FrameState state = f.State();
    if (state.state == FrameState::Hover) {
        SetColor(f.cr, f.Color("fill_hover", "text/0.06"));
        cairo_rectangle(f.cr, f.x, 0, f.width, f.height);
        cairo_fill(f.cr);
    }
    if (state.state == FrameState::Pressed) {
        cairo_pattern_t* glow = cairo_pattern_create_linear(f.x, 0, f.x + f.width, 0);
        Rgba tint = f.Color("fill_selected", "accent/0.22");
        cairo_pattern_add_color_stop_rgba(glow, 0, tint.r, tint.g, tint.b, tint.a);
        // The same colour at alpha 0, so only the opacity fades towards the right edge.
        cairo_pattern_add_color_stop_rgba(glow, 1, tint.r, tint.g, tint.b, 0);
        cairo_rectangle(f.cr, f.x, 0, f.width, f.height);
        cairo_set_source(f.cr, glow);
        cairo_fill(f.cr);
        cairo_pattern_destroy(glow);
        SetColor(f.cr, f.Color("mark", "accent"));
        cairo_rectangle(f.cr, f.x, 8, 4, f.height - 16);
        cairo_fill(f.cr);
    }
    return true;
}

// Symbols: one per frame pair, per state, or one colour; "glyphs=a,b,c" names one glyph per group.
bool PaintIcon(const Frame& f, std::string& error)
{
    std::vector<std::string> glyphs;
    std::string list = f.Text("glyphs", f.Text("glyph"));
    // The loop runs at least once, so even an empty list yields one empty name and the index below
    // stays valid. A trailing comma adds an empty name too.
    for (size_t start = 0; start <= list.size();) {
        size_t comma = list.find(',', start);
        glyphs.push_back(list.substr(start, comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // Two names over 8 frames give 4 frames each, so frame 5 shows the second (5 / 4 = 1). With
    // more names than frames the quotient is 0 and is raised to 1; frames left over by an uneven
    // split stay on the last name.
    int perGlyph = glyphs.size() > 1 ? f.image.frames / static_cast<int>(glyphs.size()) : f.image.frames;
    const std::string& glyph = glyphs[std::min<size_t>(f.index / std::max(1, perGlyph), glyphs.size() - 1)];
    Rgba ink = f.Color("ink", "text");
    // The group size picks the colouring: 4 frames follow the states, 2 are a dim and lit pair,
    // and any other count uses the one ink.
    if (perGlyph == 4)
        ink = StateInk(f);
    else if (perGlyph == 2)
        ink = f.index % 2 ? f.Color("ink_lit", "accent") : f.Color("ink", "dim");
    double width = f.Number("glyphwidth", f.width);
    double height = f.Number("glyphheight", f.height);
    if (!DrawGlyph(f.cr, glyph, f.x + (f.width - width) / 2, (f.height - height) / 2, width, height, ink)) {
        error = "unknown glyph " + glyph;
        return false;
    }
    return true;
}

bool PaintThumb(const Frame& f, std::string&)
{
    FrameState state = f.State();
    // For a 20 x 20 frame the halo has radius 9 and the knob 6. The ring is 2 wide on radius 5, so
    // its outer border meets the knob's edge.
    double radius = std::min(f.width, f.height) / 2 - 1;
    double cx = f.x + f.width / 2;
    double cy = f.height / 2;
    if (state.state != FrameState::Normal && state.state != FrameState::Disabled) {
        SetColor(f.cr, f.Color("halo", "accent/0.3"));
        cairo_arc(f.cr, cx, cy, radius, 0, 2 * M_PI);
        cairo_fill(f.cr);
    }
    SetColor(f.cr, state.state == FrameState::Disabled ? f.Color("ink_disabled", "faint") : f.Color("fill", "text"));
    cairo_arc(f.cr, cx, cy, radius - 3, 0, 2 * M_PI);
    cairo_fill(f.cr);
    SetColor(f.cr, f.Color("ring", "accent"));
    cairo_set_line_width(f.cr, 2);
    cairo_arc(f.cr, cx, cy, radius - 4, 0, 2 * M_PI);
    cairo_stroke(f.cr);
    return true;
}

// A pointer that hangs from the DPI track.
bool PaintMarker(const Frame& f, std::string&)
{
    SetColor(f.cr, f.Color("fill", "accent"));
    RoundedRect(f.cr, f.x + 1, 0, f.width - 2, f.height * 0.55, 2);
    cairo_fill(f.cr);
    // Starts above the body's lower end at 0.55, so the two shapes overlap and show no gap. At
    // height 20 the body ends at 11 and the point runs from 10 to 20.
    cairo_move_to(f.cr, f.x + 1, f.height * 0.5);
    cairo_line_to(f.cr, f.x + f.width - 1, f.height * 0.5);
    cairo_line_to(f.cr, f.x + f.width / 2, f.height);
    cairo_close_path(f.cr);
    cairo_fill(f.cr);
    return true;
}

bool PaintScrollThumb(const Frame& f, std::string&)
{
    // A square frame counts as vertical. The bar loses 3 on each long side and 1 at each end: a 12
    // x 40 frame gives a bar of 6 x 38.
    bool vertical = f.height >= f.width;
    double inset = 3;
    double w = vertical ? f.width - 2 * inset : f.width - 2;
    double h = vertical ? f.height - 2 : f.height - 2 * inset;
    FillRoundedRect(
        f.cr, f.x + (f.width - w) / 2, (f.height - h) / 2, w, h, std::min(w, h) / 2, f.Color("fill", "dim/0.8"), {});
    return true;
}

bool PaintBatteryOutline(const Frame& f, std::string&)
{
    double nub = 3;
    FillRoundedRect(f.cr, f.x, 0, f.width - nub, f.height, 3, { 0, 0, 0, 0 }, f.Color("edge", "dim"), 1.5);
    SetColor(f.cr, f.Color("edge", "dim"));
    // Starts half a pixel inside the body so that it joins the outline. In a frame 30 wide the
    // body ends at 27 and the nub runs from 26.5 to 30.
    RoundedRect(f.cr, f.x + f.width - nub - 0.5, f.height / 2 - 3, nub + 0.5, 6, 1);
    cairo_fill(f.cr);
    return true;
}

// Three equal level segments with the gaps the gauge leaves between them.
bool PaintBatterySegments(const Frame& f, std::string&)
{
    // Two gaps of 1.5 make up the 3 taken off. A width of 33 gives segments of 10 at 0, 11.5 and
    // 23, the last ending exactly at 33.
    double segment = (f.width - 3) / 3;
    SetColor(f.cr, f.Color("fill", "accent"));
    for (int k = 0; k < 3; ++k) {
        RoundedRect(f.cr, f.x + k * (segment + 1.5), 0, segment, f.height, 1);
        cairo_fill(f.cr);
    }
    return true;
}

bool PaintLogo(const Frame& f, std::string&)
{
    DrawLogo(
        f.cr, f.x, 0, f.width, f.height, f.Color("ink", "text"), f.Color("mark", "accent"), f.Text("text", "VEXTOR"));
    return true;
}

bool PaintMouse(const Frame& f, std::string&)
{
    // The style depends on the image and not on the frame index, so each frame of a strip gets the
    // same picture; PaintCard works the same way.
    DrawMouseTopView(f.cr, f.x, 0, f.width, f.height, MouseStyleOf(f.skin, f.image));
    return true;
}

bool PaintCard(const Frame& f, std::string&)
{
    DrawMouseCard(f.cr, f.x, 0, f.width, f.height, MouseStyleOf(f.skin, f.image));
    return true;
}

// Links the kind word of an image line to its painter. The table is built on the first call and
// then shared; a new kind needs an entry here to be found.
const std::map<std::string, Painter>& Painters()
{
    static const std::map<std::string, Painter> painters {
        { "panel", PaintPanel },
        { "pill", PaintPill },
        { "button", PaintButton },
        { "glyphbutton", PaintGlyphButton },
        { "check", PaintCheck },
        { "field", PaintField },
        { "row", PaintRow },
        { "label", PaintLabel },
        { "tabitem", PaintTabItem },
        { "icon", PaintIcon },
        { "thumb", PaintThumb },
        { "marker", PaintMarker },
        { "scrollthumb", PaintScrollThumb },
        { "battery_outline", PaintBatteryOutline },
        { "battery_segments", PaintBatterySegments },
        { "logo", PaintLogo },
        { "mouse", PaintMouse },
        { "card", PaintCard },
    };
    return painters;
}

}

bool PaintImage(const SkinDescription& skin, const ImageSpec& image, cairo_t* cr, std::string& error)
{
    auto painter = Painters().find(image.kind);
    if (painter == Painters().end()) {
        error = "unknown kind " + image.kind;
        return false;
    }
    // Frames lie side by side, so frame 2 of a strip with 32 wide frames starts at 64.
    for (int index = 0; index < image.frames; ++index) {
        Frame frame { skin, image, cr, index, static_cast<double>(index * image.frameWidth),
            static_cast<double>(image.frameWidth), static_cast<double>(image.height) };
        cairo_save(cr);
        // The clip keeps a frame's drawing out of its neighbours. The pill is exempt because its
        // first frame paints across all of them.
        if (image.kind != "pill") {
            cairo_rectangle(cr, frame.x, 0, frame.width, frame.height);
            cairo_clip(cr);
        }
        bool painted = painter->second(frame, error);
        // Restored before the result is checked, so a failing painter leaves the context's save
        // stack balanced. It also drops line caps, joins and widths set by the painter. Frames
        // painted before a failure stay on the surface.
        cairo_restore(cr);
        if (!painted)
            return false;
    }
    return true;
}
