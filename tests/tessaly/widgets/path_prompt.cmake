# Tests of the path_prompt library.
