eira_test(data
  SOURCES
    AggregateTest.cpp
    CatalogueTest.cpp
    ContentionTest.cpp
    ErrorManagerTest.cpp
    FileManagerTest.cpp
    KeptOrderTest.cpp
    NewRowsAfterAnotherStationTest.cpp
    RecordTest.cpp
    RelationManagerTest.cpp
    RowSetTest.cpp
    StatementTest.cpp
  DEPS eira::data)
target_compile_definitions(data_tests PRIVATE EIRA_COLLATION_EXTENSION="$<TARGET_FILE:eiravolding_collation>")
add_dependencies(data_tests eiravolding_collation)
