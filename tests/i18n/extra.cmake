# A host program in plain C that reaches the text exports through dlopen, the
# way a customer's program would.
add_executable(i18n_native_message_host ${CMAKE_CURRENT_SOURCE_DIR}/i18n/native_message_host.c)
set_target_properties(i18n_native_message_host PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
target_include_directories(i18n_native_message_host PRIVATE ${CMAKE_SOURCE_DIR}/include)
target_compile_options(i18n_native_message_host PRIVATE -Wall -Wextra $<$<BOOL:${WRENKIT_WERROR}>:-Werror>)
target_link_libraries(i18n_native_message_host PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(${target} i18n_native_message_host wrenkit_shared)
target_compile_definitions(${target} PRIVATE
  NATIVE_MESSAGE_HOST_PATH="$<TARGET_FILE:i18n_native_message_host>")
