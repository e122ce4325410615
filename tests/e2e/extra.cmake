# The end-to-end tests run the real programs: the tool, the offline installer,
# the publisher, nginx through tools/serve, and the demo product as published.
add_dependencies(${target} wrenkit_publish quorvia_demo)
target_compile_definitions(${target} PRIVATE
  WRENKIT_PUBLISH_PATH="$<TARGET_FILE:wrenkit_publish>"
  QUORVIA_DEMO_DIR="${CMAKE_BINARY_DIR}/demo"
  QUORVIA_DEMO_SERVER_DIR="${CMAKE_BINARY_DIR}/demo-server")
if(TARGET wrenkit_offline)
  add_dependencies(${target} wrenkit_offline)
  target_compile_definitions(${target} PRIVATE WRENKIT_OFFLINE_PATH="$<TARGET_FILE:wrenkit_offline>")
endif()
# The crash tests need the crash points compiled into the tool.
if(WRENKIT_TEST_HOOKS)
  target_compile_definitions(${target} PRIVATE WRENKIT_TEST_HOOKS)
endif()
