// Compiles the display suites' precompiled header.
