# Tests of the glyph_source library.
