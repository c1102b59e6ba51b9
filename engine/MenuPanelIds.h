// Dispatch and event numbers of the window's menu selector and FFT read-out panel, as
// the channel calls and hears them; container members go by name.
//   menu->Put(menu_panel::id::MenuNo, std::int16_t{3});   // raises MenuChanged at once
#pragma once

#include <cstdint>

namespace menu_panel {

namespace id {
constexpr std::int32_t MultilinID = 0x68030000;
constexpr std::int32_t MenuNo = 0x68030001;
constexpr std::int32_t Enabled = 0x68030002;
constexpr std::int32_t SetFFTResults = 0x60030004;
}  // namespace id

namespace event {
constexpr std::int32_t MenuChanged = 1;
constexpr std::int32_t StartMeasure = 1;
}  // namespace event

// Members of the container the controls are placed on, and of standard controls.
constexpr const char* kVisible = "Visible";
constexpr const char* kZOrder = "ZOrder";
constexpr const char* kCaption = "Caption";
// The click of a command button.
constexpr std::int32_t kClickEvent = -600;

}  // namespace menu_panel
