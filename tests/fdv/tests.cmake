eira_test(fdv SOURCES CodeTablesTest.cpp StandardTextsTest.cpp SuppliersTest.cpp DEPS eira::fdv)
