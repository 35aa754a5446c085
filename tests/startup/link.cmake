# Links OBJECT as the DOS programs are linked (LINK) and checks the outcome: EXPECT "refused"
# wants the linker to refuse a reference from the resident image into the start-up part,
# "linked" a clean link.
execute_process(
  COMMAND ${LINK} -o ${OUTPUT} ${OBJECT}
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(EXPECT STREQUAL "refused")
  if(rc EQUAL 0 OR NOT err MATCHES "prohibited cross reference from [.a-z]+ to `[^']*' in .startup")
    message(FATAL_ERROR "no refusal of the reference into the start-up part:\n${err}")
  endif()
elseif(NOT rc EQUAL 0)
  message(FATAL_ERROR "the link failed:\n${err}")
endif()
