# Whole runs of the tool's modes against loopback servers. The published test
# product carries the stand-in product library built for the product tests,
# and the update notification is also watched through the listener tool.
add_dependencies(${target} wrenkit_test_product wrenkit_library_holder)
target_compile_definitions(${target} PRIVATE
  WRENKIT_TEST_PRODUCT_PATH="$<TARGET_FILE:wrenkit_test_product>"
  WRENKIT_LIBRARY_HOLDER_PATH="$<TARGET_FILE:wrenkit_library_holder>")

# The listener normally comes with the tools; build it here when they do not.
if(NOT TARGET wrenkit_update_listener)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tools/update-listener ${CMAKE_BINARY_DIR}/tools/update-listener)
endif()
add_dependencies(${target} wrenkit_update_listener)
target_compile_definitions(${target} PRIVATE
  WRENKIT_UPDATE_LISTENER_PATH="$<TARGET_FILE:wrenkit_update_listener>")

# The offline installer variant, when this build makes it.
if(TARGET wrenkit_offline)
  add_dependencies(${target} wrenkit_offline)
  target_compile_definitions(${target} PRIVATE WRENKIT_OFFLINE_TOOL_PATH="$<TARGET_FILE:wrenkit_offline>")
endif()
