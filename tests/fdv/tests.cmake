eira_test(fdv
  SOURCES
    CodeTablesTest.cpp
    StandardTextsTest.cpp
  DEPS eira::fdv)
