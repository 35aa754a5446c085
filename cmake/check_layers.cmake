# cmake -DROOT=<dir> -DDECLARED=<file> -DTABLE=<markdown> -P check_layers.cmake
#
# DECLARED sets FOLDERS (the folders of ROOT that are DOS libraries) and USES_<folder> (the
# folders each declares it uses, from its dos_library call). Fails when
#  - a file in a folder includes a header from another folder it does not declare, or
#  - the layer table in TABLE (rows "| `folder/` | holds | uses, ... |", bottom up, "nothing"
#    for none) does not show each folder's declared uses exactly, or shows a folder above one
#    it uses; so the declared graph has no cycle and the table draws it as built.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/violations.cmake)
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
include(${DECLARED})

set(violations "")

file(GLOB children LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
set(dirs "")
foreach(child ${children})
  if(IS_DIRECTORY ${ROOT}/${child})
    list(APPEND dirs ${child})
  endif()
endforeach()

foreach(folder ${FOLDERS})
  file(GLOB_RECURSE files LIST_DIRECTORIES false
       ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.S ${ROOT}/${folder}/*.ld)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^/\"]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]+)/.*" "\\1" target "${line}")
      if(target STREQUAL folder OR NOT target IN_LIST dirs OR target IN_LIST USES_${folder})
        continue()
      endif()
      file(RELATIVE_PATH shown ${ROOT} ${file})
      string(STRIP "${line}" line)
      list(APPEND violations "${shown}: ${line} (${folder} does not declare that it uses ${target})")
    endforeach()
  endforeach()
endforeach()

file(STRINGS ${TABLE} rows REGEX "^\\| `[^`/]+/` \\|")
set(shown "")
foreach(row ${rows})
  string(REGEX REPLACE "^\\| `([^`/]+)/` \\|.*" "\\1" folder "${row}")
  string(REGEX REPLACE ".*\\|[ \t]*([^|]*[^| \t])[ \t]*\\|[ \t]*$" "\\1" cell "${row}")
  set(tabled "")
  if(NOT cell STREQUAL "nothing")
    string(REGEX REPLACE "[ \t]*,[ \t]*" ";" tabled "${cell}")
  endif()
  if(NOT folder IN_LIST FOLDERS)
    list(APPEND violations "${TABLE}: ${folder}/ is no DOS library")
  else()
    foreach(used ${USES_${folder}})
      if(NOT used IN_LIST tabled)
        list(APPEND violations "${TABLE}: ${folder}/ declares that it uses ${used}, the table does not show it")
      endif()
    endforeach()
    foreach(used ${tabled})
      if(NOT used IN_LIST USES_${folder})
        list(APPEND violations "${TABLE}: ${folder}/ uses ${used} in the table only")
      elseif(NOT used IN_LIST shown)
        list(APPEND violations "${TABLE}: ${folder}/ stands below ${used}, which it uses")
      endif()
    endforeach()
  endif()
  list(APPEND shown ${folder})
endforeach()
foreach(folder ${FOLDERS})
  if(NOT folder IN_LIST shown)
    list(APPEND violations "${TABLE}: no row for ${folder}/")
  endif()
endforeach()

fail_on_violations("includes or layer table against the folders' declared uses" ${violations})
