# Regenerates the level documents into OUT and fails when they differ from the committed ones
# in REF: the generator changed without its output being regenerated, or it isn't repeatable.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${GEN} ${OUT} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "hexpop-levelgen failed (${rc})")
endif()
execute_process(COMMAND diff -rq -x bot_results.txt ${REF} ${OUT} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the committed level documents are not what tools/levelgen writes; run hexpop-levelgen and commit:\n${out}")
endif()
