eira_test(program
  SOURCES
    LayoutTest.cpp
    EntryTypingTest.cpp
    ProceduresTest.cpp
    LeaseObjectWithBuildingsTest.cpp
    FdvWithPropertyTest.cpp
    InvestmentsWithBuildingsTest.cpp
    DeadlineQuestionsTest.cpp
    LeaseReportsFromListsTest.cpp
  DEPS eira::program)
