# The normal suite replays every corpus input, seeds and kept crashes alike,
# through the same targets the fuzzers run.
target_sources(${target} PRIVATE
  ${test_dir}/fuzz_support.cpp ${test_dir}/manifest_target.cpp ${test_dir}/json_target.cpp
  ${test_dir}/command_line_target.cpp ${test_dir}/png_target.cpp ${test_dir}/unpack_target.cpp
  ${test_dir}/ini_target.cpp)
target_compile_definitions(${target} PRIVATE WRENKIT_FUZZ_CORPUS="${test_dir}/corpus")
