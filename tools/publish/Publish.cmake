# wrenkit_publish_tree(<target>
#     PRODUCT_DIR <dir> VERSION <version>
#     PACKAGES <name=version:entry[,entry...]>...
#     ENTRY <file> FUNCTION <name>
#     OUT <server dir>
#     [OFFER <version>] [RULE <number>]
#     [SIGNING_KEY <secret key file>] [TOOL <file name>]
#     [DEPENDS <files or targets>...])
#
# Adds the target <target> (built by default) that publishes the product folder
# PRODUCT_DIR as VERSION into the server tree OUT with the publisher named by
# WRENKIT_PUBLISHER (the build's own wrenkit-publish, or in the Windows build
# the Linux one; WRENKIT_PUBLISHER_DEPENDS is its target or file), again
# whenever a DEPENDS entry changes. TOOL is the tool's file name at the top of
# PRODUCT_DIR (default wrenkit; Wrenkit.exe on Windows). Several targets may
# publish into one OUT; make each depend on the one before when the order
# matters (OFFER must name a version that is already published). A build tree is a staging area, so
# republishing may change a package's bytes (--replace).
#
# Outputs: OUT/pc/wrenkit/manifest/<VERSION>.xml and
# OUT/pc/wrenkit/<name>/<name>_<version>.7z per package, plus the shared
# pc/test.gif, update/{check4update,acquire,report} and stat/c.gif. With
# SIGNING_KEY the manifest is signed: OUT/pc/wrenkit/manifest/<VERSION>.xml.sig.
function(wrenkit_publish_tree target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PRODUCT_DIR;VERSION;ENTRY;FUNCTION;OUT;OFFER;RULE;SIGNING_KEY;TOOL" "PACKAGES;DEPENDS")
  foreach(required PRODUCT_DIR VERSION ENTRY FUNCTION OUT PACKAGES)
    if(NOT arg_${required})
      message(FATAL_ERROR "wrenkit_publish_tree(${target}): ${required} is required")
    endif()
  endforeach()

  set(command ${WRENKIT_PUBLISHER} --product ${arg_PRODUCT_DIR} --version ${arg_VERSION}
    --entry ${arg_ENTRY} --function ${arg_FUNCTION} --out ${arg_OUT} --replace)
  set(outputs ${arg_OUT}/pc/wrenkit/manifest/${arg_VERSION}.xml)
  foreach(package IN LISTS arg_PACKAGES)
    list(APPEND command --package ${package})
    if(NOT package MATCHES "^([^=]+)=([^:]+):")
      message(FATAL_ERROR "wrenkit_publish_tree(${target}): package \"${package}\" is not name=version:entries")
    endif()
    list(APPEND outputs ${arg_OUT}/pc/wrenkit/${CMAKE_MATCH_1}/${CMAKE_MATCH_1}_${CMAKE_MATCH_2}.7z)
  endforeach()
  if(arg_OFFER)
    list(APPEND command --offer ${arg_OFFER})
  endif()
  if(arg_RULE)
    list(APPEND command --rule ${arg_RULE})
  endif()
  if(arg_TOOL)
    list(APPEND command --tool ${arg_TOOL})
  endif()
  if(arg_SIGNING_KEY)
    list(APPEND command --signing-key ${arg_SIGNING_KEY})
    list(APPEND outputs ${arg_OUT}/pc/wrenkit/manifest/${arg_VERSION}.xml.sig)
    list(APPEND arg_DEPENDS ${arg_SIGNING_KEY})
  endif()

  add_custom_command(OUTPUT ${outputs}
    COMMAND ${command}
    DEPENDS ${WRENKIT_PUBLISHER_DEPENDS} ${arg_DEPENDS}
    COMMENT "Publishing ${arg_PRODUCT_DIR} as ${arg_VERSION} into ${arg_OUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
