# Run by ctest: the door's structure check lists every form of connection a window file
# may make without its door: its own Connect, Qt's connect, a single-shot timer and the
# handler setters; a disconnection and a connection through Door pass.
#   cmake -DCHECK=<InputDoors.cmake> -DWORK=<scratch folder> -P InputDoorsSeesEveryForm.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
# Written as the code has them, one a line, "+" for a line that must be listed and "-"
# for one that must pass; <semi>, <open>, <close> and <bs> stand for a semicolon,
# brackets and a backslash, which a CMake list splits, joins or escapes at.
set(forms
  "+    button->Connect(<open>this<close> { Print()<semi> })<semi>"
  "+    connect(timer, &QTimer::timeout, this, <open>this<close> { Tick()<semi> })<semi>"
  "+    QObject::connect(box, &QDialog::finished, <open>this<close>(int) { Closed()<semi> })<semi>"
  "+    QTimer::singleShot(0, <open>this<close> { Refresh()<semi> })<semi>"
  "+    QTimer::singleShot(0, this, &KovraPR::Refresh)<semi>"
  "+    view_->SetTickHandler(<open>this<close> { Tick()<semi> })<semi>"
  "-    if (auto* events = object->Events()) events->Disconnect(cookie)<semi>"
  "-    QTimer::singleShot(0, Door(<open>this<close> { Refresh()<semi> }))<semi>"
  "-    // connect(timer, &QTimer::timeout, this, <open>this<close> { Tick()<semi> })<semi>"
  "-#define HELD(x) Door(x) <bs>"
  "+    connect(strip, &Strip::moved, this, <open>this<close> { Moved()<semi> })<semi>")
set(text "")
foreach(form IN LISTS forms)
  string(SUBSTRING "${form}" 1 -1 code)
  string(APPEND text "${code}\n")
endforeach()
string(REPLACE "<semi>" ";" text "${text}")
string(REPLACE "<open>" "[" text "${text}")
string(REPLACE "<close>" "]" text "${text}")
string(REPLACE "<bs>" "\\" text "${text}")
file(WRITE ${WORK}/window/KovraPRLate.cpp "${text}")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK} RESULT_VARIABLE result ERROR_VARIABLE output)
file(REMOVE_RECURSE ${WORK})
if(result EQUAL 0)
  message(FATAL_ERROR "The check listed nothing:\n${output}")
endif()
set(line 0)
foreach(form IN LISTS forms)
  math(EXPR line "${line} + 1")
  string(SUBSTRING "${form}" 0 1 expected)
  string(FIND "${output}" "window/KovraPRLate.cpp:${line}:" at)
  if(expected STREQUAL "+" AND at EQUAL -1)
    message(FATAL_ERROR "Not listed: line ${line} ${form}\n${output}")
  elseif(expected STREQUAL "-" AND NOT at EQUAL -1)
    message(FATAL_ERROR "Listed though it passes: line ${line} ${form}\n${output}")
  endif()
endforeach()
message(STATUS "Every form of a window's connection without its door is listed")
