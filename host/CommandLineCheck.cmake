# Runs one host program in an empty scratch folder, which is also its home, and checks
# what it answers: with STATUS 0 the usage on the output stream and nothing on the error
# stream; with STATUS 2 "<program>: <reason>" and the usage on the error stream; with
# STATUS 1 (a path it cannot use) that one line alone on the error stream; with 1 and 2
# nothing on the output stream. Either way nothing may be left in the folder. MESSAGE,
# when given, is a pattern the reason must match.
#   cmake -DPROGRAM=<file> -DNAME=orvex-report -DARGS=--help -DSTATUS=0 -DSCRATCH=<folder>
#         [-DMESSAGE=<pattern>] -P CommandLineCheck.cmake
# A first argument "HOME=<folder>" is no argument but the program's home instead.
# ARGS separates the arguments with "|". "@RO@" in ARGS and MESSAGE stands for an empty
# folder the program may not write in; where the check runs as the superuser, whom
# permission bits do not stop, the program then runs as the user nobody, or, where that
# user cannot reach the program (a clone in a home of mode 700), as the superuser in a
# private mount namespace where the folder is mounted read-only: the reason is then
# "Read-only file system".
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
string(REPLACE "|" ";" args "${ARGS}")
set(read_only "${SCRATCH}/read-only")
set(home "${SCRATCH}")
if(ARGS MATCHES "^HOME=([^|]*)")
  string(REPLACE "@RO@" "${read_only}" home "${CMAKE_MATCH_1}")
  list(REMOVE_AT args 0)
endif()
set(as_user "")
if(ARGS MATCHES "@RO@")
  string(REPLACE "@RO@" "${read_only}" args "${args}")
  string(REPLACE "@RO@" "${read_only}" MESSAGE "${MESSAGE}")
  file(MAKE_DIRECTORY "${read_only}")
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(uid STREQUAL "0")
    find_program(SETPRIV setpriv)
    if(NOT SETPRIV)
      message("skipped: run as the superuser without setpriv")
      return()
    endif()
    set(as_user ${SETPRIV} --reuid=65534 --regid=65534 --clear-groups)
    execute_process(COMMAND ${as_user} test -x "${PROGRAM}" RESULT_VARIABLE reachable)
    if(NOT reachable EQUAL 0)
      set(as_user unshare -m sh -c "mount --make-rprivate / && mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && shift && exec \"$@\"" "${read_only}" --)
      execute_process(COMMAND ${as_user} sh -c "! touch \"$0/probe\" 2>/dev/null" "${read_only}" RESULT_VARIABLE mounted
                      ERROR_VARIABLE mount_error)
      if(NOT mounted EQUAL 0)
        message("skipped: the user nobody cannot run ${PROGRAM} (a folder above it is closed to others), and no read-only mount can be made here (unshare -m: ${mount_error})")
        return()
      endif()
      string(REPLACE "Permission denied" "Read-only file system" MESSAGE "${MESSAGE}")
    endif()
    # The scratch folder is the program's to write in, so that a write it should not make
    # shows below.
    file(CHMOD "${SCRATCH}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE GROUP_EXECUTE
                                        WORLD_READ WORLD_WRITE WORLD_EXECUTE)
  endif()
  file(CHMOD "${read_only}" PERMISSIONS OWNER_READ OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${home} XDG_CONFIG_HOME=${SCRATCH}/.config
                        XDG_DATA_HOME=${SCRATCH}/.local/share XDG_CACHE_HOME=${SCRATCH}/.cache
                        QT_QPA_PLATFORM=offscreen ${as_user} ${PROGRAM} ${args}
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
  if(STATUS EQUAL 1)
    set(whole "$")
  else()
    set(whole "")
  endif()
  if(DEFINED MESSAGE AND NOT answer MATCHES "^${NAME}: ${MESSAGE}\n${whole}")
    string(APPEND problems "the reason does not match \"${MESSAGE}\"\n")
  endif()
endif()
if(NOT STATUS EQUAL 1 AND NOT answer MATCHES "${usage_at}usage: ${NAME} ")
  string(APPEND problems "no usage where expected\n")
endif()
if(NOT silent STREQUAL "")
  string(APPEND problems "something on the ${silent_name}\n")
endif()
if(EXISTS "${read_only}")
  file(CHMOD "${read_only}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                        WORLD_EXECUTE)
  file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${read_only}" "${read_only}/*" "${read_only}/.*")
  if(left)
    string(APPEND problems "written in the read-only folder: ${left}\n")
  endif()
  file(REMOVE_RECURSE "${read_only}")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${SCRATCH}" "${SCRATCH}/*" "${SCRATCH}/.*")
if(left)
  string(APPEND problems "left in the folder: ${left}\n")
endif()
if(problems)
  message(FATAL_ERROR "${NAME} ${args}:\n${problems}output stream:\n${out}error stream:\n${err}")
endif()
message("command line checked")
