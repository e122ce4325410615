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

# Signed updates: a key pair made at build time by the publisher's keygen, and
# the tool built the way a publisher with keys builds it, trusting that pair's
# public key (wrenkit_keyed_tool). The tests sign with the secret key.
set(test_key_dir ${CMAKE_CURRENT_BINARY_DIR}/update-test-keys)
set(test_key_header ${CMAKE_CURRENT_BINARY_DIR}/update-test-keys-header/test_update_key.h)
add_custom_command(OUTPUT ${test_key_dir}/wrenkit-update.key ${test_key_dir}/wrenkit-update.pub ${test_key_header}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${test_key_dir}
  COMMAND $<TARGET_FILE:wrenkit_publish> keygen --out ${test_key_dir}
  COMMAND ${CMAKE_COMMAND} -DKEY_DIR=${test_key_dir} -DHEADER=${test_key_header}
          -P ${CMAKE_CURRENT_LIST_DIR}/fixtures/key_header.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/key_header.cmake
  COMMENT "Making the update key pair of the end-to-end tests"
  VERBATIM)
add_executable(wrenkit_keyed_tool ${CMAKE_SOURCE_DIR}/app/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fixtures/keyed_tool_keys.cpp ${test_key_header})
set_target_properties(wrenkit_keyed_tool PROPERTIES AUTOMOC OFF AUTORCC OFF)
# The tests publish product folders that carry this tool; without debug
# information it packs in a fraction of the time.
target_link_options(wrenkit_keyed_tool PRIVATE -Wl,--strip-debug)
target_compile_options(wrenkit_keyed_tool PRIVATE ${WRENKIT_WARNINGS})
target_include_directories(wrenkit_keyed_tool PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/update-test-keys-header
  $<TARGET_PROPERTY:wrenkit_core,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(wrenkit_keyed_tool PRIVATE -Wl,--whole-archive wrenkit_core -Wl,--no-whole-archive
  Qt5::Core Qt5::Gui Qt5::Widgets CURL::libcurl LibArchive::LibArchive PNG::PNG ZLIB::ZLIB
  PkgConfig::LIBPROXY PkgConfig::SODIUM ${ACL_LIBRARY} Threads::Threads ${CMAKE_DL_LIBS})
add_dependencies(${target} wrenkit_keyed_tool)
target_compile_definitions(${target} PRIVATE
  WRENKIT_KEYED_TOOL_PATH="$<TARGET_FILE:wrenkit_keyed_tool>"
  WRENKIT_TEST_KEY_DIR="${test_key_dir}")
