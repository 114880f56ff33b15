eira_test(program
  SOURCES
    LayoutTest.cpp
    ProceduresTest.cpp
    LeaseObjectWithBuildingsTest.cpp
    FdvWithPropertyTest.cpp
    InvestmentsWithBuildingsTest.cpp
    DeadlineQuestionsTest.cpp
  DEPS eira::program)
