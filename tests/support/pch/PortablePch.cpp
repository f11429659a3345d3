// Compiles the portable suites' precompiled header.
