# Run by ctest: every modal loop of the program's components runs through the one runner
# (ModalDialog.cpp), which owns its dialog and ends it when the window it belongs to goes
# or is hidden. No other source runs a dialog's or menu's exec(), an event loop of its
# own, Qt's static dialogs (each builds its dialog on the stack, a child of a window a
# host may end) or RunModal on a dialog of its own making; a dialog that runs itself
# passes *this. ProcessPendingMessages is the one place that handles waiting messages.
#   cmake -DROOT=<source tree> -P OneModalRunner.cmake
cmake_minimum_required(VERSION 3.25)
set(components controls deliverables dialogs display engine instrument platform reports singlechannel window)
set(allowed platform/ui/ModalDialog.h platform/ui/ModalDialog.cpp platform/ui/PendingMessages.cpp)
set(loop "(\\.|->)exec\\(|QEventLoop|processEvents|Q(File|Input|Color|Font)Dialog::get|QMessageBox::(information|warning|critical|question|about)")

set(faults "")
foreach(component ${components})
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${component}/*.cpp ${ROOT}/${component}/*.h)
  foreach(source ${sources})
    if(source MATCHES "_test\\.cpp$" OR source IN_LIST allowed)
      continue()
    endif()
    file(STRINGS ${ROOT}/${source} lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*//")
        continue()
      endif()
      if(line MATCHES "${loop}" OR (line MATCHES "RunModal\\(" AND NOT line MATCHES "RunModal\\(\\*this\\)"))
        string(STRIP "${line}" shown)
        string(APPEND faults "${source}:${number}: ${shown}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "A modal loop outside the runner (platform::ui::Modal):\n${faults}")
endif()
message(STATUS "Every modal loop runs through the runner")
