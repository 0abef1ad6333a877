# The pick_bar library.
