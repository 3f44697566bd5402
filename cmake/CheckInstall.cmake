# Installs a build into a fresh prefix and checks that exactly the programs and
# the example data files arrive where they belong, the data files unchanged.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DCONFIG=... -DSOURCE_DIR=...
#         -DDATA_DIR=share/qv36 -DPROGRAMS="bin/QV36|bin/dumpconv"
#         -DDATA_FILES="qv36.ini|io.ini|..." -P CheckInstall.cmake
# (lists separated by "|": a ";" would split the test's command line)
string(REPLACE "|" ";" programs "${PROGRAMS}")
string(REPLACE "|" ";" data_files "${DATA_FILES}")

set(config)
if(CONFIG)
  set(config --config "${CONFIG}")
endif()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" ${config}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()

file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
set(data ${data_files})
list(TRANSFORM data PREPEND "${DATA_DIR}/")
set(expected ${programs} ${data})
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed files:\n  ${installed}\nexpected:\n  ${expected}")
endif()

foreach(f ${data_files})
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                  "${PREFIX}/${DATA_DIR}/${f}" "${SOURCE_DIR}/data/${f}" RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "${DATA_DIR}/${f} differs from data/${f}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
