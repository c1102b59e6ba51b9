# Installs the build into a temporary prefix, builds the host project against it
# and runs it with a registry of its own.
#   cmake -DBUILD_DIR=... -DHOST_SOURCE=... -DWORK_DIR=... -DLIBDIR=lib -DCXX=g++ [-DLAUNCHER=ccache]
#         [-DCXX_FLAGS=... -DEXE_LINKER_FLAGS=...] -P RunExternalHost.cmake
# The host takes the build's flags, so a sanitizer build's host carries the sanitizer's
# runtime that the installed libraries expect.
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")

function(run step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${step} failed (${rc}):\n${out}\n${err}")
  endif()
  message(STATUS "${step}: ${out}")
endfunction()

run("install" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}" --component orvex)
set(configure "${CMAKE_COMMAND}" -S "${HOST_SOURCE}" -B "${WORK_DIR}/build" "-DCMAKE_PREFIX_PATH=${prefix}"
    "-DCMAKE_CXX_COMPILER=${CXX}" -DCMAKE_BUILD_TYPE=Release)
if(CXX_FLAGS)
  list(APPEND configure "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
endif()
if(EXE_LINKER_FLAGS)
  list(APPEND configure "-DCMAKE_EXE_LINKER_FLAGS=${EXE_LINKER_FLAGS}")
endif()
if(LAUNCHER)
  list(APPEND configure "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}")
endif()
run("configure" ${configure})
run("build" "${CMAKE_COMMAND}" --build "${WORK_DIR}/build")
run("host" "${WORK_DIR}/build/external_host" "${WORK_DIR}/registry" "${prefix}/${LIBDIR}")
