roadbrawl_test(text_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/text_font_atlas_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_layout_test.cpp
  LIBS rb_text
)
