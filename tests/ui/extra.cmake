# The window tests drive the platform's real widgets (edit boxes, the folder
# dialog) and own a GUI application, so this test program alone links QtWidgets.
target_link_libraries(${target} PRIVATE Qt5::Widgets)

# The on-screen tests run the offline installer variant, which installs its
# carried product without any server.
if(TARGET wrenkit_offline)
  add_dependencies(${target} wrenkit_offline)
  target_compile_definitions(${target} PRIVATE WRENKIT_OFFLINE_TOOL_PATH="$<TARGET_FILE:wrenkit_offline>")
endif()
