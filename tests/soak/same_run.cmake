# Plays one seed twice, the first time recording each session, and requires the same play level
# for level; the recording of the last session must then replay with every state hash matching.
function(soak out)
  execute_process(COMMAND ${SOAK} --seed ${SEED} --levels ${LEVELS} --verbose ${EXTRA} ${ARGN}
                  OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "roadbrawl_soak --seed ${SEED} exited ${code}:\n${text}${errors}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

soak(first --record ${REPLAY})
soak(second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "one seed, two different runs:\n--- first\n${first}--- second\n${second}")
endif()
string(REGEX MATCHALL "\n  [A-Za-z]+Mode level|\n  FreePlay level" levels "\n${first}")
list(LENGTH levels played)
if(played LESS LEVELS)
  message(FATAL_ERROR "fewer than ${LEVELS} levels in the run:\n${first}")
endif()

execute_process(COMMAND ${SOAK} --replay ${REPLAY} OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the recorded session does not replay (exit ${code}):\n${text}${errors}")
endif()
