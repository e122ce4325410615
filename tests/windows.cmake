# The Windows test build: the tests whose code has no tie to one system, built
# as one Windows gtest program and run under Wine through the toolchain's
# emulator (cmake/wine-run.sh gives every run a fresh Wine prefix unless
# WINEPREFIX names one). The tests that drive Linux processes, servers or
# windows stay in the Linux build.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_library(wrenkit_testsupport STATIC
  support/archive_builder.cpp
  support/child_process.cpp
  support/sandbox.cpp
  support/progress_recorder.cpp)
target_link_libraries(wrenkit_testsupport PUBLIC wrenkit_program GTest::gtest GTest::gmock Qt5::Core)
target_compile_options(wrenkit_testsupport PRIVATE ${WRENKIT_WARNINGS})
target_compile_definitions(wrenkit_testsupport PUBLIC
  WRENKIT_TOOL_PATH="$<TARGET_FILE:wrenkit_tool>"
  # The program file is also the library that hosts load.
  WRENKIT_SHARED_PATH="$<TARGET_FILE:wrenkit_tool>"
  WRENKIT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  WRENKIT_BINARY_DIR="${CMAKE_BINARY_DIR}")

set(WRENKIT_PORTABLE_TESTS
  app/command_line_test.cpp
  app/run_options_test.cpp
  bootstrap/contained_path_test.cpp
  bootstrap/tool_staging_test.cpp
  bootstrap/version_rules_test.cpp
  bootstrap/version_manifest_test.cpp
  bootstrap/manifest_signature_test.cpp
  i18n/json_variant_test.cpp
  i18n/string_table_test.cpp
  log/log_record_test.cpp
  package/archive_entry_check_test.cpp
  package/disjoint_archives_test.cpp
  package/ordered_jobs_test.cpp
  platform/environment_test.cpp
  platform/path_syntax_test.cpp
  package/transfer_format_test.cpp
  res/png_decode_test.cpp
  res/resource_test.cpp
  stat/event_url_test.cpp
  stat/internet_cafe_test.cpp
  stat/machine_id_test.cpp
  ui/compositing_test.cpp
  ui/install_path_rules_test.cpp)
add_executable(tests_portable ${WRENKIT_PORTABLE_TESTS} support/test_main.cpp)
target_compile_options(tests_portable PRIVATE ${WRENKIT_WARNINGS})
target_link_libraries(tests_portable PRIVATE wrenkit_testsupport)
# The statistics services in a process of their own: the fingerprint from separate runs, and a
# harmless program under the names of the cafe-management list.
add_executable(stat_probe stat/fixtures/stat_probe.cpp)
target_compile_options(stat_probe PRIVATE ${WRENKIT_WARNINGS})
target_link_libraries(stat_probe PRIVATE wrenkit_program)
target_link_options(stat_probe PRIVATE -static -static-libgcc -static-libstdc++)
add_dependencies(tests_portable stat_probe)
# The fixture programs of the Linux build do not exist here; the tests that
# start them are left out below, and these names only let the fixtures compile.
target_compile_definitions(tests_portable PRIVATE
  ECHO_ARGV_PATH="" APP_PROBE_PATH="" EMBEDDED_PACKAGE_RCC=""
  STAT_PROBE_PATH="$<TARGET_FILE:stat_probe>"
  WRENKIT_TEST_PRODUCT_PATH="$<TARGET_FILE:wrenkit_test_product>" WRENKIT_LIBRARY_HOLDER_PATH="")
target_link_options(tests_portable PRIVATE -static -static-libgcc -static-libstdc++)
add_test(NAME WindowsPortableTests COMMAND tests_portable
  --gtest_filter=-StartProcess.ChildReceivesTheJoinedArguments:DisplayAvailable.*:CheckStringTables.HeadlessRuns*)
set_tests_properties(WindowsPortableTests PROPERTIES TIMEOUT 600)

# Process-level runs of Wrenkit.exe under Wine: a host calling its exports, the
# verbs and the launcher of an installed version (tests/windows/process_runs.sh).
add_library(wrenkit_test_product SHARED windows/test_product.c)
set_target_properties(wrenkit_test_product PROPERTIES PREFIX "" OUTPUT_NAME test_product)
target_compile_options(wrenkit_test_product PRIVATE -Wall -Wextra)
target_link_options(wrenkit_test_product PRIVATE -static-libgcc)
add_executable(wrenkit_export_host windows/export_host.c)
set_target_properties(wrenkit_export_host PROPERTIES OUTPUT_NAME export_host)
target_compile_options(wrenkit_export_host PRIVATE -Wall -Wextra)
target_link_options(wrenkit_export_host PRIVATE -municode -static-libgcc)
add_executable(wrenkit_update_listener windows/update_listener.c)
set_target_properties(wrenkit_update_listener PROPERTIES OUTPUT_NAME update_listener)
target_compile_options(wrenkit_update_listener PRIVATE -Wall -Wextra)
target_link_options(wrenkit_update_listener PRIVATE -municode -static-libgcc)
# The product is published with the Linux publisher WRENKIT_LINUX_PUBLISHER, a
# build-machine program (the top CMakeLists.txt names it).
add_test(NAME WindowsProcessRuns
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/process_runs.sh $<TARGET_FILE:wrenkit_tool>
    $<TARGET_FILE:wrenkit_test_product> $<TARGET_FILE:wrenkit_export_host> ${WRENKIT_LINUX_PUBLISHER}
    $<TARGET_FILE:wrenkit_update_listener>)
set_tests_properties(WindowsProcessRuns PROPERTIES TIMEOUT 600)

# The connectivity check through the routes of the user's Internet settings: direct, a fixed proxy
# and a configuration script, with a loopback tinyproxy in front of the reference server.
add_test(NAME WindowsProxyRoutes
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/proxy_routes.sh $<TARGET_FILE:wrenkit_tool>
    $<TARGET_FILE:wrenkit_export_host>)
set_tests_properties(WindowsProxyRoutes PROPERTIES TIMEOUT 600)

# The Windows demo product end to end (demo/win32): the offline installer's
# silent install and the launches of the installed product, then the online
# path against the reference server: install, update with the product told,
# uninstall.
add_test(NAME WindowsOfflineInstall
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/offline_install_runs.sh $<TARGET_FILE:wrenkit_offline>
    ${CMAKE_BINARY_DIR}/demo/1.1.4)
set_tests_properties(WindowsOfflineInstall PROPERTIES TIMEOUT 600)
add_test(NAME WindowsOnlineDemo
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/online_demo_runs.sh $<TARGET_FILE:wrenkit_tool>
    ${CMAKE_BINARY_DIR}/demo-server ${WRENKIT_LINUX_PUBLISHER} $<TARGET_FILE:wrenkit_update_listener>)
set_tests_properties(WindowsOnlineDemo PROPERTIES TIMEOUT 600)
