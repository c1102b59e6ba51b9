# Reads the PDF the report run wrote back as text with pdftotext: one
# page with the title, the measured values of both gates and their differences, and the
# setup list; the Symbol font's letters read as the Greek letters they show. Every
# number has the decimal separator SEPARATOR ("." unless given), never the other one.
#   cmake -DFOLDER=<report-run folder> [-DSEPARATOR=,] -P ReportText.cmake
if(NOT DEFINED SEPARATOR)
  set(SEPARATOR ".")
endif()
if(SEPARATOR STREQUAL ".")
  set(other ",")
elseif(SEPARATOR STREQUAL ",")
  set(other ".")
else()
  message(FATAL_ERROR "SEPARATOR is \".\" or \",\", not \"${SEPARATOR}\"")
endif()
file(GLOB_RECURSE pdfs "${FOLDER}/*.pdf")
list(LENGTH pdfs count)
if(count EQUAL 0)
  # The run printed on a default printer instead (its own test says which).
  message("skipped: no report PDF under ${FOLDER}")
  return()
endif()
list(SORT pdfs)
list(GET pdfs -1 pdf)
find_program(PDFTOTEXT pdftotext)
find_program(PDFINFO pdfinfo)
if(NOT PDFTOTEXT OR NOT PDFINFO)
  message(FATAL_ERROR "pdftotext or pdfinfo is not installed (scripts/install-deps.sh installs them)")
endif()
execute_process(COMMAND ${PDFINFO} ${pdf} OUTPUT_VARIABLE info RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT info MATCHES "Pages: +1\n")
  message(FATAL_ERROR "not one page: ${info}")
endif()
execute_process(COMMAND ${PDFTOTEXT} -layout ${pdf} - OUTPUT_VARIABLE text RESULT_VARIABLE rc)
set(n "[0-9]+([${SEPARATOR}][0-9]+)?")
# Times always have two decimals: they show the separator.
foreach(expected "Kovra A-Scan and Setup List" "s\\(A\\) = ${n} mm" "s\\(B\\) = ${n} mm"
                 "T\\(B\\) = [0-9]+[${SEPARATOR}][0-9][0-9] µs" "BASICS:" "aSwitch = ON" "Damping = 1000 Ω"
                 "ΔT = [0-9]+[${SEPARATOR}][0-9][0-9] µs" "Δs = ${n} mm")
  if(NOT text MATCHES "${expected}")
    message(FATAL_ERROR "\"${expected}\" missing from the report:\n${text}")
  endif()
endforeach()
if(text MATCHES "[0-9][${other}][0-9]+")
  message(FATAL_ERROR "\"${CMAKE_MATCH_0}\" has the separator \"${other}\":\n${text}")
endif()
message("report text checked")
