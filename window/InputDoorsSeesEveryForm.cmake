# Run by ctest: the door's structure check lists every form of connection a window file
# may make without its door: its own Connect, Qt's connect, a single-shot timer and the
# handler setters; a disconnection and a connection through Door pass.
#   cmake -DCHECK=<InputDoors.cmake> -DWORK=<scratch folder> -P InputDoorsSeesEveryForm.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
# Written as the code has them; <semi>, <open> and <close> stand for a semicolon and
# brackets, which a CMake list splits or joins at.
set(listed
  "    button->Connect(<open>this<close> { Print()<semi> })<semi>"
  "    connect(timer, &QTimer::timeout, this, <open>this<close> { Tick()<semi> })<semi>"
  "    QObject::connect(box, &QDialog::finished, <open>this<close>(int) { Closed()<semi> })<semi>"
  "    QTimer::singleShot(0, <open>this<close> { Refresh()<semi> })<semi>"
  "    QTimer::singleShot(0, this, &KovraPR::Refresh)<semi>"
  "    view_->SetTickHandler(<open>this<close> { Tick()<semi> })<semi>")
set(passed
  "    if (auto* events = object->Events()) events->Disconnect(cookie)<semi>"
  "    QTimer::singleShot(0, Door(<open>this<close> { Refresh()<semi> }))<semi>"
  "    // connect(timer, &QTimer::timeout, this, <open>this<close> { Tick()<semi> })<semi>")
list(JOIN listed "\n" listedText)
list(JOIN passed "\n" passedText)
set(text "${listedText}\n${passedText}\n")
string(REPLACE "<semi>" ";" text "${text}")
string(REPLACE "<open>" "[" text "${text}")
string(REPLACE "<close>" "]" text "${text}")
file(WRITE ${WORK}/window/KovraPRLate.cpp "${text}")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK} RESULT_VARIABLE result ERROR_VARIABLE output)
file(REMOVE_RECURSE ${WORK})
if(result EQUAL 0)
  message(FATAL_ERROR "The check listed nothing:\n${output}")
endif()
set(line 0)
foreach(form IN LISTS listed)
  math(EXPR line "${line} + 1")
  string(STRIP "${form}" shown)
  string(REGEX REPLACE "[(<].*" "" shown "${shown}")
  string(FIND "${output}" "window/KovraPRLate.cpp:${line}: ${shown}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Not listed: ${shown}\n${output}")
  endif()
endforeach()
foreach(form IN LISTS passed)
  math(EXPR line "${line} + 1")
  string(FIND "${output}" "window/KovraPRLate.cpp:${line}:" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "Listed though it passes: ${form}\n${output}")
  endif()
endforeach()
message(STATUS "Every form of a window's connection without its door is listed")
