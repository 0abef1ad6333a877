# Tests of the camera_bar library.
