# For the check scripts: prints each violation on a line of its own, unwrapped so that a line
# can be searched for, and fails with `what` when there is any.
function(fail_on_violations what)
  if(ARGN)
    foreach(violation ${ARGN})
      message(NOTICE "${violation}")
    endforeach()
    message(FATAL_ERROR "${what}")
  endif()
endfunction()
