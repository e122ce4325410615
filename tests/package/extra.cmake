# Debian's cpp-httplib is a compiled library, and its headers must be read with
# the same feature macros it was built with, or the types differ from the
# library's. The loopback server fixture in tests/support is built on it, so the
# test support library carries it (and the macros) to every test program.
if(NOT TARGET PkgConfig::CPP_HTTPLIB)
  pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
target_link_libraries(wrenkit_testsupport PUBLIC PkgConfig::CPP_HTTPLIB)
target_link_libraries(${target} PRIVATE PkgConfig::CPP_HTTPLIB)
