# Runs EXE with ARGS (a ;-list) and checks its exit code and that standard error matches PATTERN.
# ENVVARS, if given, is a ;-list of NAME=VALUE set for the run.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ENVVARS} ${EXE} ${ARGS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL CODE)
  message(FATAL_ERROR "exit code ${rc}, expected ${CODE}\nstderr:\n${err}")
endif()
string(FIND "${err}" "${PATTERN}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "standard error lacks \"${PATTERN}\":\n${err}")
endif()
