# Tests of the pick_bar library.
tessaly_add_test(test_pick_bar
  SOURCES widgets/test_pick_bar.cpp
  LINKS pick_bar)
