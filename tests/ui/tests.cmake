eira_test(ui
  SOURCES
    BrowseScrollTest.cpp
    BrowseTest.cpp
    CallTest.cpp
    ChoiceColumnTest.cpp
    FormKitTest.cpp
    FormRowsTest.cpp
    FormPagesTest.cpp
    FormTest.cpp
    IconsTest.cpp
    OwnerPicturesTest.cpp
    ListKitTest.cpp
    KeyboardTest.cpp
    NorwegianTextsTest.cpp
    PictureTest.cpp
  DEPS eira::ui)
