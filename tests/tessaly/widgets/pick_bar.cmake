# Tests of the pick_bar library.
