# Whole runs of the tool's modes against loopback servers. The published test
# product carries the stand-in product library built for the product tests,
# and the update notification is also watched through the listener tool.
add_dependencies(${target} wrenkit_test_product wrenkit_library_holder)
target_compile_definitions(${target} PRIVATE
  WRENKIT_TEST_PRODUCT_PATH="$<TARGET_FILE:wrenkit_test_product>"
  WRENKIT_LIBRARY_HOLDER_PATH="$<TARGET_FILE:wrenkit_library_holder>")

# A reinstall of a running version: a second build of the stand-in product that
# differs only in the text its build function returns, and a program that holds
# a library loaded and calls into it on cue.
add_library(wrenkit_test_product_rebuilt MODULE ${CMAKE_SOURCE_DIR}/tests/bootstrap/fixtures/test_product.cpp)
target_compile_options(wrenkit_test_product_rebuilt PRIVATE ${WRENKIT_WARNINGS})
target_compile_definitions(wrenkit_test_product_rebuilt PRIVATE WRENKIT_TEST_PRODUCT_BUILD="later build")
add_executable(wrenkit_library_caller ${CMAKE_CURRENT_LIST_DIR}/fixtures/library_caller.cpp)
target_compile_options(wrenkit_library_caller PRIVATE ${WRENKIT_WARNINGS})
target_link_libraries(wrenkit_library_caller PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(wrenkit_test_product_rebuilt wrenkit_library_caller PROPERTIES AUTOMOC OFF AUTORCC OFF)
add_dependencies(${target} wrenkit_test_product_rebuilt wrenkit_library_caller)
target_compile_definitions(${target} PRIVATE
  WRENKIT_TEST_PRODUCT_REBUILT_PATH="$<TARGET_FILE:wrenkit_test_product_rebuilt>"
  WRENKIT_LIBRARY_CALLER_PATH="$<TARGET_FILE:wrenkit_library_caller>")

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
