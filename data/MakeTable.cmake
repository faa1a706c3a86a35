# Makes one table file from a schema and a CSV file with mti:
#   cmake -DMTI=... -DSCHEMA=... -DCSV=... -DOUT=... -P MakeTable.cmake
# The table is made beside its place and moved there only when whole, so a
# failed import leaves no half-filled file that a later build would keep.
set(tmp "${OUT}.new")
file(REMOVE "${tmp}")
get_filename_component(dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
foreach(step IN ITEMS create import)
  if(step STREQUAL "create")
    set(source "${SCHEMA}")
  else()
    set(source "${CSV}")
  endif()
  execute_process(COMMAND "${MTI}" ${step} "${tmp}" "${source}"
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    file(REMOVE "${tmp}")
    message(FATAL_ERROR "mti ${step} ${tmp} ${source} failed:\n${err}")
  endif()
endforeach()
file(RENAME "${tmp}" "${OUT}")
