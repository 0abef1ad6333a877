# Timing of services.
