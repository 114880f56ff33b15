eira_test(lease
  SOURCES
    ContractPartiesTest.cpp
    CustomersTest.cpp
    IndexesTest.cpp
    InvoiceTextsTest.cpp
    TenantsTest.cpp
  DEPS eira::lease)
