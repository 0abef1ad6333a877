# The long soak of the example host; its driver is test support (tests/examples/workbench/soak),
# so it is built when the tests and the example host are. Run under X (xcb platform).
if(TARGET workbench_soak)
  tessaly_add_benchmark(soak_workbench
    SOURCES soak_workbench.cpp
    LINKS workbench_soak)
  workbench_reads_canvas(soak_workbench)
endif()
