# Run by CTest with FORMAT (scripts/format) and SAMPLES (this folder).
execute_process(COMMAND ${FORMAT} --check ${SAMPLES}/unformatted.cpp.txt
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT out MATCHES "unformatted\\.cpp\\.txt")
  message(FATAL_ERROR "an unformatted file passed the check (exit ${rc}):\n${out}${err}")
endif()
execute_process(COMMAND ${FORMAT} --check ${SAMPLES}/formatted.cpp.txt
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a formatted file failed the check (exit ${rc}):\n${out}${err}")
endif()
