// Members of the window's controls that the channel reaches beyond their own
// interfaces: the container's Visible and ZOrder, a button's caption and click.
//   panel->PutByName(window_member::kVisible, true);
#pragma once

#include <cstdint>

namespace window_member {

constexpr const char* kVisible = "Visible";
constexpr const char* kZOrder = "ZOrder";
constexpr const char* kCaption = "Caption";
// The click event of a command button.
constexpr std::int32_t kClickEvent = -600;

}  // namespace window_member
