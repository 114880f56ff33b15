eira_test(fdv_core
  SOURCES
    FdvRegistersTest.cpp
    FdvRowsTest.cpp
  DEPS eira::fdv_core)
