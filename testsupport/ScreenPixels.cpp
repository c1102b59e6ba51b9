/*
 * Measures how far the X server's root window shows a window as the window paints itself.
 * ShareOnTheScreen asks the server where the window's origin lies on the root, has Qt render the
 * widget, reads that same rectangle of the root as a Z-format image, and counts the pixels whose
 * red, green and blue match. ScreenShows turns that share into a yes or no. Any case it cannot
 * compare gives 0: no X connection, a hidden window, a rectangle not inside the root, or pixels
 * not of depth 24 in 32-bit least-significant-first words.
 */
#include "testsupport/ScreenPixels.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <xcb/xcb.h>

#include "platform/ui/X11Session.h"

namespace testsupport {

namespace {

// Deleter for the xcb replies, which libxcb hands out from malloc and which are released with
// free.
struct Free {
    void operator()(void* p) const { std::free(p); }
};

// Bits a pixel of `depth` takes in a Z-format image of this server.
int BitsPerPixel(xcb_connection_t* connection, std::uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth) return it.data->bits_per_pixel;
    }
    // No format of that depth on this server; the caller then sees a mismatch with 32 and gives
    // up.
    return 0;
}

}  // namespace

double ShareOnTheScreen(QWidget& window) {
    xcb_connection_t* connection = platform::ui::X11Connection();
    if (!connection || !window.isVisible() || !window.windowHandle()) return 0;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // Where the server has the window now, whatever Qt was told of it.
    const std::unique_ptr<xcb_translate_coordinates_reply_t, Free> at(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, screen->root, 0, 0), nullptr));
    if (!at) return 0;
    const QImage painted = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int width = painted.width(), height = painted.height();
    // The rectangle must lie wholly inside the root before the image is asked for, e.g. a 200x100
    // window at x 1800 on a root 1920 wide ends at 2000 and gives 0.
    if (width <= 0 || height <= 0 || at->dst_x < 0 || at->dst_y < 0 || at->dst_x + width > screen->width_in_pixels ||
        at->dst_y + height > screen->height_in_pixels)
        return 0;
    const std::unique_ptr<xcb_get_image_reply_t, Free> shown(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, at->dst_x, at->dst_y,
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), ~0u),
        nullptr));
    if (!shown || shown->depth != 24 || BitsPerPixel(connection, shown->depth) != 32 ||
        xcb_get_setup(connection)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return 0;
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(shown.get()));
    // The reply must hold four bytes for each pixel read below, e.g. 80000 bytes for 200x100.
    if (xcb_get_image_data_length(shown.get()) < width * height * 4) return 0;
    long same = 0;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // The top byte is masked off on both sides: alpha in Qt's pixel, padding in the
            // server's.
            if ((pixels[y * width + x] & 0xffffff) == (line[x] & 0xffffff)) ++same;
        }
    }
    // E.g. 19000 matching pixels of 20000 give 0.95.
    return static_cast<double>(same) / (static_cast<double>(width) * height);
}

// A few differing pixels, such as a blinking cursor or an edge, still count as shown.
bool ScreenShows(QWidget& window) { return ShareOnTheScreen(window) >= 0.95; }

}  // namespace testsupport
