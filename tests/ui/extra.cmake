# The on-screen tests run the offline installer variant, which installs its
# carried product without any server.
if(TARGET wrenkit_offline)
  add_dependencies(${target} wrenkit_offline)
  target_compile_definitions(${target} PRIVATE WRENKIT_OFFLINE_TOOL_PATH="$<TARGET_FILE:wrenkit_offline>")
endif()
