// The host is a program, not a library: the tests compile its file code in here, once.
#include "host/bitmap_reader.cpp"
#include "host/bitmap_writer.cpp"
#include "host/file_io.cpp"
