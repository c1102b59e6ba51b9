# Reads the PDF the report run wrote back as text, when pdftotext is installed: one
# page with the title, the measured values of both gates and their differences, and the
# setup list; the Symbol font's letters read as the Greek letters they show.
#   cmake -DFOLDER=<report-run folder> -P ReportText.cmake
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
  message("skipped: pdftotext or pdfinfo is not installed")
  return()
endif()
execute_process(COMMAND ${PDFINFO} ${pdf} OUTPUT_VARIABLE info RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT info MATCHES "Pages: +1\n")
  message(FATAL_ERROR "not one page: ${info}")
endif()
execute_process(COMMAND ${PDFTOTEXT} -layout ${pdf} - OUTPUT_VARIABLE text RESULT_VARIABLE rc)
foreach(expected "Kovra A-Scan and Setup List" "s\\(A\\) = [0-9.]+ mm" "s\\(B\\) = [0-9.]+ mm" "T\\(B\\) = [0-9.]+ µs"
                 "BASICS:" "aSwitch = ON" "Damping = 1000 Ω" "ΔT = [0-9.]+ µs" "Δs = [0-9.]+ mm")
  if(NOT text MATCHES "${expected}")
    message(FATAL_ERROR "\"${expected}\" missing from the report:\n${text}")
  endif()
endforeach()
message("report text checked")
