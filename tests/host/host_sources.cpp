// The host is a program, not a library: the tests compile the parts they check in here, once.
#include "host/bitmap_reader.cpp"
#include "host/bitmap_writer.cpp"
#include "host/block_fields.cpp"
#include "host/file_io.cpp"
#include "host/progress.cpp"
#include "host/protocol_driver.cpp"
