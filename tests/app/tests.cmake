eira_test(program
  SOURCES
    LayoutTest.cpp
    ProceduresTest.cpp
    LeaseObjectWithBuildingsTest.cpp
  DEPS eira::program)
