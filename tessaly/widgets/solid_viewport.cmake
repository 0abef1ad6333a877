# The solid_viewport library.
