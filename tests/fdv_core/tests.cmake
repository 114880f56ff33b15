eira_test(fdv_core
  SOURCES
    FdvRegistersTest.cpp
    FdvRowsTest.cpp
    RegisterListsTest.cpp
    AssessmentTest.cpp
    GeneratedMeasuresTest.cpp
    AgreementsOrdersTest.cpp
    InvestmentsTest.cpp
    BudgetsProjectsTest.cpp
    DeadlineChecksTest.cpp
  DEPS eira::fdv_core)
