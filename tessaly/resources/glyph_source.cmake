# The glyph_source library.
