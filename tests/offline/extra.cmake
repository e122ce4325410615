# The offline tests run the embedded way in process: this test program carries
# the same compiled package resources as build/wrenkit-offline.
if(TARGET wrenkit_offline_resources)
  target_link_libraries(${target} PRIVATE wrenkit_offline_resources)
  add_dependencies(${target} wrenkit_offline)
  target_compile_definitions(${target} PRIVATE WRENKIT_OFFLINE_PATH="$<TARGET_FILE:wrenkit_offline>")
else()
  target_compile_definitions(${target} PRIVATE WRENKIT_OFFLINE_MISSING=1)
endif()
