# Fixture programs for the start-up tests: a child that records its argument
# vector, a small program around start-up functions that need a process of
# their own, and a resource file carrying an embedded package manifest.
add_executable(app_fixture_echo_argv ${test_dir}/fixtures/echo_argv.cpp)
target_compile_options(app_fixture_echo_argv PRIVATE ${WRENKIT_WARNINGS})

add_executable(app_fixture_probe ${test_dir}/fixtures/app_probe.cpp)
target_compile_options(app_fixture_probe PRIVATE ${WRENKIT_WARNINGS})
# Whole, as the tool links it: the probe's pipeline runs need the string tables.
target_link_libraries(app_fixture_probe PRIVATE -Wl,--whole-archive wrenkit_core -Wl,--no-whole-archive)

qt5_add_binary_resources(app_fixture_embedded_package ${test_dir}/fixtures/embedded_package.qrc
  DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/app_fixture_embedded_package.rcc)

# The stand-in product library of the product tests serves as the installed
# version that the launcher would start.
add_dependencies(${target} app_fixture_echo_argv app_fixture_probe app_fixture_embedded_package
  wrenkit_test_product)
target_compile_definitions(${target} PRIVATE
  ECHO_ARGV_PATH="$<TARGET_FILE:app_fixture_echo_argv>"
  APP_PROBE_PATH="$<TARGET_FILE:app_fixture_probe>"
  EMBEDDED_PACKAGE_RCC="${CMAKE_CURRENT_BINARY_DIR}/app_fixture_embedded_package.rcc"
  WRENKIT_TEST_PRODUCT_PATH="$<TARGET_FILE:wrenkit_test_product>"
  WRENKIT_LIBRARY_HOLDER_PATH="$<TARGET_FILE:wrenkit_library_holder>")
# The swap crash tests need the crash points compiled into the tool.
if(WRENKIT_TEST_HOOKS)
  target_compile_definitions(${target} PRIVATE WRENKIT_TEST_HOOKS)
endif()
