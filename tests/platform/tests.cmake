eira_test(platform
  SOURCES
    CharactersTest.cpp
    DayNumberTest.cpp
    DecimalTest.cpp
    DesktopTest.cpp
    FileDialogsTest.cpp
    MessageBoxTest.cpp
    PictureTest.cpp
    ProfileFileTest.cpp
    StoredPathTest.cpp
    TempFilesTest.cpp
    WorkbookSessionTest.cpp
    DocxDocumentTest.cpp
    OutputFileTest.cpp
  DEPS eira::platform)
