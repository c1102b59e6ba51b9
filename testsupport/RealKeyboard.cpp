/*
 * Drives the X server's keyboard through XTest on a connection of its own, so keys reach whatever
 * window has the focus. Press and Release both go through Fake, which maps the keysym to a keycode
 * with Keycode and then makes a round trip, so the server has taken the key before the call
 * returns. Stroke presses its keys in order and releases them in reverse. Type asks Keycode
 * whether a character sits on a shifted column and wraps it in ShiftL. Without a connection every
 * call does nothing.
 */
#include "testsupport/RealKeyboard.h"

#include <cstdlib>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "testsupport/XTestConnection.h"

namespace testsupport {

RealKeyboard::RealKeyboard() : connection_(OpenXTestConnection()) {}

RealKeyboard::~RealKeyboard() {
    if (connection_) xcb_disconnect(connection_);
}

// Fetches the mapping for every keycode from min to max and scans it row by row; each row holds
// keysyms_per_keycode columns. The answer is 0 when the request fails or no column holds the
// keysym.
std::uint8_t RealKeyboard::Keycode(std::uint32_t keysym, bool* shifted) const {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
    if (map == nullptr) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    std::uint8_t code = 0;
    // The code == 0 guards keep the first match, which is the lowest keycode and, within it, the
    // lowest column.
    for (int k = 0; k < count && code == 0; ++k)
        for (int i = 0; i < map->keysyms_per_keycode; ++i)
            if (code == 0 && syms[k * map->keysyms_per_keycode + i] == keysym) {
                code = static_cast<std::uint8_t>(setup->min_keycode + k);
                // Odd columns count as shifted: a keysym found in column 1 of its key sets
                // *shifted to true.
                if (shifted != nullptr) *shifted = i % 2 == 1;
            }
    // xcb allocates the reply with malloc, so it is released with free.
    std::free(map);
    return code;
}

void RealKeyboard::Fake(std::uint8_t type, std::uint32_t keysym) {
    if (!connection_) return;
    xcb_test_fake_input(connection_, type, Keycode(keysym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // The server has taken the key once it answers a request sent after it.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void RealKeyboard::Press(std::uint32_t keysym) { Fake(XCB_KEY_PRESS, keysym); }

void RealKeyboard::Release(std::uint32_t keysym) { Fake(XCB_KEY_RELEASE, keysym); }

void RealKeyboard::Type(std::string_view text) {
    for (const char c : text) {
        const auto keysym = static_cast<std::uint32_t>(static_cast<unsigned char>(c));  // Latin-1 keysyms are their codes
        bool shifted = false;
        // Only *shifted is used here; Fake looks the keycode up again.
        if (connection_ != nullptr) (void)Keycode(keysym, &shifted);
        if (shifted) {
            Stroke({keysym::ShiftL, keysym});
        } else {
            Stroke(keysym);
        }
    }
}

void RealKeyboard::Stroke(std::initializer_list<std::uint32_t> keysyms) {
    for (std::uint32_t k : keysyms) Press(k);
    // Release runs over a copy in reverse, so Stroke({AltL, F4}) releases F4 first and AltL last.
    const std::vector<std::uint32_t> down(keysyms);
    for (auto k = down.rbegin(); k != down.rend(); ++k) Release(*k);
}

}  // namespace testsupport
