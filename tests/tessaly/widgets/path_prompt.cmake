# Tests of the path_prompt library.
tessaly_add_test(test_path_prompt
  SOURCES widgets/test_path_prompt.cpp
  LINKS path_prompt
)
