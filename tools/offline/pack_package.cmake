# Packs one package of the offline installer: copies the files named in
# FILE_LIST (lines "<source>\t<folder inside the package>") into a fresh STAGE
# folder and packs that folder with 7z (LZMA2) into ARCHIVE.
#
#   cmake -DFILE_LIST=... -DSTAGE=... -DARCHIVE=... -DSEVEN_ZIP=... -P pack_package.cmake
foreach(variable FILE_LIST STAGE ARCHIVE SEVEN_ZIP)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "pack_package.cmake: ${variable} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")
file(STRINGS "${FILE_LIST}" lines)
foreach(line IN LISTS lines)
  string(REPLACE "\t" ";" parts "${line}")
  list(GET parts 0 source)
  list(GET parts 1 folder)
  if(folder STREQUAL ".")
    set(destination "${STAGE}")
  else()
    set(destination "${STAGE}/${folder}")
  endif()
  # Permissions come along, so the tool and the library stay executable.
  file(COPY "${source}" DESTINATION "${destination}")
endforeach()

file(REMOVE "${ARCHIVE}")
get_filename_component(archive_folder "${ARCHIVE}" DIRECTORY)
file(MAKE_DIRECTORY "${archive_folder}")
execute_process(COMMAND "${SEVEN_ZIP}" a -t7z -m0=LZMA2 -mx=5 -bd -y "${ARCHIVE}" .
  WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  file(REMOVE "${ARCHIVE}")
  message(FATAL_ERROR "7z failed for ${ARCHIVE}:\n${output}")
endif()
