// The X server's keyboard driven as a user's keyboard drives it, from a client of its
// own: the keys reach whichever window has the input focus, and a key held down repeats
// as the server repeats a real one. Off X11 there is no such keyboard.
//   testsupport::RealKeyboard keyboard;
//   if (!keyboard.Connected()) GTEST_SKIP() << "needs an X server";
//   keyboard.Stroke(testsupport::keysym::Escape);
//   keyboard.Press(testsupport::keysym::Return);  /* wait for repeats */  keyboard.Release(testsupport::keysym::Return);
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

struct xcb_connection_t;

namespace testsupport {

namespace keysym {
inline constexpr std::uint32_t Return = 0xff0d;
inline constexpr std::uint32_t KeypadEnter = 0xff8d;
inline constexpr std::uint32_t Escape = 0xff1b;
inline constexpr std::uint32_t F4 = 0xffc1;
inline constexpr std::uint32_t AltL = 0xffe9;
inline constexpr std::uint32_t ShiftL = 0xffe1;
inline constexpr std::uint32_t Tab = 0xff09;
inline constexpr std::uint32_t SuperL = 0xffeb;
inline constexpr std::uint32_t d = 0x0064;
}  // namespace keysym

class RealKeyboard {
public:
    RealKeyboard();
    ~RealKeyboard();
    RealKeyboard(const RealKeyboard&) = delete;
    RealKeyboard& operator=(const RealKeyboard&) = delete;

    // Whether the application runs on an X server that takes fake input.
    bool Connected() const { return connection_ != nullptr; }
    // Each returns once the server has taken the key.
    void Press(std::uint32_t keysym);
    void Release(std::uint32_t keysym);
    // The keys pressed in order and released in reverse: Stroke({AltL, F4}).
    void Stroke(std::initializer_list<std::uint32_t> keysyms);
    void Stroke(std::uint32_t keysym) { Stroke({keysym}); }
    // Types printable ASCII text key by key, with Shift held for a character on a key's
    // shifted level.
    void Type(std::string_view text);

private:
    void Fake(std::uint8_t type, std::uint32_t keysym);
    std::uint8_t Keycode(std::uint32_t keysym, bool* shifted = nullptr) const;

    xcb_connection_t* connection_ = nullptr;
};

}  // namespace testsupport
