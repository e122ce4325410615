# Writes the manifest of the offline installer's built-in version: one Package
# element per packed archive (name, version, MD5 of the archive), the Entry
# element, and a FileIntegrity list of every file the packages bring, with its
# MD5, so an installed version can be checked for completeness.
#
#   cmake -DPACKAGE_LIST=... -DOUTPUT=... -DENTRY_FILE=... -DENTRY_FUNCTION=... -P write_manifest.cmake
#
# PACKAGE_LIST holds lines "<name>\t<version>\t<archive>\t<stage folder>".
foreach(variable PACKAGE_LIST OUTPUT ENTRY_FILE ENTRY_FUNCTION)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "write_manifest.cmake: ${variable} is not set")
  endif()
endforeach()

set(packages "")
set(integrity "")
file(STRINGS "${PACKAGE_LIST}" lines)
foreach(line IN LISTS lines)
  string(REPLACE "\t" ";" parts "${line}")
  list(GET parts 0 name)
  list(GET parts 1 version)
  list(GET parts 2 archive)
  list(GET parts 3 stage)
  file(MD5 "${archive}" hash)
  string(APPEND packages "  <Package name=\"${name}\" version=\"${version}\" hash=\"${hash}\"/>\n")
  file(GLOB_RECURSE files RELATIVE "${stage}" "${stage}/*")
  list(SORT files)
  foreach(file IN LISTS files)
    file(MD5 "${stage}/${file}" file_hash)
    list(APPEND integrity "${file}:${file_hash}")
  endforeach()
endforeach()
string(REPLACE ";" "|" integrity "${integrity}")

file(WRITE "${OUTPUT}.new"
  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
  "<Manifest>\n"
  "${packages}"
  "  <Entry file=\"${ENTRY_FILE}\" function=\"${ENTRY_FUNCTION}\"/>\n"
  "  <FileIntegrity fileList=\"${integrity}\"/>\n"
  "</Manifest>\n")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
