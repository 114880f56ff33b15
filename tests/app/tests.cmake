eira_test(program
  SOURCES
    ProceduresTest.cpp
  DEPS eira::program)
