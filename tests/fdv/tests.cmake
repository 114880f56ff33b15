eira_test(fdv SOURCES CodeTablesTest.cpp StandardTextsTest.cpp SuppliersTest.cpp DocumentsTabTest.cpp DEPS eira::fdv)
