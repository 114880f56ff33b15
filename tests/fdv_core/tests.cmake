eira_test(fdv_core
  SOURCES
    FdvRowsTest.cpp
  DEPS eira::fdv_core)
