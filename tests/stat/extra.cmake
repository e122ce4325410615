# stat_probe: the statistics services in a process of their own, for the
# behaviours that are once per process or happen at process exit.
add_executable(stat_probe ${CMAKE_CURRENT_LIST_DIR}/fixtures/stat_probe.cpp)
target_compile_options(stat_probe PRIVATE ${WRENKIT_WARNINGS})
target_link_libraries(stat_probe PRIVATE wrenkit_program)
add_dependencies(${target} stat_probe)
target_compile_definitions(${target} PRIVATE STAT_PROBE_PATH="$<TARGET_FILE:stat_probe>")
