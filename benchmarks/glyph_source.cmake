# Timing of glyph_source.
