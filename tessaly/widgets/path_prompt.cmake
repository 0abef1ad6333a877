# The path_prompt library.
