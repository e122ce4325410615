# A program that logs and exits, for tests of what a whole process leaves in the log.
add_executable(log_child_fixture ${test_dir}/fixtures/log_child.cpp)
target_compile_options(log_child_fixture PRIVATE ${WRENKIT_WARNINGS})
target_link_libraries(log_child_fixture PRIVATE wrenkit_program)
add_dependencies(${target} log_child_fixture)
target_compile_definitions(${target} PRIVATE LOG_CHILD_FIXTURE_PATH="$<TARGET_FILE:log_child_fixture>")
