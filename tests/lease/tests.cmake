eira_test(lease
  SOURCES
    ContractPartiesTest.cpp
    CustomersTest.cpp
    IndexesTest.cpp
    InvoiceTextsTest.cpp
    LeaseFormTest.cpp
    TenantsTest.cpp
    LeasedRoomFormTest.cpp
    LeaseObjectFormTest.cpp
    LeaseDocumentFormTest.cpp
    HusleierTest.cpp
    RentInvoicesTest.cpp
    LeaseListTest.cpp
    LeaseAfterItsObjectTest.cpp
  DEPS eira::lease)
