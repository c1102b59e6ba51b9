// A connection of the tests' own to the X server, for XTest's fake input: the input then
// reaches the application as a user's does.
//   xcb_connection_t* c = testsupport::OpenXTestConnection();   // nullptr without X or XTest
#pragma once

#include <xcb/xcb.h>

namespace testsupport {

// nullptr when the application runs on no X server or the server lacks XTest; the caller
// disconnects what it gets.
xcb_connection_t* OpenXTestConnection();

}  // namespace testsupport
