# The publisher tests run the built wrenkit-publish, the demo product and its
# published tree; a small runner calls a product's entry function like the launcher.
add_executable(wrenkit_product_runner ${CMAKE_CURRENT_LIST_DIR}/fixtures/product_runner.cpp)
target_compile_options(wrenkit_product_runner PRIVATE ${WRENKIT_WARNINGS})
target_link_libraries(wrenkit_product_runner PRIVATE Qt5::Core)
set_target_properties(wrenkit_product_runner PROPERTIES AUTOMOC OFF AUTORCC OFF)

add_dependencies(${target} wrenkit_publish quorvia_demo wrenkit_product_runner)
target_compile_definitions(${target} PRIVATE
  WRENKIT_PUBLISH_PATH="$<TARGET_FILE:wrenkit_publish>"
  WRENKIT_PRODUCT_RUNNER_PATH="$<TARGET_FILE:wrenkit_product_runner>"
  QUORVIA_DEMO_DIR="${CMAKE_BINARY_DIR}/demo"
  QUORVIA_DEMO_SERVER_DIR="${CMAKE_BINARY_DIR}/demo-server"
  WRENKIT_CMAKE_COMMAND="${CMAKE_COMMAND}")
