eira_test(lease
  SOURCES
    ContractPartiesTest.cpp
    CustomersTest.cpp
    IndexesTest.cpp
    InvoiceTextsTest.cpp
    TenantsTest.cpp
    LeasedRoomFormTest.cpp
    LeaseObjectFormTest.cpp
  DEPS eira::lease)
