eira_test(lease
  SOURCES
    CustomersTest.cpp
  DEPS eira::lease)
