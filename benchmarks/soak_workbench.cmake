# The long soak of the example host (needs the example host). Run under X (xcb platform).
if(TARGET workbench_soak)
  tessaly_add_benchmark(soak_workbench
    SOURCES soak_workbench.cpp
    LINKS workbench_soak)
endif()
