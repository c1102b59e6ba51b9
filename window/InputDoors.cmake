# Run by ctest: every input and timer of the instrument windows comes in through the
# window's door (InputDoor.h), which holds the window and its channels until the handler
# returns; and every sink the library connects to another object's events says what it
# holds while it runs (a keeper, or a door). A connection of the window's logic without
# Door (its own Connect, Qt's connect, a single-shot timer, a handler setter), or a sink
# connected without either, is listed.
#   cmake -DROOT=<source tree> -P InputDoors.cmake
cmake_minimum_required(VERSION 3.25)
set(components controls deliverables dialogs display engine instrument platform reports singlechannel window)
# The window logic's sources: the views raise, the logic listens.
set(window_logic "^window/(KovraPR|SmallKovraPR|WindowForms)[A-Za-z]*\\.(cpp|h)$")
set(window_view "^window/(KovraPRView|SmallKovraPRView)\\.(cpp|h)$")
# The modeless tools a window opens: their inputs come in through the window's door too.
set(window_tool "^dialogs/views/(frmDeltaSView|frmPulseAmpView)\\.cpp$")
# A modal dialog's hot keys: the runner owns the dialog for its whole loop, inside the
# window's door that opened it.
set(allowed dialogs/views/HotKeyBinding.cpp)

set(faults "")
foreach(component ${components})
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${component}/*.cpp ${ROOT}/${component}/*.h)
  foreach(source ${sources})
    if(source MATCHES "_test\\.cpp$" OR source IN_LIST allowed)
      continue()
    endif()
    set(logic FALSE)
    if(source MATCHES "${window_logic}" AND NOT source MATCHES "${window_view}")
      set(logic TRUE)
    endif()
    # One list entry a line: a semicolon or bracket inside a line would split or join
    # them, and a backslash ending a line would keep the line end from separating it.
    file(READ ${ROOT}/${source} text)
    string(REPLACE "\\" "<backslash>" text "${text}")
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "[" "<open>" text "${text}")
    string(REPLACE "]" "<close>" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*//")
        continue()
      endif()
      set(fault FALSE)
      if(logic AND line MATCHES "(^|[^A-Za-z_])([Cc]onnect|singleShot|Set(Tick|Resize|Close)Handler)\\("
         AND NOT line MATCHES "(Door|InputDoor)\\(")
        set(fault TRUE)
      endif()
      if(source MATCHES "${window_tool}" AND line MATCHES "(^|[^A-Za-z_])([Cc]onnect|singleShot)\\(" AND NOT line MATCHES "Door\\(")
        set(fault TRUE)
      endif()
      if(line MATCHES "(Events\\(\\)|events)->Connect\\(" AND NOT line MATCHES "Connect\\((Door\\(|std::move\\(keeper\\)|[A-Za-z_.>()-]*[Kk]eeper)")
        set(fault TRUE)
      endif()
      if(fault)
        string(REPLACE "<semicolon>" ";" line "${line}")
        string(REPLACE "<open>" "[" line "${line}")
        string(REPLACE "<close>" "]" line "${line}")
        string(REPLACE "<backslash>" "\\" line "${line}")
        string(STRIP "${line}" shown)
        string(APPEND faults "${source}:${number}: ${shown}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "An input or listener that holds nothing while it runs:\n${faults}")
endif()
message(STATUS "Every window input comes through its door and every listener holds its keeper")
