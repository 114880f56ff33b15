eira_test(fdv_core
  SOURCES
    FdvRegistersTest.cpp
    FdvRowsTest.cpp
    GeneratedMeasuresTest.cpp
  DEPS eira::fdv_core)
