eira_test(program
  SOURCES
    LayoutTest.cpp
    ProceduresTest.cpp
    LeaseObjectWithBuildingsTest.cpp
    InvestmentsWithBuildingsTest.cpp
  DEPS eira::program)
