eira_test(program
  SOURCES
    LayoutTest.cpp
    ProceduresTest.cpp
  DEPS eira::program)
