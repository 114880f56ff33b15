eira_test(program
  SOURCES
    LayoutTest.cpp
    ProceduresTest.cpp
    LeaseObjectWithBuildingsTest.cpp
    FdvWithPropertyTest.cpp
  DEPS eira::program)
