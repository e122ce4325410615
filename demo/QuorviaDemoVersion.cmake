# The part of one demo version that is the same on every system: its product
# folder, assembled from scratch, and its publication into the demo's server
# tree. The caller builds the entry library first.
#
#   quorvia_demo_version(<version> LIBRARY <target> LIBRARY_FILE <name> TOOL_FILE <name>
#                        BINARY_DIR <dir> PREVIOUS <publish targets...>)
#
# The folder <BINARY_DIR>/<version> holds the entry library as LIBRARY_FILE, the
# tool as TOOL_FILE, demo/assets (plus demo/assets-<version>) and about.txt.
# The publish target is quorvia_publish_<version with underscores>; it waits
# for PREVIOUS, so that 1.1.4 is published before the versions that offer it.
# Reads QUORVIA_DEMO_SERVER_DIR, QUORVIA_DEMO_OFFER and WRENKIT_UPDATE_SIGNING_KEY.
include(${CMAKE_SOURCE_DIR}/tools/publish/Publish.cmake)

function(quorvia_demo_version version)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LIBRARY;LIBRARY_FILE;TOOL_FILE;BINARY_DIR" "PREVIOUS")
  set(source_dir ${CMAKE_SOURCE_DIR}/demo)
  string(REPLACE "." "_" id ${version})
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${source_dir}/assets/*)

  set(tree ${arg_BINARY_DIR}/${version})
  set(QUORVIA_VERSION ${version})
  configure_file(${source_dir}/about.txt.in ${arg_BINARY_DIR}/generated/${version}/about.txt @ONLY)
  set(extra_assets)
  set(copy_extra_assets)
  if(IS_DIRECTORY ${source_dir}/assets-${version})
    file(GLOB_RECURSE extra_assets CONFIGURE_DEPENDS ${source_dir}/assets-${version}/*)
    set(copy_extra_assets COMMAND ${CMAKE_COMMAND} -E copy_directory ${source_dir}/assets-${version}
      ${tree}/assets)
  endif()
  set(tree_stamp ${arg_BINARY_DIR}/stamps/${version}.tree)
  add_custom_command(OUTPUT ${tree_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${tree}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${tree}/assets/about
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${arg_LIBRARY}> ${tree}/${arg_LIBRARY_FILE}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:wrenkit_tool> ${tree}/${arg_TOOL_FILE}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${source_dir}/assets ${tree}/assets
    ${copy_extra_assets}
    COMMAND ${CMAKE_COMMAND} -E copy ${arg_BINARY_DIR}/generated/${version}/about.txt
      ${tree}/assets/about/about.txt
    COMMAND ${CMAKE_COMMAND} -E touch ${tree_stamp}
    DEPENDS ${arg_LIBRARY} wrenkit_tool ${assets} ${extra_assets}
      ${arg_BINARY_DIR}/generated/${version}/about.txt
    COMMENT "Assembling the Quorvia ${version} product folder"
    VERBATIM)

  wrenkit_publish_tree(quorvia_publish_${id}
    PRODUCT_DIR ${tree}
    VERSION ${version}
    PACKAGES core=${version}:${arg_LIBRARY_FILE},${arg_TOOL_FILE} assets=${version}:assets
    ENTRY ${arg_LIBRARY_FILE}
    FUNCTION QuorviaMain
    TOOL ${arg_TOOL_FILE}
    OUT ${QUORVIA_DEMO_SERVER_DIR}
    OFFER ${QUORVIA_DEMO_OFFER}
    SIGNING_KEY "${WRENKIT_UPDATE_SIGNING_KEY}"
    DEPENDS ${tree_stamp} ${arg_PREVIOUS})
endfunction()
