# Fonts and text layout, CPU only: the GL side uploads the atlas and draws the quads.
roadbrawl_library(rb_text
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/font_atlas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_layout.cpp
  PUBLIC_DEPS rb_platform_ui
  PRIVATE_DEPS PkgConfig::STB
)
