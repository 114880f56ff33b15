eira_test(fdv SOURCES CodeTablesTest.cpp StandardTextsTest.cpp SuppliersTest.cpp DocumentsTabTest.cpp FdvObjectsTest.cpp ConditionFormTest.cpp MeasureFormTest.cpp RegistersTest.cpp DEPS eira::fdv)
