# cmake -DROOT=<dos dir> -DDECLARED=<file> -DOBJECTS=<file> -DNM=<nm> -P check_asm_refs.cmake
#
# The layer check for what the .S files name: an include line shows which folder a C++ file
# uses, but an assembly file reaches other code by symbol alone. DECLARED sets FOLDERS and
# USES_<folder> (check_layers.cmake); OBJECTS sets OBJECTS_<folder>, the object files of each
# folder's DOS library. A symbol a .S file names must be declared in a header it includes,
# whose folder the include check then judges; else the check fails when
#  - compiled code defines it, or
#  - another .S file defines it in a folder the file's own does not declare that it uses.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/violations.cmake)
include(${DECLARED})
include(${OBJECTS})

# One nm call for every object: a call per object costs more than all the reading together.
# Sets SYMBOLS_<object> to the names nm lists for it with `flags`.
function(list_symbols flags)
  execute_process(COMMAND ${NM} -A ${flags} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${NM} -A ${flags} failed")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${text}")
  foreach(line ${lines})
    string(REGEX REPLACE "^([^:]+):.* ([^ ]+)$" "\\1;\\2" pair "${line}")
    list(GET pair 0 object)
    list(GET pair 1 name)
    list(APPEND SYMBOLS_${object} ${name})
  endforeach()
  foreach(object ${ARGN})
    set(SYMBOLS_${object} ${SYMBOLS_${object}} PARENT_SCOPE)
  endforeach()
endfunction()

set(all_objects "")
set(asm_objects "")
foreach(folder ${FOLDERS})
  foreach(object ${OBJECTS_${folder}})
    list(APPEND all_objects ${object})
    if(object MATCHES "\\.S\\.o(bj)?$")
      list(APPEND asm_objects ${object})
    endif()
  endforeach()
endforeach()

# Where each global symbol is defined, and whether by assembly.
list_symbols("-g;--defined-only" ${all_objects})
foreach(folder ${FOLDERS})
  foreach(object ${OBJECTS_${folder}})
    foreach(name ${SYMBOLS_${object}})
      set(FOLDER_OF_${name} ${folder})
      if(object IN_LIST asm_objects)
        set(ASM_${name} 1)
      endif()
    endforeach()
    set(SYMBOLS_${object} "")
  endforeach()
endforeach()
list_symbols("-u" ${asm_objects})

set(violations "")
foreach(folder ${FOLDERS})
  foreach(object ${OBJECTS_${folder}})
    if(NOT object MATCHES "/([^/]+\\.S)\\.o(bj)?$")
      continue()
    endif()
    set(source ${folder}/${CMAKE_MATCH_1})
    if(NOT EXISTS ${ROOT}/${source})
      continue()  # a tree of test faults holds only the sources it is about
    endif()
    file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    set(declarations "")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      if(EXISTS ${ROOT}/${header})
        file(READ ${ROOT}/${header} text)
        string(APPEND declarations "${text}\n")
      endif()
    endforeach()
    foreach(name ${SYMBOLS_${object}})
      set(owner "${FOLDER_OF_${name}}")
      if(owner STREQUAL "")
        continue()  # the linker script's own symbols
      endif()
      # A declaration in an included header is a use the include check has already judged:
      # it may be an interface a lower folder declares and a higher one defines (ProgramMain).
      if(declarations MATCHES "[^A-Za-z0-9_]${name}[^A-Za-z0-9_]")
        continue()
      endif()
      if(NOT ASM_${name})
        list(APPEND violations "${source}: ${name}, defined in compiled code, is declared in no header it includes")
      elseif(NOT owner STREQUAL folder AND NOT owner IN_LIST USES_${folder})
        list(APPEND violations "${source}: ${name} of ${owner}/ (${folder} does not declare that it uses ${owner})")
      endif()
    endforeach()
  endforeach()
endforeach()

fail_on_violations("assembly symbol references against the folders' declared uses" ${violations})
