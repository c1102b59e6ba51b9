# Runs one host program in an empty scratch folder, which is also its home, and checks
# what it answers: with STATUS 0 the usage on the output stream and nothing on the error
# stream, with STATUS 2 "<program>: <reason>" and the usage on the error stream and
# nothing on the output stream. Either way nothing may be left in the folder. MESSAGE,
# when given, is a pattern the reason must match.
#   cmake -DPROGRAM=<file> -DNAME=orvex-report -DARGS=--help -DSTATUS=0 -DSCRATCH=<folder>
#         [-DMESSAGE=<pattern>] -P CommandLineCheck.cmake
# ARGS separates the arguments with "|".
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${SCRATCH} XDG_CONFIG_HOME=${SCRATCH}/.config
                        XDG_DATA_HOME=${SCRATCH}/.local/share XDG_CACHE_HOME=${SCRATCH}/.cache
                        QT_QPA_PLATFORM=offscreen ${PROGRAM} ${args}
                WORKING_DIRECTORY "${SCRATCH}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 60)
set(problems "")
if(NOT status STREQUAL STATUS)
  string(APPEND problems "status ${status}, expected ${STATUS}\n")
endif()
if(STATUS EQUAL 0)
  set(answer "${out}")
  set(silent "${err}")
  set(silent_name "error stream")
  set(usage_at "^")
else()
  set(answer "${err}")
  set(silent "${out}")
  set(silent_name "output stream")
  set(usage_at "^${NAME}: [^\n]+\n")
  if(DEFINED MESSAGE AND NOT answer MATCHES "^${NAME}: ${MESSAGE}\n")
    string(APPEND problems "the reason does not match \"${MESSAGE}\"\n")
  endif()
endif()
if(NOT answer MATCHES "${usage_at}usage: ${NAME} ")
  string(APPEND problems "no usage where expected\n")
endif()
if(NOT silent STREQUAL "")
  string(APPEND problems "something on the ${silent_name}\n")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${SCRATCH}" "${SCRATCH}/*" "${SCRATCH}/.*")
if(left)
  string(APPEND problems "left in the folder: ${left}\n")
endif()
if(problems)
  message(FATAL_ERROR "${NAME} ${args}:\n${problems}output stream:\n${out}error stream:\n${err}")
endif()
message("command line checked")
