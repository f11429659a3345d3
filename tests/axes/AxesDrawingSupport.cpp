// The drawing suite's image canvas and its environment (shipped strings and
// colours), shared with this suite.
#include "tests/drawing/DrawingTestSupport.cpp"
