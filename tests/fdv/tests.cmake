eira_test(fdv SOURCES CodeTablesTest.cpp StandardTextsTest.cpp SuppliersTest.cpp DocumentsTabTest.cpp FdvObjectsTest.cpp DEPS eira::fdv)
