eira_test(fdv_core
  SOURCES
    FdvRegistersTest.cpp
    FdvRowsTest.cpp
    AssessmentTest.cpp
    GeneratedMeasuresTest.cpp
    AgreementsOrdersTest.cpp
    InvestmentsTest.cpp
    BudgetsProjectsTest.cpp
  DEPS eira::fdv_core)
