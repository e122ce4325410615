# Fixtures of the product tests: a stand-in for the product's entry library and a
# program that keeps a library mapped while a test looks for it.
add_library(wrenkit_test_product MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/test_product.cpp)
target_compile_options(wrenkit_test_product PRIVATE ${WRENKIT_WARNINGS})

add_executable(wrenkit_library_holder ${CMAKE_CURRENT_LIST_DIR}/fixtures/library_holder.cpp)
target_compile_options(wrenkit_library_holder PRIVATE ${WRENKIT_WARNINGS})
target_link_libraries(wrenkit_library_holder PRIVATE ${CMAKE_DL_LIBS})

add_dependencies(${target} wrenkit_test_product wrenkit_library_holder)
target_compile_definitions(${target} PRIVATE
  WRENKIT_TEST_PRODUCT_PATH="$<TARGET_FILE:wrenkit_test_product>"
  WRENKIT_LIBRARY_HOLDER_PATH="$<TARGET_FILE:wrenkit_library_holder>")
set_target_properties(wrenkit_test_product wrenkit_library_holder PROPERTIES AUTOMOC OFF AUTORCC OFF)
