# Debian's package holds the sources, which we need for cross-compiling.
set(INSTALL_GTEST OFF CACHE BOOL "")
set(gtest_disable_pthreads ON CACHE BOOL "")
add_subdirectory(/usr/src/googletest googletest EXCLUDE_FROM_ALL SYSTEM)
