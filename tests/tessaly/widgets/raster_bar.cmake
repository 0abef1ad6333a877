# Tests of the raster_bar library.
