# The raster_bar library.
