eira_test(fdv_core
  SOURCES
    FdvRegistersTest.cpp
    FdvRowsTest.cpp
    RegisterListsTest.cpp
    AssessmentTest.cpp
    GeneratedMeasuresTest.cpp
  DEPS eira::fdv_core)
