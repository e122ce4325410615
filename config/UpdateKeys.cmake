# Checks the signed-update settings at configure time, so that a mistyped key
# fails here rather than in every user's install.
string(STRIP "${WRENKIT_UPDATE_PUBLIC_KEY}" _wrenkit_keys)
string(REGEX REPLACE "[, \t\r\n]+" ";" _wrenkit_key_list "${_wrenkit_keys}")
foreach(_wrenkit_key IN LISTS _wrenkit_key_list)
  if(_wrenkit_key STREQUAL "")
    continue()
  endif()
  # 32 bytes in base64: 43 characters and one "=".
  string(LENGTH "${_wrenkit_key}" _wrenkit_length)
  if(NOT _wrenkit_length EQUAL 44 OR NOT _wrenkit_key MATCHES "^[A-Za-z0-9+/]+=$")
    message(FATAL_ERROR "WRENKIT_UPDATE_PUBLIC_KEY: \"${_wrenkit_key}\" is not a public key "
                        "(44 base64 characters, as wrenkit-publish keygen writes it)")
  endif()
endforeach()
if(NOT WRENKIT_UPDATE_SIGNING_KEY STREQUAL "" AND NOT EXISTS "${WRENKIT_UPDATE_SIGNING_KEY}")
  message(FATAL_ERROR "WRENKIT_UPDATE_SIGNING_KEY: no file \"${WRENKIT_UPDATE_SIGNING_KEY}\"")
endif()
