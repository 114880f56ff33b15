eira_test(shell_core
  SOURCES
    DepartmentNamesTest.cpp
  DEPS eira::shell_core)
