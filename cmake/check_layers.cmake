# cmake -DROOT=<dir> -P check_layers.cmake: fails when a file in a folder of ROOT includes a
# header from a folder above its own. LAYERS lists the folders from the bottom up; a folder
# may include its own headers and those of the folders before it, so the include graph
# between folders has no cycle.
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
set(LAYERS platform runtime screen vectors monitor popup lineinput app)

set(violations "")
foreach(layer ${LAYERS})
  list(FIND LAYERS ${layer} rank)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
       ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp ${ROOT}/${layer}/*.S ${ROOT}/${layer}/*.ld)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^/\"]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]+)/.*" "\\1" target "${line}")
      list(FIND LAYERS ${target} targetRank)
      if(targetRank GREATER rank)
        file(RELATIVE_PATH shown ${ROOT} ${file})
        string(STRIP "${line}" line)
        list(APPEND violations "${shown}: ${line} (${layer} sits below ${target})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n" text)
  list(JOIN LAYERS " " order)
  message(FATAL_ERROR "includes against the layer order ${order}:\n${text}")
endif()
