# The camera_bar library.
